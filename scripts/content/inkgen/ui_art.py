"""User-interface pictures ("Atlas/UI/..."): drawn white or in greys where the Image
tints them, at half the reference size of the element that shows them, so corners
keep their shape (the sprites carry no nine-slice border)."""
import math

from . import textures as tx

SPRITES = {}


def sprite(name):
    def register(fn):
        SPRITES["Atlas/UI/%s.png" % name] = fn
        return fn
    return register


def panel(w, h, radius, lip=0, outline=0):
    """A rounded rectangle, white with an optional darker bottom lip (buttons) and an
    optional dark outline."""
    c = tx.Canvas(w, h)
    r = min(radius, h / 2, w / 2)
    if outline:
        c.fill(tx.rounded_box(w / 2, h / 2, w / 2 - 0.5, h / 2 - 0.5, r), (0.1, 0.12, 0.2, 0.9))
    inset = outline
    if lip:
        c.fill(tx.rounded_box(w / 2, h / 2, w / 2 - 0.5 - inset, h / 2 - 0.5 - inset, r - inset), (0.72, 0.72, 0.72, 1))
        c.fill(tx.rounded_box(w / 2, h / 2 - lip / 2, w / 2 - 0.5 - inset, h / 2 - lip / 2 - 0.5 - inset, r - inset),
               (1, 1, 1, 1))
    else:
        c.fill(tx.rounded_box(w / 2, h / 2, w / 2 - 0.5 - inset, h / 2 - 0.5 - inset, r - inset), (1, 1, 1, 1))
    return c.encode()


def frame(w, h, radius, width):
    c = tx.Canvas(w, h)
    outer = tx.rounded_box(w / 2, h / 2, w / 2 - 0.5, h / 2 - 0.5, radius)
    inner = tx.rounded_box(w / 2, h / 2, w / 2 - 0.5 - width, h / 2 - 0.5 - width, max(1, radius - width))
    c.fill(lambda x, y: max(outer(x, y), -inner(x, y)), (1, 1, 1, 1))
    return c.encode()


# Sizes are half the reference size the windows use (see windows.py).
sprite("pill")(lambda: panel(160, 56, 28, outline=3))           # 320 x 112 counters
sprite("pill_gold")(lambda: panel(170, 56, 28, outline=3))      # 340 x 112 gold
sprite("button")(lambda: panel(280, 96, 40, lip=10, outline=3))  # 560 x 192 big buttons
sprite("button_small")(lambda: panel(120, 60, 24, lip=6, outline=3))
sprite("panel")(lambda: panel(450, 520, 40, outline=4))        # 900 x 1040 popups
sprite("panel_wide")(lambda: panel(450, 300, 36, outline=4))   # 900 x 600
sprite("card")(lambda: panel(200, 220, 24, outline=3))         # shop items, days
sprite("hp_frame")(lambda: frame(310, 30, 14, 4))              # 620 x 60 health bar frame
sprite("hp_fill")(lambda: panel(310, 30, 14))
sprite("banner")(lambda: panel(480, 110, 30, outline=4))       # 960 x 220 titles


@sprite("hand")
def hand():
    # A pointing hand, fingertip at the top (x 40% of the width, 3% from the top):
    # the window's hand pivot sits below the tip by the same offset on every screen.
    w, h = 128, 150
    c = tx.Canvas(w, h)
    ink = (0.12, 0.14, 0.22, 1)
    skin = (1.0, 0.87, 0.74, 1)
    finger = tx.capsule(51, 14, 51, 70, 12)
    palm = tx.rounded_box(66, 104, 34, 30, 16)
    thumb = tx.capsule(36, 104, 22, 84, 10)
    knuckles = [tx.capsule(66 + 14 * i, 78, 66 + 14 * i, 96, 10) for i in range(3)]
    cuff = tx.rounded_box(70, 140, 30, 9, 4)
    shape = tx.union(finger, palm, thumb, *knuckles)
    c.fill(tx.grow(shape, 4), ink)
    c.fill(shape, skin)
    c.fill(tx.grow(cuff, 3), ink)
    c.fill(cuff, (0.2, 0.45, 1.0, 1))
    c.fill(tx.capsule(45, 24, 48, 36, 3), (1, 1, 1, 0.6))  # shine on the finger
    return c.encode()


@sprite("icon_soldier")
def icon_soldier():
    c = tx.Canvas(64, 64)
    ink = (0.08, 0.1, 0.2, 1)
    helmet = tx.circle(32, 30, 20)
    crest = tx.rounded_box(32, 10, 5, 10, 4)
    c.fill(tx.grow(tx.union(helmet, crest), 3), ink)
    c.fill(crest, (1.0, 0.86, 0.2, 1))
    c.fill(helmet, (0.16, 0.42, 1.0, 1))
    c.fill(tx.rounded_box(32, 36, 14, 9, 6), (1.0, 0.84, 0.68, 1))
    c.fill(tx.circle(26, 36, 2.6), ink)
    c.fill(tx.circle(38, 36, 2.6), ink)
    c.fill(tx.grow(tx.rounded_box(32, 56, 16, 7, 5), 2), ink)
    c.fill(tx.rounded_box(32, 56, 16, 7, 5), (0.16, 0.42, 1.0, 1))
    return c.encode()


@sprite("icon_enemy")
def icon_enemy():
    c = tx.Canvas(64, 64)
    ink = (0.08, 0.1, 0.2, 1)
    horn_l = tx.polygon([(8, 6), (20, 22), (13, 27)])
    horn_r = tx.polygon([(56, 6), (44, 22), (51, 27)])
    head = tx.circle(32, 34, 20)
    c.fill(tx.grow(tx.union(horn_l, horn_r, head), 3), ink)
    c.fill(tx.union(horn_l, horn_r), (0.96, 0.92, 0.8, 1))
    c.fill(head, (0.93, 0.22, 0.16, 1))
    c.fill(tx.rounded_box(32, 40, 14, 9, 6), (0.62, 0.76, 0.46, 1))
    c.fill(tx.polygon([(21, 35), (30, 38), (29, 40), (21, 38)]), ink)
    c.fill(tx.polygon([(43, 35), (34, 38), (35, 40), (43, 38)]), ink)
    return c.encode()


@sprite("icon_coin")
def icon_coin():
    c = tx.Canvas(64, 64)
    c.fill(tx.circle(32, 32, 28), (0.55, 0.33, 0.02, 1))
    c.fill(tx.circle(32, 31, 25), (1.0, 0.8, 0.12, 1))
    c.fill(tx.ring(32, 31, 18, 3), (0.85, 0.55, 0.05, 1))
    star = [(32 + (13 if i % 2 == 0 else 5.5) * math.sin(math.pi * i / 5),
             31 - (13 if i % 2 == 0 else 5.5) * math.cos(math.pi * i / 5)) for i in range(10)]
    c.fill(tx.polygon(star), (1.0, 0.95, 0.6, 1))
    return c.encode()


@sprite("icon_crown")
def icon_crown():
    c = tx.Canvas(64, 64)
    ink = (0.3, 0.18, 0.02, 1)
    crown = tx.polygon([(6, 50), (6, 18), (20, 32), (32, 10), (44, 32), (58, 18), (58, 50)])
    c.fill(tx.grow(crown, 3), ink)
    c.fill(crown, (1.0, 0.8, 0.12, 1))
    c.fill(tx.circle(32, 40, 5), (0.2, 0.85, 1.0, 1))
    return c.encode()


@sprite("icon_lock")
def icon_lock():
    c = tx.Canvas(64, 64)
    c.fill(tx.ring(32, 26, 12, 6), (0.3, 0.3, 0.35, 1))
    c.fill(tx.rounded_box(32, 42, 18, 14, 4), (0.3, 0.3, 0.35, 1))
    c.fill(tx.circle(32, 41, 4), (0.85, 0.85, 0.9, 1))
    return c.encode()


@sprite("icon_check")
def icon_check():
    c = tx.Canvas(64, 64)
    c.fill(tx.circle(32, 32, 28), (0.18, 0.72, 0.34, 1))
    c.fill(tx.union(tx.capsule(18, 33, 28, 43, 5), tx.capsule(28, 43, 46, 22, 5)), (1, 1, 1, 1))
    return c.encode()


@sprite("icon_pencil")
def icon_pencil():
    # The start button's icon: the pencil the army is drawn with.
    c = tx.Canvas(64, 64)
    ink = (0.08, 0.1, 0.2, 1)
    body = tx.polygon([(14, 42), (44, 12), (52, 20), (22, 50)])
    tip = tx.polygon([(14, 42), (22, 50), (8, 56)])
    c.fill(tx.grow(tx.union(body, tip), 2.5), ink)
    c.fill(body, (1.0, 0.8, 0.2, 1))
    c.fill(tx.polygon([(40, 16), (44, 12), (52, 20), (48, 24)]), (0.95, 0.5, 0.55, 1))
    c.fill(tip, (0.98, 0.88, 0.7, 1))
    c.fill(tx.polygon([(8, 56), (11, 48), (16, 53)]), ink)
    return c.encode()


def write(out):
    for path, make in SPRITES.items():
        out.binary(path, make())
