"""Start points, coins, gates, line markers and the frame-line template.

The game places start points and gates with the rotation (90, 0, 0) and coins with
(-90, 0, r): a template's local x-y plane then lies flat on the ground, its local -z
facing up and its local +y pointing down the course (+z), so flat labels read the
right way round from the camera behind. Heights: the drawing surface is at world
y = 2.2 and the game puts start points 0.1 above it, gates 0.3 above it and coins
0.55 above it; each model below is lowered by that much in local z (local +z is
world down) so it sits on the surface.
"""
from . import layers as L
from .model import box, comp, line, mesh, obj, prefab, sphere, text3d

# Local z of the drawing surface under each kind (local +z is world down).
START_POINT_DROP = 0.1
GATE_DROP = 0.3

# Gates: template name -> (tag, label, material). The pad is 1.4 square: gates are
# placed more than 1.5 apart, so two pads never overlap.
GATES = {
    "X2": ("Multiplication", "x2", "Materials/GateGood"),
    "÷2": ("Halve", "÷2", "Materials/GateBad"),
    "+5": ("Plus5", "+5", "Materials/GateGood"),
    "+10": ("Plus10", "+10", "Materials/GateGood"),
    "-10": ("Subtract10", "-10", "Materials/GateBad"),
}
GATE_SIZE = 1.4


def gate(name, tag, label, mat):
    drop = GATE_DROP
    return prefab(obj(name, tag=tag, layer=L.PICKUP, comps=[
        # The trigger a soldier's body or reach enters: the pad and 1 unit above it.
        box((GATE_SIZE, GATE_SIZE, 1.0), center=(0, 0, drop - 0.5), trigger=True),
    ], children=[
        obj("Pad", pos=(0, 0, drop - 0.012), scale=(GATE_SIZE, GATE_SIZE, 0.006), comps=[mesh("box", mat)]),
        obj("Rim", pos=(0, 0, drop - 0.008), scale=(GATE_SIZE + 0.12, GATE_SIZE + 0.12, 0.004),
            comps=[mesh("box", "Materials/GateRim")]),
        # The label floats a little over the pad so soldiers' feet do not hide it.
        obj("Label", pos=(0, 0.02, drop - 0.06), comps=[
            text3d(label, 0.78, (1, 1, 1, 1), outline=True, outline_color=[0.05, 0.1, 0.25, 1], font_size=128)]),
    ]))


def draw_point():
    drop = START_POINT_DROP
    # The collider's top is flush with the drawing surface, so a stroke that starts
    # on it stays on the surface; 1.3 across, generous for a fingertip.
    return prefab(obj("DrawPoint", layer=L.POINT, comps=[
        box((1.3, 1.3, 0.2), center=(0, 0, drop + 0.1)),
    ], children=[
        obj("Ring", pos=(0, 0, drop - 0.006), rot=(90, 0, 0), scale=(1.3, 0.003, 1.3),
            comps=[mesh("cylinder", "Materials/StartRing")]),
        obj("Disc", pos=(0, 0, drop - 0.012), rot=(90, 0, 0), scale=(1.02, 0.003, 1.02),
            comps=[mesh("cylinder", "Materials/StartPoint")]),
        obj("Dot", pos=(0, 0, drop - 0.018), rot=(90, 0, 0), scale=(0.34, 0.003, 0.34),
            comps=[mesh("cylinder", "Materials/StartRing")]),
        # A pin standing on the point, so both ends of the stroke are found at once.
        obj("Pin", pos=(0, 0, drop - 0.55), rot=(-90, 0, 0), scale=(0.12, 0.25, 0.12),
            comps=[mesh("cylinder", "Materials/StartRing")]),
        obj("PinHead", pos=(0, 0, drop - 1.0), scale=0.42, comps=[mesh("sphere", "Materials/StartPoint")]),
    ]))


def coin():
    # Local z is up (rotation (-90, 0, r)); the face looks along local y. The game
    # spins it about local z.
    return prefab(obj("Coin", tag="Coin", layer=L.PICKUP, comps=[
        sphere(0.5, trigger=True),
    ], children=[
        # 0.9 across and thick enough to read as gold even edge-on while it spins.
        obj("Face", scale=(0.82, 0.07, 0.82), comps=[mesh("cylinder", "Materials/Coin")]),
        obj("Rim", scale=(0.92, 0.05, 0.92), comps=[mesh("cylinder", "Materials/CoinRim")]),
        obj("Star", scale=(0.36, 0.09, 0.36), comps=[mesh("cylinder", "Materials/Gold")]),
    ]))


def line_point():
    # A marker on a spawn position of the stroke; enemies walking over it cut the line.
    return prefab(obj("LinePoint", layer=L.LINE_POINT, comps=[
        sphere(0.35, center=(0, 0.5, 0), trigger=True),
    ], children=[
        obj("Dot", pos=(0, 0.012, 0), scale=(0.32, 0.004, 0.32), comps=[mesh("cylinder", "Materials/LinePoint")]),
    ]))


def range_line():
    # The game sets the start width and both points; the end width and the material
    # stay as here.
    return prefab(obj("RangeLine", comps=[
        line([(0, 0, 0), (0, 0, 1)], "Materials/mtrRangeLinem", 0.3, 0.3, texture_mode="tile"),
    ]))


def write(out):
    for name, (tag, label, mat) in GATES.items():
        out.json("Prefab/%s.json" % name, gate(name, tag, label, mat))
    out.json("Prefab/DrawPoint.json", draw_point())
    out.json("Prefab/Coin.json", coin())
    out.json("Prefab/LinePoint.json", line_point())
    out.json("Prefab/RangeLine.json", range_line())
