"""Effect templates ("Prefab/" + effect name). Each plays by itself when its object is
activated (the pool reactivates it for every play) and is over within about the
lifetime the game gives it, since the game deactivates it then.

Effects are ink-and-paper flavoured: a soldier's blow splashes red ink off an enemy,
an enemy's blow blue ink off a soldier.
"""
from .model import comp, obj, prefab


def particles(**f):
    return comp("ParticleEffect", **f)


def smoke_clouds():
    # A quick puff (played for 0.2 to 1 s, often at scale 0.5 or 1.5).
    return prefab(obj("SmokeClouds", children=[
        obj("Puff", comps=[particles(duration=0.1, bursts=[{"time": 0, "count": 10}], maxParticles=24,
                                     lifetime=[0.25, 0.45], speed=[1.2, 2.4], size=[0.45, 0.7], endSize=1.8,
                                     color=[0.97, 0.97, 0.97, 0.95], endColor=[0.85, 0.85, 0.9, 0], drag=4.0,
                                     shape="hemisphere", radius=0.25, spin=[-90, 90])]),
    ]))


def explosion():
    # The king bursting, the door bursting (scale 2): a flash, a fireball and debris.
    return prefab(obj("Fx_Exploresion", children=[
        obj("Flash", comps=[particles(duration=0.05, bursts=[{"time": 0, "count": 1}], maxParticles=2,
                                      lifetime=[0.18, 0.18], speed=[0, 0], size=[2.6, 2.6], endSize=1.6,
                                      color=[1, 0.95, 0.7, 1], endColor=[1, 0.7, 0.2, 0], shape="point",
                                      blend="additive")]),
        obj("Fire", comps=[particles(duration=0.1, bursts=[{"time": 0, "count": 18}], maxParticles=32,
                                     lifetime=[0.35, 0.6], speed=[2.5, 5.0], size=[0.6, 1.0], endSize=2.2,
                                     color=[1, 0.62, 0.15, 1], endColor=[0.55, 0.2, 0.1, 0], drag=3.5,
                                     shape="sphere", radius=0.3, blend="additive")]),
        obj("Smoke", comps=[particles(duration=0.2, bursts=[{"time": 0.05, "count": 10}], maxParticles=16,
                                      lifetime=[0.6, 0.9], speed=[1.0, 2.2], size=[0.8, 1.2], endSize=2.0,
                                      color=[0.35, 0.33, 0.35, 0.8], endColor=[0.5, 0.5, 0.5, 0], drag=2.0,
                                      gravity=-1.5, shape="hemisphere", radius=0.4)]),
        obj("Debris", comps=[particles(material="Materials/Wood", duration=0.05, bursts=[{"time": 0, "count": 10}],
                                       maxParticles=12, lifetime=[0.6, 0.9], speed=[4, 7], size=[0.12, 0.22],
                                       color=[1, 1, 1, 1], endColor=[1, 1, 1, 1], gravity=14, shape="hemisphere",
                                       spin=[-360, 360], mesh="box")]),
    ]))


def body_slam():
    # The boss's smash: a ring of dust running out over the floor. The game turns the
    # object by (-90, 0, 0), so its forward points up; a wide cone then sprays nearly
    # flat all round. Scaled 2.4 to 4 by the game.
    return prefab(obj("CartoonyBodySlam(Clone)", children=[
        obj("Ring", comps=[particles(duration=0.06, bursts=[{"time": 0, "count": 28}], maxParticles=40,
                                     lifetime=[0.35, 0.5], speed=[3.0, 4.0], size=[0.25, 0.4], endSize=2.2,
                                     color=[0.95, 0.88, 0.7, 0.95], endColor=[0.9, 0.85, 0.75, 0], drag=3.0,
                                     shape="cone", angle=86, radius=0.3)]),
        obj("Chips", comps=[particles(material="Materials/Stone", duration=0.05, bursts=[{"time": 0, "count": 8}],
                                      maxParticles=10, lifetime=[0.4, 0.55], speed=[2.0, 3.5], size=[0.08, 0.14],
                                      color=[1, 1, 1, 1], endColor=[1, 1, 1, 1], gravity=12, shape="cone", angle=40,
                                      spin=[-300, 300], mesh="box")]),
    ]))


def ink_splash(name, rgb):
    # Turned by the game to look along the blow; the splash flies forward and drops.
    r, g, b = rgb
    return prefab(obj(name, children=[
        obj("Splash", comps=[particles(duration=0.08, bursts=[{"time": 0, "count": 14}], maxParticles=20,
                                       lifetime=[0.35, 0.6], speed=[2.0, 4.0], size=[0.12, 0.26], endSize=0.6,
                                       color=[r, g, b, 1], endColor=[r * 0.7, g * 0.7, b * 0.7, 0], gravity=9,
                                       shape="cone", angle=35)]),
        obj("Blot", comps=[particles(duration=0.05, bursts=[{"time": 0, "count": 3}], maxParticles=4,
                                     lifetime=[0.25, 0.35], speed=[0.2, 0.5], size=[0.4, 0.6], endSize=1.4,
                                     color=[r, g, b, 0.9], endColor=[r, g, b, 0], shape="point")]),
    ]))


def gift_box():
    # A robbed house or a picked-up coin: gold sparkles and a small fountain of coins.
    return prefab(obj("Fx_GiftBox", children=[
        obj("Sparkle", comps=[particles(duration=0.3, rate=40, bursts=[{"time": 0, "count": 12}], maxParticles=40,
                                        lifetime=[0.3, 0.6], speed=[1.0, 2.5], size=[0.12, 0.22], endSize=0.2,
                                        color=[1, 0.9, 0.35, 1], endColor=[1, 0.75, 0.1, 0], shape="sphere",
                                        radius=0.2, blend="additive")]),
        # Cones emit along forward: turned to spray upward.
        obj("Coins", rot=(-90, 0, 0), comps=[particles(material="Materials/Coin", duration=0.05, bursts=[{"time": 0, "count": 6}],
                                      maxParticles=8, lifetime=[0.55, 0.75], speed=[3.0, 4.2], size=[0.16, 0.22],
                                      color=[1, 1, 1, 1], endColor=[1, 1, 1, 0.6], gravity=11, shape="cone",
                                      angle=25, spin=[-400, 400], mesh="cylinder")]),
    ]))


EFFECTS = {
    "SmokeClouds": smoke_clouds,
    "Fx_Exploresion": explosion,
    "CartoonyBodySlam(Clone)": body_slam,
    "Blood-Red": lambda: ink_splash("Blood-Red", (0.86, 0.1, 0.12)),
    "Blood-blud": lambda: ink_splash("Blood-blud", (0.12, 0.3, 0.95)),
    "Fx_GiftBox": gift_box,
}

# How long each effect shows, for the content check: the longest particle life plus
# the latest emission, in seconds.
def visible_time(template):
    longest = 0.0
    for child in template.get("children", []):
        for c in child.get("components", []):
            if c["type"] != "ParticleEffect":
                continue
            last_emit = max([b["time"] for b in c.get("bursts", [])] + [c.get("duration", 1) if c.get("rate") else 0])
            longest = max(longest, last_emit + c["lifetime"][1])
    return longest


def write(out):
    for name, make in EFFECTS.items():
        out.json("Prefab/%s.json" % name, make())
