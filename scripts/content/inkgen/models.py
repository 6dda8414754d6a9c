"""Small glTF models for shapes the primitives lack.

"Models/Paper": a 1 x 1 quad in the x-z plane facing up, whose texture u runs along
z (the course) and v along x. The drawing surface uses it unrotated, so stretching
its parent along z (the final stretch) stretches the paper with it.
"""
import base64
import json
import struct


def gltf(positions, normals, uvs, indices):
    def pack(fmt, rows):
        return b"".join(struct.pack(fmt, *r) for r in rows)

    pos = pack("<3f", positions)
    nor = pack("<3f", normals)
    uv = pack("<2f", uvs)
    idx = struct.pack("<%dH" % len(indices), *indices)
    idx += b"\0" * (-len(idx) % 4)
    blob = pos + nor + uv + idx
    views, offset = [], 0
    for part, target in ((pos, 34962), (nor, 34962), (uv, 34962), (idx, 34963)):
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(part), "target": target})
        offset += len(part)
    n = len(positions)
    lo = [min(p[i] for p in positions) for i in range(3)]
    hi = [max(p[i] for p in positions) for i in range(3)]
    doc = {
        "asset": {"version": "2.0", "generator": "scripts/content"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3}]}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": n, "type": "VEC3", "min": lo, "max": hi},
            {"bufferView": 1, "componentType": 5126, "count": n, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": n, "type": "VEC2"},
            {"bufferView": 3, "componentType": 5123, "count": len(indices), "type": "SCALAR"},
        ],
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(blob).decode("ascii")}],
    }
    return json.dumps(doc, indent=1) + "\n"


def paper():
    # Corners (x, z) and their (u, v): u = z + 0.5, v = x + 0.5. Counter-clockwise
    # seen from above (+y) in a right-handed frame.
    corners = [(-0.5, -0.5), (-0.5, 0.5), (0.5, 0.5), (0.5, -0.5)]
    positions = [(x, 0.0, z) for x, z in corners]
    normals = [(0.0, 1.0, 0.0)] * 4
    uvs = [(z + 0.5, x + 0.5) for x, z in corners]
    return gltf(positions, normals, uvs, [0, 1, 2, 0, 2, 3])


def write(out):
    out.text("Models/Paper.gltf", paper())
