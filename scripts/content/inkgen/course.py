"""The course: the three level layouts and the environment they are placed in.

World plan (the course runs along +z; x = 0 is its centre line):

  camera  king        drawing area n          enemy birth range n      next phase ...
  z_n-9   z_n-6   [z_n-4.75 .. z_n+4.75]      [z_n+10.75 .. z_n+16.25]

(the last phase's camera point stands at z_n-12, higher, to take in the final stretch)

Every layout ends in the same place, because the environment (with the houses) is
shared and the camera's door-explosion point is read from the first layout loaded:
the last phase's area is centred on z = 4, the final stretch doubles it forward to
z = 18.25, the boss stands at z = 20.5 between walls, the door closes the arena at
z = 29.5 and the houses stand behind it.

Heights: characters stand, the stroke lies and the ground collider ends on y = 2.2
(the drawing surface; the first-play start points are given at 2.3, 0.1 above it).
The paper, the birth patches, the road and the grass are drawn below it in that
order.
"""
import math

from . import layers as L
from .characters import king
from .model import box, comp, mesh, obj, prefab, rigidbody

SURFACE_Y = 2.2          # drawing surface, stroke and characters' feet
# Flat layers under the surface keep 0.03 or more apart, so they never fight for
# the same depth even at the far end of the view.
PAPER_TOP = 2.18         # the visible paper, just under the stroke and the frame lines
BIRTH_TOP = 2.15         # enemy birth patches (under the paper where the final stretch covers one)
ROAD_TOP = 2.1           # the road, the village yard, the boss arena
FLOOR_TOP = 2.06         # grass; trees and rocks stand on it
AREA_W, AREA_D = 8.3, 9.5  # footprint of a drawing area: the frame lines meet at its corners
BIRTH_W, BIRTH_D = 7.0, 5.5
BIRTH_AHEAD = 13.5       # birth range centre ahead of the area centre
KING_BEHIND = 6.0        # king behind the area centre
CAMERA_UP, CAMERA_BACK = 16.0, 9.0  # camera point relative to the area centre
# The last phase's point stands higher and further back: in the final stretch the
# camera stays there and must take in the doubled area and the boss beyond it.
LAST_CAMERA_UP, LAST_CAMERA_BACK = 20.0, 12.0
CAMERA_PITCH = 55.0      # the scene camera's rotation about x (degrees); field of view 60
LAST_Z = 4.0
BOSS_Z = 20.5
DOOR_Z = 29.5
ARENA_HALF_W = 6.0       # walls beside the boss arena
CAMERA_MOVE = (0.0, SURFACE_Y + 18.0, DOOR_Z - 6.0)

# Layouts: the area centres (x, z) of their phases, and their scenery.
LAYOUTS = {
    1: {"phases": [(0.0, -20.0), (0.0, LAST_Z)], "theme": "meadow"},
    2: {"phases": [(-1.5, -22.0), (0.0, LAST_Z)], "theme": "river"},
    3: {"phases": [(0.0, -44.0), (1.2, -20.0), (0.0, LAST_Z)], "theme": "canyon"},
}

# Houses behind the door: (x, z); each faces the spot just inside the door, so a
# robber's target 1.6 in front of it lies on open ground.
HOUSES = [(-5.6, 35.0), (-5.2, 40.0), (-1.9, 42.5), (1.9, 42.5), (5.2, 40.0), (5.6, 35.0)]
HOUSE_FACE_POINT = (0.0, 32.5)


def v3(x, y, z):
    return (x, y, z)


# --- pieces ------------------------------------------------------------------

def tree(name, x, z, s=1.0, dark=False):
    leaf = "Materials/LeafDark" if dark else "Materials/Leaf"
    return obj(name, pos=(x, FLOOR_TOP, z), scale=s, children=[
        obj("Trunk", pos=(0, 0.6, 0), scale=(0.3, 0.6, 0.3), comps=[mesh("cylinder", "Materials/Trunk")]),
        obj("Crown", pos=(0, 1.8, 0), scale=(1.6, 1.5, 1.6), comps=[mesh("sphere", leaf, shadows=True)]),
        obj("Top", pos=(0.2, 2.5, -0.1), scale=(1.0, 0.9, 1.0), comps=[mesh("sphere", leaf)]),
    ])


def rock(name, x, z, s=1.0, yaw=0):
    # A few tilted blocks of sandstone: reads as rock, not as a cloud.
    return obj(name, pos=(x, FLOOR_TOP, z), rot=(0, yaw, 0), scale=s, children=[
        obj("Block", pos=(0, 0.45, 0), rot=(6, 20, 10), scale=(1.4, 1.0, 1.1), comps=[mesh("box", "Materials/Rock")]),
        obj("Top", pos=(0.2, 1.0, -0.1), rot=(-8, 55, 4), scale=(0.9, 0.6, 0.8), comps=[mesh("box", "Materials/RockLight")]),
        obj("Pebble", pos=(0.9, 0.15, 0.5), rot=(0, 30, 8), scale=(0.45, 0.3, 0.4), comps=[mesh("box", "Materials/Rock")]),
    ])


def flag(name, x, z, mat):
    return obj(name, pos=(x, FLOOR_TOP, z), children=[
        obj("Pole", pos=(0, 1.5, 0), scale=(0.08, 1.5, 0.08), comps=[mesh("cylinder", "Materials/Wood")]),
        obj("Cloth", pos=(0.45, 2.6, 0), scale=(0.9, 0.55, 0.04), comps=[mesh("box", mat)]),
    ])


def house(name, x, z, roof):
    fx, fz = HOUSE_FACE_POINT[0] - x, HOUSE_FACE_POINT[1] - z
    yaw = math.degrees(math.atan2(fx, fz))
    return obj(name, pos=(x, SURFACE_Y, z), rot=(0, yaw, 0), layer=L.COURSE, comps=[
        # 2.2 deep: the robbers' spot 1.6 in front of the centre keeps 0.5 clear of the wall.
        box((2.6, 2.4, 2.2), center=(0, 1.2, 0)),
    ], children=[
        obj("Walls", pos=(0, 1.0, 0), scale=(2.6, 2.2, 2.2), comps=[mesh("box", "Materials/HouseWall", shadows=True)]),
        obj("Roof", pos=(0, 2.1, 0), rot=(45, 0, 0), scale=(2.9, 1.4, 1.4), comps=[mesh("box", roof)]),
        obj("Chimney", pos=(0.75, 2.85, -0.3), scale=(0.3, 0.6, 0.3), comps=[mesh("box", "Materials/StoneDark")]),
        obj("Door", pos=(0, 0.6, 1.11), scale=(0.7, 1.2, 0.04), comps=[mesh("box", "Materials/DoorWood")]),
        obj("WindowL", pos=(-0.85, 1.3, 1.11), scale=(0.45, 0.45, 0.04), comps=[mesh("box", "Materials/Window")]),
        obj("WindowR", pos=(0.85, 1.3, 1.11), scale=(0.45, 0.45, 0.04), comps=[mesh("box", "Materials/Window")]),
        obj("Step", pos=(0, 0.03, 1.3), scale=(1.0, 0.06, 0.36), comps=[mesh("box", "Materials/Stone")]),
    ])


def wall(name, x, z0, z1, tag="Wall"):
    """A stone wall along z (solid, on the course layer) from z0 to z1 at x."""
    length = z1 - z0
    return obj(name, tag=tag, layer=L.COURSE, pos=(x, SURFACE_Y, (z0 + z1) / 2), comps=[
        box((0.8, 2.0, length), center=(0, 1.0, 0)),
    ], children=[
        obj("Stones", pos=(0, 0.75, 0), scale=(0.8, 1.7, length), comps=[mesh("box", "Materials/Stone", shadows=True)]),
        obj("Cap", pos=(0, 1.7, 0), scale=(1.0, 0.2, length + 0.1), comps=[mesh("box", "Materials/StoneDark")]),
    ])


def cross_wall(name, x0, x1, z, tag="Wall"):
    length = x1 - x0
    return obj(name, tag=tag, layer=L.COURSE, pos=((x0 + x1) / 2, SURFACE_Y, z), comps=[
        box((length, 2.4, 0.8), center=(0, 1.2, 0)),
    ], children=[
        obj("Stones", pos=(0, 0.95, 0), scale=(length, 2.1, 0.8), comps=[mesh("box", "Materials/Stone", shadows=True)]),
        obj("Cap", pos=(0, 2.1, 0), scale=(length + 0.1, 0.2, 1.0), comps=[mesh("box", "Materials/StoneDark")]),
    ])


# --- the drawing area, birth range and phase volumes ---------------------------

def draw_range(n, x, z):
    """The drawing surface of phase n: a collider on the "DrawRange" layer whose
    footprint is the area (the game insets it by 1 on every side), with the paper
    drawn on it. The paper's texture runs along z, so the tiling tween of the final
    stretch keeps its rules evenly spaced."""
    return obj("DrawRange%d" % n, layer=L.DRAW_RANGE, pos=(x, SURFACE_Y, z), comps=[
        box((AREA_W, 0.2, AREA_D), center=(0, -0.1, 0)),
    ], children=[
        # Unrotated (a turned child of a parent stretched along z would not stretch
        # along z): the paper model's texture already runs along z.
        obj("Paper", pos=(0, PAPER_TOP - SURFACE_Y, 0), scale=(AREA_W, 1, AREA_D),
            comps=[mesh("Models/Paper", "Materials/Line")]),
        obj("Shadow", pos=(0.12, BIRTH_TOP + 0.005 - SURFACE_Y, -0.12), scale=(AREA_W + 0.1, 0.01, AREA_D + 0.1),
            comps=[mesh("box", "Materials/PaperEdge")]),
    ])


def birth_range(n, x, z):
    """Where phase n's enemies appear: the game spawns them inside the mesh
    renderer's bounds around this object's position, 0.2 above it. Drawn as a
    red-tinted patch so the player sees where the enemies come from."""
    # The box's top lies under the paper: where the final stretch spreads the
    # paper over the last birth range, the paper covers it.
    return obj("EnemyBirthRange%d" % n, pos=(x, SURFACE_Y - 0.2, z), scale=(BIRTH_W, 2 * (BIRTH_TOP - SURFACE_Y + 0.2), BIRTH_D),
               comps=[mesh("box", "Materials/EnemyZone")])


def phase_volume(n, x, z):
    """Between two phases: a soldier moving on that touches it starts searching."""
    return obj("Phase%d" % n, tag="Phase", layer=L.COURSE, pos=(x, SURFACE_Y, z), comps=[
        box((14.0, 3.0, 1.0), center=(0, 1.5, 0), trigger=True),
    ])


def door():
    """The door (tag "Door", a kinematic body so soldiers count it as a target) and
    its sibling "Door_root" with the ready-made pieces it bursts into."""
    w, h, d = 4.4, 3.0, 0.5
    planks = 6
    pw = w / planks
    the_door = obj("Door", tag="Door", layer=L.COURSE, pos=(0, SURFACE_Y, DOOR_Z), comps=[
        box((w, h, d), center=(0, h / 2, 0)),
        rigidbody(mass=20.0, kinematic=True, gravity=False),
    ], children=[
        obj("Planks", pos=(0, (h - 0.1) / 2, 0), scale=(w, h + 0.1, d), comps=[mesh("box", "Materials/DoorWood", shadows=True)]),
        obj("BandLow", pos=(0, 0.7, -0.27), scale=(w + 0.1, 0.22, 0.06), comps=[mesh("box", "Materials/StoneDark")]),
        obj("BandHigh", pos=(0, 2.3, -0.27), scale=(w + 0.1, 0.22, 0.06), comps=[mesh("box", "Materials/StoneDark")]),
        obj("Emblem", pos=(0, 1.5, -0.28), rot=(90, 0, 0), scale=(0.9, 0.03, 0.9),
            comps=[mesh("cylinder", "Materials/FlagEnemy")]),
    ])
    # Light pieces: the burst's explosion force (50, continuous, over one 0.02 s step)
    # then throws them at several metres a second.
    pieces = []
    for i in range(planks):
        px = -w / 2 + pw * (i + 0.5)
        for j, (py, ph) in enumerate(((0.75, 1.5), (2.25, 1.5))):
            pieces.append(obj("Piece%d" % (i * 2 + j + 1), layer=L.RAGDOLL, pos=(px, py, 0.05 * (i % 2)),
                              rot=(0, 0, (i * 7 + j * 11) % 9 - 4), comps=[
                                  box((pw * 0.96, ph * 0.96, d * 0.9)),
                                  rigidbody(mass=0.08, drag=0.2, angular_drag=0.2),
                              ], children=[
                                  obj("Wood", scale=(pw * 0.96, ph * 0.96, d * 0.9),
                                      comps=[mesh("box", "Materials/DoorWood")]),
                              ]))
    root = obj("Door_root", active=False, pos=(0, SURFACE_Y, DOOR_Z), children=pieces)
    return the_door, root


# --- layouts ---------------------------------------------------------------------

def layout(number):
    plan = LAYOUTS[number]
    phases = plan["phases"]
    last_x, last_z = phases[-1]
    children = []
    we = obj("we", children=[dict(king(), position=[phases[0][0], SURFACE_Y, phases[0][1] - KING_BEHIND])])
    children.append(we)
    for n, (x, z) in enumerate(phases, 1):
        children.append(obj("KingPos%d" % n, pos=(x, SURFACE_Y, z - KING_BEHIND)))
        up, back = (LAST_CAMERA_UP, LAST_CAMERA_BACK) if n == len(phases) else (CAMERA_UP, CAMERA_BACK)
        children.append(obj("CameraPos%d" % n, pos=(x, SURFACE_Y + up, z - back), rot=(CAMERA_PITCH, 0, 0)))
        children.append(draw_range(n, x, z))
        children.append(birth_range(n, x, z + BIRTH_AHEAD))
        if n > 1:
            children.append(phase_volume(n, x, z - AREA_D / 2 - 2.0))
    children.append(obj("CameraMovePos", pos=CAMERA_MOVE, rot=(CAMERA_PITCH, 0, 0)))
    # Scaling this by (1, 1, 2) about the last area's near edge doubles that area
    # forward (the game parents the area under it first, keeping its placement).
    children.append(obj("DrawRangeParent", pos=(last_x, SURFACE_Y, last_z - AREA_D / 2)))
    children.append(obj("BossPos", pos=(0, SURFACE_Y, BOSS_Z), rot=(0, 180, 0)))
    children.append(obj("BossArena", pos=(0, ROAD_TOP + 0.025, BOSS_Z), scale=(9.0, 0.01, 9.0),
                        comps=[mesh("cylinder", "Materials/StoneDark")]))
    children.append(wall("WallL", -ARENA_HALF_W - 0.4, 18.5, DOOR_Z - 0.4))
    children.append(wall("WallR", ARENA_HALF_W + 0.4, 18.5, DOOR_Z - 0.4))
    children.append(cross_wall("GateWallL", -ARENA_HALF_W - 0.8, -2.2, DOOR_Z))
    children.append(cross_wall("GateWallR", 2.2, ARENA_HALF_W + 0.8, DOOR_Z))
    d, pieces = door()
    children += [d, pieces]
    children.append(obj("Scenery", children=scenery(number, phases)))
    return prefab(obj("Level%d" % number, children=children))


def scenery(number, phases):
    theme = LAYOUTS[number]["theme"]
    out = []
    z_first = phases[0][1] - 12
    # Flags of both sides: blue at the king's end, red at each birth range.
    for n, (x, z) in enumerate(phases, 1):
        out.append(flag("EnemyFlagL%d" % n, x - BIRTH_W / 2 - 0.8, z + BIRTH_AHEAD + 1.5, "Materials/FlagEnemy"))
        out.append(flag("EnemyFlagR%d" % n, x + BIRTH_W / 2 + 0.8, z + BIRTH_AHEAD + 1.5, "Materials/FlagEnemy"))
    out.append(flag("ArmyFlagL", phases[0][0] - 5.2, phases[0][1] - 4.0, "Materials/Flag"))
    out.append(flag("ArmyFlagR", phases[0][0] + 5.2, phases[0][1] - 4.0, "Materials/Flag"))
    if theme == "meadow":
        k = 0
        for z in range(int(z_first), 20, 5):
            for side in (-1, 1):
                k += 1
                x = side * (7.5 + (k * 37 % 5) * 0.6)
                out.append(tree("Tree%d" % k, x, z + (k % 3), 0.9 + (k % 4) * 0.12, dark=k % 2 == 0))
    elif theme == "river":
        # A stream across the course between the two phases, with a broad plank bridge.
        zr = (phases[0][1] + BIRTH_AHEAD + BIRTH_D / 2 + phases[1][1] - AREA_D / 2) / 2
        out.append(obj("River", pos=(0, ROAD_TOP + 0.01, zr), scale=(60, 0.01, 2.4),
                       comps=[mesh("box", "Materials/Water")]))
        out.append(obj("Bridge", pos=(0, ROAD_TOP + 0.04, zr), scale=(9.0, 0.04, 3.2),
                       comps=[mesh("box", "Materials/Wood")]))
        for side in (-1, 1):
            out.append(obj("Rail%d" % (side + 2), pos=(side * 4.6, ROAD_TOP + 0.35, zr), scale=(0.15, 0.6, 3.2),
                           comps=[mesh("box", "Materials/Trunk")]))
        k = 0
        for z in range(int(z_first), 20, 6):
            for side in (-1, 1):
                k += 1
                out.append(tree("Tree%d" % k, side * (8.5 + k % 3), z, 1.0, dark=True))
                out.append(rock("Rock%d" % k, side * (6.6 + (k % 2)), z + 3, 0.6 + (k % 3) * 0.15, k * 40))
    else:  # canyon: rock ridges on both sides all the way
        k = 0
        for z in range(int(z_first), 20, 3):
            for side in (-1, 1):
                k += 1
                out.append(rock("Rock%d" % k, side * (7.2 + (k % 3) * 0.5), z, 1.3 + (k % 4) * 0.25, k * 53))
        for z in range(int(z_first), 20, 9):
            for side in (-1, 1):
                k += 1
                out.append(tree("Tree%d" % k, side * 11, z, 1.1, dark=True))
    return out


# --- environment -------------------------------------------------------------------

def environment(nav_surface):
    houses = [house("House%d" % (i + 1), x, z, ("Materials/RoofRed", "Materials/RoofBlue", "Materials/RoofGreen")[i % 3])
              for i, (x, z) in enumerate(HOUSES)]
    village = obj("building-2", children=[
        obj("house", children=houses),
        obj("Well", pos=(0, SURFACE_Y, 37.5), children=[
            obj("Ring", pos=(0, 0.4, 0), scale=(1.2, 0.4, 1.2), comps=[mesh("cylinder", "Materials/Stone")]),
            obj("Water", pos=(0, 0.81, 0), scale=(1.0, 0.01, 1.0), comps=[mesh("cylinder", "Materials/Water")]),
        ]),
        cross_wall("BackWall", -9.5, 9.5, 46.0, tag="Untagged"),
    ])
    trees = []
    k = 0
    for z in range(-70, 50, 7):
        for side in (-1, 1):
            k += 1
            trees.append(tree("Tree%d" % k, side * (15 + (k * 13 % 7)), z + k % 4, 1.2 + (k % 3) * 0.2, dark=k % 2 == 1))
    for (x, z) in ((-9.5, 33), (9.5, 33), (-9.5, 41), (9.5, 41)):
        k += 1
        trees.append(tree("Tree%d" % k, x, z, 1.1))
    children = [
        # The floor fallen bodies and debris land on and the navigation mesh covers:
        # its top is the surface the figures stand on; the grass is drawn a little
        # lower, under the road and the paper.
        obj("Ground", layer=L.GROUND, pos=(0, SURFACE_Y - 0.5, -10), comps=[box((80, 1.0, 140))]),
        obj("Grass", pos=(0, FLOOR_TOP - 0.5, -10), scale=(80, 1.0, 140), comps=[mesh("box", "Materials/Ground")]),
        obj("Road", pos=(0, ROAD_TOP - 0.005, -14), scale=(11.5, 0.01, 84.0), comps=[mesh("box", "Materials/Path")]),
        obj("Yard", pos=(0, ROAD_TOP - 0.005, 38.0), scale=(20.0, 0.01, 16.0), comps=[mesh("box", "Materials/Path")]),
        village,
        obj("Trees", children=trees),
    ]
    if nav_surface is not None:
        children.append(nav_surface)
    return prefab(obj("Env", children=children))


def write(out, nav_surface=None):
    for n in LAYOUTS:
        out.json("Prefab/Level%d.json" % n, layout(n))
    out.json("Prefab/Env.json", environment(nav_surface))
