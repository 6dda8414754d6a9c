"""Building blocks of templates: objects, components and materials as JSON-ready dicts.

Field names follow the engine's component headers (engine/physics, engine/render,
engine/anim, engine/ui); every component the content uses is made here, so a change
of a field name is made once.
"""


def obj(name, pos=None, rot=None, scale=None, tag=None, layer=None, active=None, comps=None, children=None):
    d = {"name": name}
    if tag is not None:
        d["tag"] = tag
    if layer is not None:
        d["layer"] = layer
    if active is not None:
        d["active"] = active
    if pos is not None:
        d["position"] = list(pos)
    if rot is not None:
        d["rotation"] = list(rot)
    if scale is not None:
        d["scale"] = list(scale) if isinstance(scale, (list, tuple)) else [scale, scale, scale]
    if comps:
        d["components"] = list(comps)
    if children:
        d["children"] = list(children)
    return d


def prefab(root):
    d = {"kind": "prefab"}
    d.update(root)
    return d


def material(color, texture=None, tiling=None, offset=None, transparent=None, unlit=None, emission=None):
    d = {"kind": "material", "color": list(color)}
    if texture is not None:
        d["texture"] = texture
    if tiling is not None:
        d["tiling"] = list(tiling)
    if offset is not None:
        d["offset"] = list(offset)
    if transparent is not None:
        d["transparent"] = transparent
    if unlit is not None:
        d["unlit"] = unlit
    if emission is not None:
        d["emission"] = list(emission)
    return d


def comp(type_, **fields):
    d = {"type": type_}
    for k, v in fields.items():
        if v is not None:
            d[k] = list(v) if isinstance(v, tuple) else v
    return d


# --- physics ---------------------------------------------------------------

def _collider(type_, trigger, center, **fields):
    c = comp(type_, **fields)
    if center is not None and any(center):
        c["center"] = list(center)
    if trigger:
        c["isTrigger"] = True
    return c


def box(size, center=None, trigger=False):
    return _collider("BoxCollider", trigger, center, size=list(size))


def sphere(radius, center=None, trigger=False):
    return _collider("SphereCollider", trigger, center, radius=radius)


def capsule(radius, height, center=None, direction=1, trigger=False):
    return _collider("CapsuleCollider", trigger, center, radius=radius, height=height,
                     direction=None if direction == 1 else direction)


def rigidbody(mass=1.0, kinematic=False, gravity=True, drag=None, angular_drag=None, constraints=None):
    return comp("Rigidbody", mass=mass, isKinematic=kinematic or None, useGravity=None if gravity else False,
                drag=drag, angularDrag=angular_drag, constraints=constraints)


def joint(anchor=None, axis=None, secondary=None, twist=(-20, 70), swing_y=30, swing_z=30, free=False,
          connected=None):
    """A ragdoll joint to the nearest body above (or `connected`). `free` leaves the
    bone unconstrained: the ragdoll's root bone, which must not hang from anything.
    Its "connectedBody" is written out as null unless `connected` names one: left
    out, it would mean the nearest body above, the figure's own moving body, which
    would then be tied to the resting bone."""
    if free:
        j = comp("ConfigurableJoint", xMotion="Free", yMotion="Free", zMotion="Free",
                 angularXMotion="Free", angularYMotion="Free", angularZMotion="Free")
        j["connectedBody"] = connected
        return j
    return comp("ConfigurableJoint", connectedBody=connected, anchor=anchor, axis=axis, secondaryAxis=secondary,
                lowAngularXLimit=twist[0], highAngularXLimit=twist[1], angularYLimit=swing_y,
                angularZLimit=swing_z)


# --- rendering -------------------------------------------------------------

def mesh(mesh_name, mat, shadows=None):
    return comp("MeshRenderer", mesh=mesh_name, material=mat, castShadows=shadows)


def text3d(text, size, color, outline=True, outline_color=None, font_size=96, anchor=None, material=None):
    return comp("TextMesh", text=text, characterSize=size, fontSize=font_size, color=list(color),
                outline=outline or None, outlineColor=outline_color, anchor=anchor, material=material)


def line(positions, mat, start_width, end_width=None, world=True, caps=0, corners=0, texture_mode=None,
         alignment=None, start_color=None, end_color=None):
    return comp("LineRenderer", material=mat, positions=[list(p) for p in positions], useWorldSpace=world,
                startWidth=start_width, endWidth=end_width if end_width is not None else start_width,
                numCapVertices=caps or None, numCornerVertices=corners or None, textureMode=texture_mode,
                alignment=alignment, startColor=start_color, endColor=end_color)


def part(bone, mesh_name, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), mat=None, seg=None):
    """A rigid part of a figure; `seg` gives a rounded mesh its own segments
    around (and rings along): fewer than the built-in 12 for small parts."""
    p = {"bone": bone, "mesh": mesh_name, "position": list(pos)}
    if any(rot):
        p["rotation"] = list(rot)
    p["scale"] = list(scale) if isinstance(scale, (list, tuple)) else [scale, scale, scale]
    if mat:
        p["material"] = mat
    if seg:
        p["segments"] = list(seg)
    return p
