"""The figures: soldier, enemy, king and boss on one bone hierarchy.

Every figure is built on the same named bones (Bip001, Pelvis, Spine, "Bip001 Neck",
Head, upper arms, thighs), so one set of clips animates them all and, with a rigid
body, a collider and a joint on each bone, the same bones fall as a ragdoll. The
direct child "body03" draws the figure: rigid parts on the bones, in the renderer's
shared material (the team colour the game swaps) unless a part names its own.

Figures face +z and stand with their feet at the origin; their left is -x.
"""
import math

from . import layers as L
from .model import capsule, comp, joint, obj, part, prefab, rigidbody, sphere

PELVIS_Y = 0.52  # hip height: thighs are 0.48 long down to the feet

# Bone name, parent, local position, collider, mass, joint limits.
# Colliders: ("box", size, center) | ("sphere", radius, center) | ("capsule", r, h, center)
BONES = [
    ("Bip001 Pelvis", "Bip001", (0, 0, 0), ("box", (0.34, 0.18, 0.24), (0, 0, 0)), 4.0, None),
    ("Bip001 Spine", "Bip001 Pelvis", (0, 0.08, 0), ("box", (0.38, 0.32, 0.26), (0, 0.16, 0)), 5.0,
     dict(twist=(-15, 30), swing_y=20, swing_z=20)),
    ("Bip001 Neck", "Bip001 Spine", (0, 0.32, 0), ("sphere", 0.08, (0, 0.03, 0)), 1.0,
     dict(twist=(-20, 20), swing_y=20, swing_z=20)),
    ("Bip001 Head", "Bip001 Neck", (0, 0.06, 0), ("sphere", 0.23, (0, 0.2, 0)), 2.0,
     dict(twist=(-30, 30), swing_y=30, swing_z=30)),
    ("Bip001 L UpperArm", "Bip001 Spine", (-0.23, 0.27, 0), ("capsule", 0.07, 0.44, (0, -0.18, 0)), 1.2,
     dict(twist=(-60, 90), swing_y=60, swing_z=60)),
    ("Bip001 R UpperArm", "Bip001 Spine", (0.23, 0.27, 0), ("capsule", 0.07, 0.44, (0, -0.18, 0)), 1.2,
     dict(twist=(-60, 90), swing_y=60, swing_z=60)),
    ("Bip001 L Thigh", "Bip001 Pelvis", (-0.1, -0.04, 0), ("capsule", 0.08, 0.48, (0, -0.22, 0)), 2.0,
     dict(twist=(-70, 30), swing_y=20, swing_z=30)),
    ("Bip001 R Thigh", "Bip001 Pelvis", (0.1, -0.04, 0), ("capsule", 0.08, 0.48, (0, -0.22, 0)), 2.0,
     dict(twist=(-70, 30), swing_y=20, swing_z=30)),
]
BONE_NAMES = ["Bip001"] + [b[0] for b in BONES]


def _bone_collider(shape):
    # Off at rest: the game turns bone colliders on only while the figure falls.
    if shape[0] == "box":
        c = {"type": "BoxCollider", "size": list(shape[1]), "center": list(shape[2])}
    elif shape[0] == "sphere":
        c = sphere(shape[1], center=shape[2])
    else:
        c = capsule(shape[1], shape[2], center=shape[3])
    c["enabled"] = False
    return c


def skeleton(ragdoll):
    """The Bip001 tree. With `ragdoll` every bone carries a kinematic body (the game
    makes it dynamic when the figure falls), a collider and a joint to its parent
    bone; the pelvis's joint is free, so the fallen figure lies where it drops
    instead of hanging from anything."""
    nodes = {"Bip001": obj("Bip001", pos=(0, PELVIS_Y, 0), layer=L.RAGDOLL if ragdoll else None)}
    order = ["Bip001"]
    for name, parent, pos, col, mass, limits in BONES:
        comps = None
        if ragdoll:
            comps = [rigidbody(mass=mass, kinematic=True, drag=0.4, angular_drag=0.6), _bone_collider(col),
                     joint(free=True) if limits is None else joint(**limits)]
        nodes[name] = obj(name, pos=pos, layer=L.RAGDOLL if ragdoll else None, comps=comps)
        nodes[parent].setdefault("children", []).append(nodes[name])
        order.append(name)
    return nodes["Bip001"]


def body(parts, material, far=None):
    return obj("body03", comps=[comp("SkinnedMeshRenderer", material=material, parts=parts, farParts=far,
                                     farBelow=FAR_BELOW if far else None)])


# --- parts -------------------------------------------------------------------

# Segments (around, along) of rounded parts by size. A figure is some 30-80 px
# tall in play, so a limb is a few pixels thick: more facets than these are
# never seen, and every triangle costs on a crowd of 2,000.
HEAD = (10, 5)   # heads, helmets, bellies: the figure's silhouette
SMALL = (8, 4)   # shoulder pads, the club's head
LIMB = (6, 2)    # arms and thighs: pointed ends hidden in the body and boots
DISC = (10,)     # a shield seen edge-on or face-on
ROD = (6,)       # handles and sceptres
HORN = (4, 2)
TINY = (6, 3)    # eyes, hands, gems

# The crowd's far stand-ins: a figure under FAR_BELOW pixels on screen (the
# largest side of its bounds) draws a few simple shapes on the same bones
# instead of its parts, under 200 triangles: the same colours and silhouette,
# without what is a pixel or two there (a soldier's hands, shield, sword
# guard and eyes; boots are three-sided rods). They are flat shaded (one colour a facet). In play figures are 30-80
# pixels tall, so crowds draw these.
FAR_BELOW = 80
FAR_ROUND = (6, 3)  # helmets and bellies
FAR_BALL = (4, 2)   # shoulder pads, the club's head: eight triangles
FAR_ROD = (3,)      # limbs, blades and handles: three sides, eight triangles


def soldier_far():
    return [
        part("Bip001 Spine", "box", (0, 0.08, 0), scale=(0.38, 0.48, 0.26)),
        part("Bip001 Spine", "box", (0, 0.02, 0), scale=(0.4, 0.05, 0.28), mat="Materials/Wood"),
        part("Bip001 Head", "sphere", (0, 0.3, -0.01), scale=(0.5, 0.34, 0.5), seg=FAR_ROUND),
        part("Bip001 Head", "box", (0, 0.5, -0.03), scale=(0.07, 0.2, 0.34), mat="Materials/Plume"),
        part("Bip001 R UpperArm", "cylinder", (0, -0.42, 0.22), (90, 0, 0), (0.08, 0.23, 0.1), "Materials/Steel",
             seg=FAR_ROD),
    ] + _face("Materials/Skin", far=True, eyes=False) + _limbs("Materials/Skin", "Materials/Wood", far=True, hands=False)


def enemy_far():
    p = _enemy_body(FAR_ROUND, FAR_BALL, ("cylinder", 0.11, FAR_ROD), FAR_ROD)
    return (p + _face("Materials/EnemySkin", "angry", far=True) +
            _limbs("Materials/EnemySkin", "Materials/StoneDark", far=True))


def _face(skin, eye_style="round", far=False, eyes=True):
    """The head, with eyes unless not `eyes` (the soldier's stand-in: the army is
    seen from behind, where eyes are culled but still cost their corners)."""
    p = [part("Bip001 Head", "sphere", (0, 0.2, 0), scale=(0.46, 0.44, 0.44), mat=skin, seg=FAR_ROUND if far else HEAD)]
    if not eyes:
        return p
    if far:  # eyes as quads facing forward
        for x, z, size in (((-0.085, 0, (0.07, 0.09, 1)), (0.085, 0, (0.07, 0.09, 1))) if eye_style == "round" else
                           ((-0.09, 14, (0.1, 0.04, 1)), (0.09, -14, (0.1, 0.04, 1)))):
            y, front = (0.23, 0.225) if eye_style == "round" else (0.22, 0.228)
            p.append(part("Bip001 Head", "quad", (x, y, front), (0, 180, z), size, "Materials/Eye"))
    elif eye_style == "round":
        for x in (-0.085, 0.085):
            p.append(part("Bip001 Head", "sphere", (x, 0.23, 0.2), scale=(0.07, 0.09, 0.04), mat="Materials/Eye",
                          seg=TINY))
    else:  # angry slits, tilted toward the nose
        for x, z in ((-0.09, 14), (0.09, -14)):
            p.append(part("Bip001 Head", "box", (x, 0.22, 0.205), (0, 0, z), (0.1, 0.035, 0.03), "Materials/Eye"))
    return p


def _limbs(skin, boots, limb=LIMB, far=False, hands=True):
    """Arms, hands, thighs and boots; far ones have three-sided arms and thighs,
    and hands only where `hands` (an enemy's green hands show against its red
    arms, a soldier's are lost in its sleeves)."""
    p = []
    for side in ("L", "R"):
        arm = "Bip001 %s UpperArm" % side
        thigh = "Bip001 %s Thigh" % side
        if far:
            p.append(part(arm, "cylinder", (0, -0.2, 0), scale=(0.14, 0.2, 0.14), seg=FAR_ROD))
        else:
            p.append(part(arm, "capsule", (0, -0.18, 0), scale=(0.14, 0.22, 0.14), seg=limb))
        if hands:
            p.append(part(arm, "sphere", (0, -0.4, 0), scale=0.12, mat=skin, seg=FAR_BALL if far else TINY))
        if far:
            p.append(part(thigh, "cylinder", (0, -0.2, 0), scale=(0.15, 0.2, 0.15), seg=FAR_ROD))
        else:
            p.append(part(thigh, "capsule", (0, -0.2, 0), scale=(0.15, 0.22, 0.15), seg=limb))
        if far:  # a three-sided toe-to-heel rod the size of the boot
            p.append(part(thigh, "cylinder", (0, -0.44, 0.03), (90, 0, 0), (0.17, 0.11, 0.11), boots, seg=FAR_ROD))
        else:
            p.append(part(thigh, "box", (0, -0.44, 0.03), scale=(0.15, 0.08, 0.22), mat=boots))
    return p


def soldier_parts():
    p = [
        part("Bip001 Pelvis", "box", (0, 0, 0), scale=(0.34, 0.16, 0.24)),
        part("Bip001 Spine", "box", (0, 0.16, 0), scale=(0.38, 0.32, 0.26)),
        part("Bip001 Spine", "box", (0, 0.02, 0), scale=(0.4, 0.05, 0.28), mat="Materials/Wood"),
        # Helmet in the team colour with a tall yellow crest: the army's silhouette.
        part("Bip001 Head", "sphere", (0, 0.3, -0.01), scale=(0.5, 0.34, 0.5), seg=HEAD),
        part("Bip001 Head", "box", (0, 0.5, -0.03), scale=(0.07, 0.2, 0.34), mat="Materials/Plume"),
        # Sword forward in the right hand, round shield on the left arm.
        part("Bip001 R UpperArm", "box", (0, -0.42, 0.22), (90, 0, 0), (0.05, 0.46, 0.1), "Materials/Steel"),
        part("Bip001 R UpperArm", "box", (0, -0.42, 0.02), scale=(0.16, 0.04, 0.06), mat="Materials/Wood"),
        part("Bip001 L UpperArm", "cylinder", (-0.08, -0.26, 0.04), (0, 0, 90), (0.38, 0.025, 0.38),
             "Materials/Steel", seg=DISC),
        part("Bip001 L UpperArm", "cylinder", (-0.1, -0.26, 0.04), (0, 0, 90), (0.3, 0.02, 0.3), seg=DISC),
    ]
    return p + _face("Materials/Skin") + _limbs("Materials/Skin", "Materials/Wood")


def _enemy_body(round_seg, ball_seg, horn, rod_seg):
    """An enemy's body, helmet and club at the given segments; `horn` is the
    horns' mesh, half-length and segments."""
    horn_mesh, horn_length, horn_seg = horn
    return [
        part("Bip001 Pelvis", "box", (0, 0, 0), scale=(0.38, 0.18, 0.28)),
        # A round belly and shoulder pads: a heavier, wider shape than a soldier.
        part("Bip001 Spine", "sphere", (0, 0.16, 0.02), scale=(0.5, 0.42, 0.38), seg=round_seg),
        part("Bip001 L UpperArm", "sphere", (0, 0.0, 0), scale=0.2, seg=ball_seg),
        part("Bip001 R UpperArm", "sphere", (0, 0.0, 0), scale=0.2, seg=ball_seg),
        # Horned helmet.
        part("Bip001 Head", "sphere", (0, 0.29, -0.01), scale=(0.5, 0.3, 0.5), seg=round_seg),
        part("Bip001 Head", horn_mesh, (-0.24, 0.43, 0), (0, 0, 35), (0.07, horn_length, 0.07), "Materials/Horn",
             seg=horn_seg),
        part("Bip001 Head", horn_mesh, (0.24, 0.43, 0), (0, 0, -35), (0.07, horn_length, 0.07), "Materials/Horn",
             seg=horn_seg),
        # Club in the right hand.
        part("Bip001 R UpperArm", "cylinder", (0, -0.42, 0.16), (90, 0, 0), (0.07, 0.16, 0.07), "Materials/Wood",
             seg=rod_seg),
        part("Bip001 R UpperArm", "sphere", (0, -0.42, 0.36), scale=(0.2, 0.2, 0.24), mat="Materials/Wood",
             seg=ball_seg),
    ]


def enemy_parts():
    p = _enemy_body(HEAD, SMALL, ("capsule", 0.13, HORN), ROD)
    return p + _face("Materials/EnemySkin", "angry") + _limbs("Materials/EnemySkin", "Materials/StoneDark")


def king_parts():
    p = [
        part("Bip001 Pelvis", "box", (0, -0.02, 0), scale=(0.44, 0.24, 0.34)),
        part("Bip001 Spine", "box", (0, 0.16, 0), scale=(0.42, 0.34, 0.3)),
        part("Bip001 Spine", "box", (0, 0.3, 0), scale=(0.46, 0.08, 0.32), mat="Materials/Ermine"),
        # Cape down the back (the camera sees the king from behind).
        part("Bip001 Spine", "box", (0, 0.0, -0.17), (-8, 0, 0), (0.5, 0.62, 0.04)),
        part("Bip001 Spine", "box", (0, 0.31, -0.17), scale=(0.52, 0.06, 0.06), mat="Materials/Ermine"),
        part("Bip001 Head", "sphere", (0, 0.07, 0.14), scale=(0.3, 0.22, 0.2), mat="Materials/Ermine"),  # beard
        # The crown: a gold band with five points and a gem, big enough to read from above.
        part("Bip001 Head", "cylinder", (0, 0.42, 0), scale=(0.34, 0.06, 0.34), mat="Materials/Crown"),
        part("Bip001 Head", "sphere", (0, 0.45, 0.17), scale=0.07, mat="Materials/Gem"),
        # Sceptre.
        part("Bip001 R UpperArm", "cylinder", (0, -0.42, 0.1), (75, 0, 0), (0.05, 0.26, 0.05), "Materials/Gold"),
        part("Bip001 R UpperArm", "sphere", (0, -0.28, 0.34), scale=0.12, mat="Materials/Gem"),
    ]
    for k in range(5):
        a = math.radians(90 + 72 * k)
        p.append(part("Bip001 Head", "box", (0.15 * math.cos(a), 0.52, 0.15 * math.sin(a)), (0, -72 * k, 0),
                      (0.07, 0.14, 0.035), "Materials/Crown"))
    return p + _face("Materials/Skin") + _limbs("Materials/Skin", "Materials/Gold")


def boss_parts():
    p = [
        part("Bip001 Pelvis", "box", (0, 0, 0), scale=(0.42, 0.2, 0.3)),
        part("Bip001 Spine", "sphere", (0, 0.16, 0.03), scale=(0.56, 0.46, 0.42)),
        part("Bip001 Spine", "sphere", (0, 0.12, 0.1), scale=(0.36, 0.3, 0.3), mat="Materials/BossBelly"),
        part("Bip001 L UpperArm", "sphere", (0, 0.0, 0), scale=0.24),
        part("Bip001 R UpperArm", "sphere", (0, 0.0, 0), scale=0.24),
        part("Bip001 Head", "sphere", (0, 0.29, -0.01), scale=(0.52, 0.3, 0.52)),
        part("Bip001 Head", "capsule", (-0.27, 0.5, 0), (0, 0, 40), (0.09, 0.2, 0.09), "Materials/Horn"),
        part("Bip001 Head", "capsule", (0.27, 0.5, 0), (0, 0, -40), (0.09, 0.2, 0.09), "Materials/Horn"),
        part("Bip001 Head", "cylinder", (0, 0.46, 0), scale=(0.36, 0.05, 0.36), mat="Materials/Crown"),
        # Two great fists for the smash.
        part("Bip001 L UpperArm", "sphere", (0, -0.44, 0), scale=0.2, mat="Materials/EnemySkin"),
        part("Bip001 R UpperArm", "sphere", (0, -0.44, 0), scale=0.2, mat="Materials/EnemySkin"),
    ]
    # The boss stands 2.6 times as tall: its limbs keep round ends.
    return p + _face("Materials/EnemySkin", "angry") + _limbs("Materials/EnemySkin", "Materials/StoneDark", (8, 4))


# --- templates ---------------------------------------------------------------

# Root colliders of soldiers and enemies, in this order: the reach (the game makes
# the first collider a trigger) and the body (the second, solid). The body is an
# upright capsule, so the physics keeps a crowd apart cheaply.
REACH_RADIUS = 0.8
BODY_RADIUS = 0.28
BODY_HEIGHT = 1.3


def _fighter_root(name, layer, controller, parts, material, far, extra=()):
    return prefab(obj(name, layer=layer, comps=[
        comp("Animator", controller=controller),
        sphere(REACH_RADIUS, center=(0, 0.6, 0), trigger=True),
        capsule(BODY_RADIUS, BODY_HEIGHT, center=(0, BODY_HEIGHT / 2, 0)),
        rigidbody(mass=1.0, gravity=False, constraints=["FreezePositionY", "FreezeRotation"]),
    ] + list(extra), children=[body(parts, material, far), skeleton(ragdoll=True)]))


def soldier(nav_agent):
    return _fighter_root("SoldierItem", L.SOLDIER, "Anim/Soldier", soldier_parts(), "Materials/Army", soldier_far(),
                         extra=[nav_agent])


def enemy():
    return _fighter_root("EnemyItem", L.ENEMY, "Anim/Enemy", enemy_parts(), "Materials/Enemy", enemy_far())


BOSS_SCALE = 2.6


def boss():
    return prefab(obj("Boss", tag="Boss", layer=L.ENEMY, scale=BOSS_SCALE, comps=[
        comp("Animator", controller="Anim/Boss"),
        comp("AnimCallBack1"),
        # The solid body soldiers run into (scaled with the boss as it shrinks).
        capsule(0.42, 1.5, center=(0, 0.75, 0)),
        rigidbody(mass=50.0, kinematic=True, gravity=False),
    ], children=[body(boss_parts(), "Materials/Boss"), skeleton(ragdoll=True)]))


KING_SCALE = 1.45


def king():
    """The king as it stands in a level layout under "we". Enemies reach it with
    their triggers: it needs the tag, a body and a collider."""
    return obj("King", tag="King", layer=L.KING, scale=KING_SCALE, comps=[
        comp("Animator", controller="Anim/King"),
        capsule(0.34, 1.4, center=(0, 0.7, 0)),
        rigidbody(mass=5.0, kinematic=True, gravity=False),
    ], children=[body(king_parts(), "Materials/KingRobe"), skeleton(ragdoll=False)])
