"""Clips and animator controllers ("Anim/..."), shared by every figure: the bones have
the same names on all of them.

Rotations are local Euler degrees. A bone hangs down its -y; a positive x rotation
swings a limb backward, a negative one forward. Every clip keys every bone, so a
pooled figure that lay as a ragdoll is posed fully again when it is reused.
"""
from .characters import BONES, PELVIS_Y

REST = {"Bip001": (0, PELVIS_Y, 0)}
REST.update({name: pos for name, _, pos, *_ in BONES})


def clip(length, loop, keys, events=None):
    """keys: bone -> {"rotation": [(t, (x, y, z)), ...], "position": [...]}. Bones not
    named hold their rest pose (keyed at both ends)."""
    tracks = []
    for bone in ["Bip001"] + [b[0] for b in BONES]:
        k = keys.get(bone, {})
        rot = k.get("rotation") or [(0, (0, 0, 0)), (length, (0, 0, 0))]
        pos = k.get("position")
        if pos is None:
            p = REST[bone]
            pos = [(0, p), (length, p)]
        tracks.append({"target": bone,
                       "position": [[t] + list(v) for t, v in pos],
                       "rotation": [[t] + list(v) for t, v in rot]})
    c = {"length": length, "loop": loop, "tracks": tracks}
    if events:
        c["events"] = [{"time": t, "function": f} for t, f in events]
    return c


def _bob(length, low, high, steps=2):
    """Hip height going low/high `steps` times over the clip."""
    out = []
    for i in range(2 * steps + 1):
        t = length * i / (2 * steps)
        out.append((t, (0, PELVIS_Y + (high if i % 2 else low), 0)))
    return out


def _swing(length, amplitude, phase=0, base=(0, 0, 0), axis=0):
    """A limb swinging +-amplitude about one axis over the clip (4 keys, looping)."""
    keys = []
    for i, s in enumerate((1, 0, -1, 0, 1)):
        t = length * i / 4
        v = list(base)
        v[axis] += amplitude * s * (1 if phase == 0 else -1)
        keys.append((t, tuple(v)))
    return keys


def idle():
    L = 1.6
    return clip(L, True, {
        "Bip001": {"position": _bob(L, 0, -0.015, 1)},
        "Bip001 Spine": {"rotation": [(0, (0, 0, 0)), (L / 2, (4, 0, 0)), (L, (0, 0, 0))]},
        "Bip001 L UpperArm": {"rotation": [(0, (0, 0, -6)), (L / 2, (0, 0, -10)), (L, (0, 0, -6))]},
        "Bip001 R UpperArm": {"rotation": [(0, (0, 0, 6)), (L / 2, (0, 0, 10)), (L, (0, 0, 6))]},
    })


def run():
    L = 0.5
    return clip(L, True, {
        "Bip001": {"position": _bob(L, 0, 0.05)},
        "Bip001 Spine": {"rotation": [(0, (12, -6, 0)), (L / 2, (12, 6, 0)), (L, (12, -6, 0))]},
        "Bip001 L Thigh": {"rotation": _swing(L, 38, 0)},
        "Bip001 R Thigh": {"rotation": _swing(L, 38, 1)},
        "Bip001 L UpperArm": {"rotation": _swing(L, 40, 1, (0, 0, -8))},
        "Bip001 R UpperArm": {"rotation": _swing(L, 40, 0, (0, 0, 8))},
    })


def walk():
    L = 0.9
    return clip(L, True, {
        "Bip001": {"position": _bob(L, 0, 0.025)},
        "Bip001 L Thigh": {"rotation": _swing(L, 24, 0)},
        "Bip001 R Thigh": {"rotation": _swing(L, 24, 1)},
        "Bip001 L UpperArm": {"rotation": _swing(L, 16, 1, (0, 0, -6))},
        "Bip001 R UpperArm": {"rotation": _swing(L, 16, 0, (0, 0, 6))},
    })


def attack():
    # One swing a second, the game's blow rhythm: wind up, strike at 0.55 s, recover.
    L = 1.0
    return clip(L, True, {
        "Bip001": {"position": [(0, REST["Bip001"]), (0.55, (0, PELVIS_Y - 0.04, 0)), (L, REST["Bip001"])]},
        "Bip001 Spine": {"rotation": [(0, (0, 0, 0)), (0.4, (-8, 18, 0)), (0.55, (18, -14, 0)), (L, (0, 0, 0))]},
        "Bip001 R UpperArm": {"rotation": [(0, (0, 0, 8)), (0.4, (-160, 0, 10)), (0.55, (-20, 0, 5)),
                                           (0.75, (10, 0, 8)), (L, (0, 0, 8))]},
        "Bip001 L UpperArm": {"rotation": [(0, (0, 0, -8)), (0.4, (-40, 0, -20)), (0.55, (-30, 0, -10)),
                                           (L, (0, 0, -8))]},
        "Bip001 L Thigh": {"rotation": [(0, (0, 0, 0)), (0.55, (-25, 0, 0)), (L, (0, 0, 0))]},
        "Bip001 R Thigh": {"rotation": [(0, (0, 0, 0)), (0.55, (15, 0, 0)), (L, (0, 0, 0))]},
    })


def hit_fly():
    # Thrown back by the smash: flung limbs, leaning back, held until the landing.
    L = 0.4
    return clip(L, False, {
        "Bip001": {"position": [(0, REST["Bip001"]), (0.2, (0, PELVIS_Y + 0.25, 0)), (L, (0, PELVIS_Y + 0.15, 0))],
                   "rotation": [(0, (0, 0, 0)), (0.2, (-35, 0, 0)), (L, (-30, 0, 0))]},
        "Bip001 L UpperArm": {"rotation": [(0, (0, 0, 0)), (0.2, (-150, 0, -40)), (L, (-140, 0, -30))]},
        "Bip001 R UpperArm": {"rotation": [(0, (0, 0, 0)), (0.2, (-150, 0, 40)), (L, (-140, 0, 30))]},
        "Bip001 L Thigh": {"rotation": [(0, (0, 0, 0)), (0.2, (-50, 0, -10)), (L, (-40, 0, -10))]},
        "Bip001 R Thigh": {"rotation": [(0, (0, 0, 0)), (0.2, (-20, 0, 10)), (L, (-30, 0, 10))]},
        "Bip001 Head": {"rotation": [(0, (0, 0, 0)), (0.2, (-25, 0, 0)), (L, (-20, 0, 0))]},
    })


# The smash: arms up, down onto the floor at the impact, back to rest. The impact
# event shakes the camera and throws nearby soldiers; the end event lets the
# animator go back to idle (it clears "SmashFloor").
SMASH_IMPACT = 0.85
SMASH_END = 1.6


def smash():
    L = 1.7
    crouch = (0, PELVIS_Y - 0.12, 0)
    return clip(L, False, {
        "Bip001": {"position": [(0, REST["Bip001"]), (0.6, (0, PELVIS_Y + 0.06, 0)), (SMASH_IMPACT, crouch),
                                (1.2, crouch), (SMASH_END, REST["Bip001"])]},
        "Bip001 Spine": {"rotation": [(0, (0, 0, 0)), (0.6, (-22, 0, 0)), (SMASH_IMPACT, (34, 0, 0)), (1.2, (30, 0, 0)),
                                      (SMASH_END, (0, 0, 0))]},
        "Bip001 L UpperArm": {"rotation": [(0, (0, 0, -8)), (0.6, (-175, 0, -15)), (SMASH_IMPACT, (-60, 0, -5)),
                                           (1.2, (-55, 0, -5)), (SMASH_END, (0, 0, -8))]},
        "Bip001 R UpperArm": {"rotation": [(0, (0, 0, 8)), (0.6, (-175, 0, 15)), (SMASH_IMPACT, (-60, 0, 5)),
                                           (1.2, (-55, 0, 5)), (SMASH_END, (0, 0, 8))]},
        "Bip001 L Thigh": {"rotation": [(0, (0, 0, 0)), (SMASH_IMPACT, (-30, 0, -12)), (1.2, (-30, 0, -12)),
                                        (SMASH_END, (0, 0, 0))]},
        "Bip001 R Thigh": {"rotation": [(0, (0, 0, 0)), (SMASH_IMPACT, (-30, 0, 12)), (1.2, (-30, 0, 12)),
                                        (SMASH_END, (0, 0, 0))]},
    }, events=[(SMASH_IMPACT, "OnSmashFloor"), (SMASH_END, "OnSmashFloorOver")])


CLIPS = {
    "Anim/Clips/Idle": idle,
    "Anim/Clips/Run": run,
    "Anim/Clips/Walk": walk,
    "Anim/Clips/Attack": attack,
    "Anim/Clips/HitFly": hit_fly,
    "Anim/Clips/Smash": smash,
}


def controllers():
    soldier = {
        "parameters": {"Move": False, "Attack": False, "HitFly": False, "BigJump": False},
        "states": [{"name": "Idle", "clip": "Anim/Clips/Idle"}, {"name": "Run", "clip": "Anim/Clips/Run"},
                   {"name": "Attack", "clip": "Anim/Clips/Attack"}, {"name": "HitFly", "clip": "Anim/Clips/HitFly"}],
        "defaultState": "Idle",
        "transitions": [
            {"from": "*", "to": "HitFly", "when": {"HitFly": True}},
            {"from": "*", "to": "Attack", "when": {"Attack": True, "HitFly": False}},
            {"from": "*", "to": "Run", "when": {"Move": True, "Attack": False, "HitFly": False}},
            {"from": "*", "to": "Idle", "when": {"Move": False, "Attack": False, "HitFly": False}},
        ],
    }
    enemy = {
        "parameters": {"Move": False, "Attack": False},
        "states": [{"name": "Idle", "clip": "Anim/Clips/Idle"}, {"name": "Run", "clip": "Anim/Clips/Run", "speed": 0.8},
                   {"name": "Attack", "clip": "Anim/Clips/Attack"}],
        "defaultState": "Idle",
        "transitions": [
            {"from": "*", "to": "Attack", "when": {"Attack": True}},
            {"from": "*", "to": "Run", "when": {"Move": True, "Attack": False}},
            {"from": "*", "to": "Idle", "when": {"Move": False, "Attack": False}},
        ],
    }
    king = {
        "parameters": {"Move": False},
        "states": [{"name": "Idle", "clip": "Anim/Clips/Idle"}, {"name": "Walk", "clip": "Anim/Clips/Walk"}],
        "defaultState": "Idle",
        "transitions": [
            {"from": "Idle", "to": "Walk", "when": {"Move": True}},
            {"from": "Walk", "to": "Idle", "when": {"Move": False}},
        ],
    }
    boss = {
        "parameters": {"SmashFloor": False},
        "states": [{"name": "Idle", "clip": "Anim/Clips/Idle", "speed": 0.7},
                   {"name": "Smash", "clip": "Anim/Clips/Smash"}],
        "defaultState": "Idle",
        "transitions": [
            {"from": "Idle", "to": "Smash", "when": {"SmashFloor": True}},
            {"from": "Smash", "to": "Idle", "when": {"SmashFloor": False}},
        ],
    }
    return {"Anim/Soldier": soldier, "Anim/Enemy": enemy, "Anim/King": king, "Anim/Boss": boss}


def write(out):
    for path, make in CLIPS.items():
        out.json(path + ".json", make())
    for path, c in controllers().items():
        out.json(path + ".json", c)
