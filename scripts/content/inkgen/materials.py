"""Materials and the textures they use.

The game's own material paths (Army, Enemy, mtrDead, Trail, Line, mtrRangeLinem,
u_b_Line) come first; the rest dress the figures, pickups and scenery.
"""
from . import textures as tx
from .model import material

# Team colours: the army is ink blue, the opposition brick red, a fallen body grey.
# They are far apart in hue and in lightness so they read at a glance, also for
# red-green colour-blind players (blue against red/orange).
ARMY = (0.16, 0.42, 1.0)
ENEMY = (0.93, 0.22, 0.16)
DEAD = (0.42, 0.42, 0.46)
PAPER = (0.99, 0.97, 0.91)
INK = (0.1, 0.22, 0.82)

MATERIALS = {
    # Looked up by the game code.
    "Materials/Army": material(ARMY + (1,)),
    "Materials/Enemy": material(ENEMY + (1,)),
    "Materials/mtrDead": material(DEAD + (1,)),
    # The drawn stroke: wet ink, soft edges (the texture fades across the width).
    "Materials/Trail": material(INK + (1,), texture="Textures/InkStroke", transparent=True, unlit=True),
    # The frame of the drawing area, dashed ink; "tile" lines repeat the dash per unit.
    "Materials/mtrRangeLinem": material((0.16, 0.3, 0.86, 1), texture="Textures/FrameDash", tiling=(1.6, 1),
                                        transparent=True, unlit=True),
    "Materials/u_b_Line": material((0.16, 0.3, 0.86, 1), texture="Textures/FrameDash", tiling=(1.6, 1),
                                   transparent=True, unlit=True),
    # The drawing surface: ruled paper. Its u runs along the course (z), v across it,
    # so the tiling (6.66, 23.3) puts a dashed rule every 1.43 units and the final
    # stretch's (12.5, 23.3) keeps about that spacing on the doubled depth.
    "Materials/Line": material((1, 1, 1, 1), texture="Textures/RuledPaper", tiling=(6.66, 23.3)),
    # Figures.
    "Materials/Skin": material((1.0, 0.84, 0.68, 1)),
    "Materials/EnemySkin": material((0.62, 0.76, 0.46, 1)),
    "Materials/Eye": material((0.08, 0.08, 0.12, 1), unlit=True),
    "Materials/Steel": material((0.82, 0.85, 0.9, 1)),
    "Materials/Wood": material((0.62, 0.4, 0.22, 1)),
    "Materials/Plume": material((1.0, 0.86, 0.2, 1)),
    "Materials/Horn": material((0.96, 0.92, 0.8, 1)),
    "Materials/Crown": material((1.0, 0.8, 0.12, 1), emission=(0.35, 0.25, 0.0, 1)),
    "Materials/Gem": material((0.2, 0.85, 1.0, 1), emission=(0.1, 0.3, 0.4, 1)),
    "Materials/KingRobe": material((0.58, 0.22, 0.8, 1)),
    "Materials/Ermine": material((1.0, 1.0, 1.0, 1)),
    "Materials/Boss": material((0.5, 0.1, 0.22, 1)),
    "Materials/BossBelly": material((0.95, 0.55, 0.35, 1)),
    # Pickups and gates: good gates green, bad ones red, the doubling gate gold-green.
    "Materials/GateGood": material((0.18, 0.78, 0.36, 0.88), transparent=True),
    "Materials/GateBad": material((0.92, 0.2, 0.2, 0.88), transparent=True),
    "Materials/GateRim": material((1, 1, 1, 1), unlit=True),
    "Materials/Coin": material((1.0, 0.8, 0.1, 1), emission=(0.3, 0.22, 0.0, 1)),
    "Materials/CoinRim": material((0.85, 0.55, 0.05, 1)),
    "Materials/StartPoint": material((1.0, 0.88, 0.18, 1), emission=(0.35, 0.3, 0.0, 1)),
    "Materials/StartRing": material((0.1, 0.22, 0.82, 1), unlit=True),
    "Materials/LinePoint": material((0.1, 0.22, 0.82, 0.55), transparent=True, unlit=True),
    # Scenery.
    "Materials/Ground": material((1, 1, 1, 1), texture="Textures/Grass", tiling=(24, 40)),
    "Materials/Path": material((0.84, 0.7, 0.5, 1)),
    "Materials/Rock": material((0.66, 0.5, 0.38, 1)),
    "Materials/RockLight": material((0.78, 0.62, 0.46, 1)),
    "Materials/PaperEdge": material((0.78, 0.72, 0.6, 1)),
    "Materials/EnemyZone": material((0.85, 0.32, 0.25, 0.35), transparent=True),
    "Materials/Stone": material((0.62, 0.62, 0.66, 1)),
    "Materials/StoneDark": material((0.45, 0.45, 0.5, 1)),
    "Materials/Leaf": material((0.3, 0.66, 0.3, 1)),
    "Materials/LeafDark": material((0.2, 0.52, 0.28, 1)),
    "Materials/Trunk": material((0.5, 0.33, 0.2, 1)),
    "Materials/Water": material((0.3, 0.62, 0.95, 0.85), transparent=True),
    "Materials/HouseWall": material((0.97, 0.93, 0.84, 1)),
    "Materials/RoofRed": material((0.85, 0.3, 0.22, 1)),
    "Materials/RoofBlue": material((0.25, 0.45, 0.8, 1)),
    "Materials/RoofGreen": material((0.3, 0.62, 0.35, 1)),
    "Materials/DoorWood": material((0.55, 0.34, 0.18, 1)),
    "Materials/Window": material((0.55, 0.8, 1.0, 1), emission=(0.1, 0.15, 0.2, 1)),
    "Materials/Flag": material((0.16, 0.42, 1.0, 1)),
    "Materials/FlagEnemy": material((0.93, 0.22, 0.16, 1)),
    "Materials/Gold": material((1.0, 0.78, 0.15, 1), emission=(0.3, 0.2, 0.0, 1)),
}


def ruled_paper():
    # 64 x 64 tile: u (picture x) along the course, v (picture y) across it. A rule
    # 4 px wide at the tile's start, dashed across (60% ink).
    c = tx.Canvas(64, 64, PAPER + (1,))
    rule = (0.62, 0.74, 0.96, 1)
    c.fill(tx.rounded_box(2.5, 19.5, 2.5, 19.5, 2), rule)
    return c.encode()


def frame_dash():
    # One dash and a gap along u, soft edges across v.
    c = tx.Canvas(64, 16)
    c.fill(tx.rounded_box(22, 8, 20, 6.5, 5), (1, 1, 1, 1))
    return c.encode()


def ink_stroke():
    # Across the width: opaque core, soft rim, a slightly darker edge like a felt pen.
    c = tx.Canvas(8, 32)
    def f(x, y):
        t = abs((y + 0.5) / 32 - 0.5) * 2  # 0 at the centre, 1 at the edge
        a = 1.0 if t < 0.75 else max(0.0, 1 - (t - 0.75) / 0.25)
        k = 1.0 if t < 0.6 else 0.82
        return (k, k, k, a)
    c.map(f)
    return c.encode()


def grass():
    # A quiet two-tone grass tile: blotches of a lighter green on the base green.
    c = tx.Canvas(64, 64, (0.52, 0.78, 0.4, 1))
    spots = [(10, 12, 7), (40, 8, 5), (52, 40, 8), (20, 46, 6), (34, 28, 4), (6, 58, 4), (58, 60, 3)]
    for x, y, r in spots:
        for dx in (-64, 0, 64):
            for dy in (-64, 0, 64):
                c.fill(tx.circle(x + dx, y + dy, r), (0.58, 0.83, 0.45, 1), (x + dx - r, y + dy - r, x + dx + r, y + dy + r))
    return c.encode()


TEXTURES = {
    "Textures/RuledPaper.png": ruled_paper,
    "Textures/FrameDash.png": frame_dash,
    "Textures/InkStroke.png": ink_stroke,
    "Textures/Grass.png": grass,
}


def write(out):
    for path, m in MATERIALS.items():
        out.json(path + ".json", m)
    for path, make in TEXTURES.items():
        out.binary(path, make())
