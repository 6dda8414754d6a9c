"""The game's physics layers and which of them meet (assets/Settings/Physics.json).

Layer numbers are fixed here; templates name layers, so the settings must be loaded
before any template is read.
"""
DEFAULT = "Default"
DRAW_RANGE = "DrawRange"    # drawing surfaces: only the stroke's ray casts hit them
POINT = "Point"             # start points: ray casts only; nothing else may be on it
SOLDIER = "Soldier"         # a soldier's root: its reach trigger and its body
ENEMY = "Enemy"             # an enemy's or the boss's root
RAGDOLL = "Ragdoll"         # bones of every figure, door pieces: fall on the ground only
GROUND = "Ground"           # the floor under ragdolls and debris
PICKUP = "Pickup"           # gates and coins: soldiers' triggers find them
KING = "King"
COURSE = "Course"           # walls, the door, phase volumes, houses
LINE_POINT = "LinePoint"    # stroke markers: enemies cut the line on them

NUMBERS = {
    DRAW_RANGE: 8, POINT: 9, SOLDIER: 10, ENEMY: 11, RAGDOLL: 12, GROUND: 13, PICKUP: 14, KING: 15,
    COURSE: 16, LINE_POINT: 17,
}

ALL = [DEFAULT] + list(NUMBERS)

# Pairs that meet (collide, or trigger when one side is a trigger); every other pair
# of the game's layers is ignored. Ray casts are filtered by their own masks.
MEET = [
    (SOLDIER, SOLDIER),        # bodies push apart; reaches do not test each other (below)
    (SOLDIER, ENEMY),
    (SOLDIER, PICKUP),
    (SOLDIER, COURSE),         # walls stop thrown soldiers, the door, phase volumes
    (ENEMY, ENEMY),
    (ENEMY, KING),
    (ENEMY, LINE_POINT),
    (ENEMY, COURSE),
    (RAGDOLL, GROUND),
    (RAGDOLL, COURSE),
    (RAGDOLL, DEFAULT),
    (DEFAULT, SOLDIER),
    (DEFAULT, ENEMY),
]

# Pairs that collide but whose triggers never report each other: a soldier's reach
# has no business with another soldier, an enemy's with another enemy. In a crowd of
# hundreds this is where most of the physics cost would go.
# No trigger reports a ragdoll bone: nothing in the game listens for one, and
# the falling bones then need no trigger-test upkeep.
NO_TRIGGERS = [(SOLDIER, SOLDIER), (ENEMY, ENEMY)] + [
    (RAGDOLL, other) for other in (DEFAULT, "TransparentFX", "Ignore Raycast", "Water", "UI", GROUND, COURSE)
]


def settings():
    meet = {frozenset(p) for p in MEET}
    ignore = []
    for i, a in enumerate(ALL):
        for b in ALL[i:]:
            if frozenset((a, b)) not in meet:
                ignore.append([a, b])
    return {
        "layers": dict(NUMBERS),
        "ignoreCollisions": ignore,
        "ignoreTriggers": [list(p) for p in NO_TRIGGERS],
        "gravity": [0, -9.81, 0],
        "solverIterations": 10,
        # islands held together by joints (falling ragdolls) need fewer
        "jointSolverIterations": 4,
    }


def write(out):
    out.json("Settings/Physics.json", settings())
