"""Window layouts ("ui/Win_" + window class), the mask and close-area parts and the
UI root with its four layer canvases.

Layouts are authored for the 1080 x 1920 reference canvas (portrait). Each window
root stretches over its canvas and carries its window class, its WindowInfo and a
canvas group; the control paths the window classes look up are given as named
children. Game component types (window classes, WindowInfo, UIRootTwoD) are written
by their class names; enumerations by their member names.
"""
from .model import comp, obj, prefab

WHITE = [1, 1, 1, 1]
INK = [0.06, 0.08, 0.18, 1]
ARMY = [0.16, 0.42, 1.0, 1]
ENEMY = [0.93, 0.22, 0.16, 1]
GOLD = [1.0, 0.78, 0.15, 1]
GREEN = [0.2, 0.74, 0.34, 1]
ORANGE = [1.0, 0.55, 0.15, 1]
NAVY = [0.1, 0.16, 0.42, 1]
PAPER = [0.99, 0.97, 0.91, 1]


def rect(anchor=(0.5, 0.5), size=(100, 100), pos=(0, 0), pivot=None, anchor_max=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
         "pivot": list(pivot or (0.5, 0.5)), "sizeDelta": list(size)}
    if any(pos):
        r["anchoredPosition"] = list(pos)
    return r


def stretch(margins=(0, 0, 0, 0)):
    """Fills the parent, inset by (left, bottom, right, top)."""
    l, b, r, t = margins
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "sizeDelta": [-(l + r), -(b + t)], "anchoredPosition": [(l - r) / 2, (b - t) / 2]}


def node(name, rt, comps=(), children=(), active=None):
    return obj(name, layer="UI", active=active, comps=[rt] + list(comps), children=list(children) or None)


def image(sprite=None, color=WHITE, raycast=None, **extra):
    c = comp("Image", sprite=sprite and "Atlas/UI/" + sprite, color=list(color), raycastTarget=raycast)
    c.update(extra)
    return c


def text(s, size, color=WHITE, align=None, outline=True, outline_color=None):
    return comp("Text", text=s, fontSize=size, color=list(color), alignment=align, outline=outline or None,
                outlineColor=outline_color or (INK if outline else None), raycastTarget=False)


def label(name, s, size, rt=None, color=WHITE, align=None, outline=True):
    return node(name, rt or stretch(), [text(s, size, color, align, outline)])


def button(name, rt, caption, color, caption_size=80, icon=None, caption_name=None, sprite="button"):
    children = []
    if icon:
        children.append(node("icon", rect((0, 0.5), (110, 110), (90, 6)), [image(icon, raycast=False)]))
    children.append(label(caption_name or "txt" + name[3:], caption, caption_size,
                          stretch((150 if icon else 20, 14, 20, 0))))
    return node(name, rt, [image(sprite, color), comp("Button", pressedScale=0.94)], children)


def window_root(cls, info, children):
    return prefab(obj("Win_" + cls, layer="UI", comps=[
        stretch(), comp(cls), dict(comp("WindowInfo"), **info), comp("CanvasGroup"),
    ], children=children))


def info(window_type="Normal", open_anim="None", close_anim="None", anim_time=0.3, close_on_empty=False,
         mask=False, group=0, default_pos=(0, 0, 0), open_pos=(0, 0, 0)):
    return {"windowType": window_type, "openAnimType": open_anim, "closeAnimType": close_anim,
            "animTime": anim_time, "closeOnEmpty": close_on_empty, "mask": mask, "defaultPos": list(default_pos),
            "openPos": list(open_pos), "group": group}


def counter(name, text_name, sprite, color, icon, anchor, pivot, pos, value="0"):
    return node(name, rect(anchor, (340 if sprite == "pill_gold" else 320, 112), pos, pivot), [image(sprite, color)], [
        node("icon", rect((0, 0.5), (100, 100), (58, 0)), [image(icon, raycast=False)]),
        label(text_name, value, 64, stretch((112, 0, 16, 0)), align="middleCenter"),
    ])


# The hand's pivot sits 173 reference units under its fingertip: the guide moves the
# pivot between two fixed points of the UI camera's view, and the fingertip then runs
# from the first-play layout's first start point toward its second, as the level-1
# camera shows them.
HAND_SIZE = (220, 258)
HAND_PIVOT = (0.4, 1 - 173 / 258)


def battle_window():
    return window_root("BattleWindow", info(open_anim="Alpha", anim_time=0.25, group=1), [
        counter("imgSoldier", "txtSoldierCount", "pill", ARMY, "icon_soldier", (0, 1), (0, 1), (32, -56)),
        counter("imgEnemy", "txtEnemyCount", "pill", ENEMY, "icon_enemy", (1, 1), (1, 1), (-32, -56)),
        counter("fraction", "txtGold", "pill_gold", GOLD, "icon_coin", (0.5, 1), (0.5, 1), (0, -56)),
        # The king's health: the filled image itself is the bar the game fills; a frame
        # and the crown sit over it.
        # At the very bottom, under the king.
        node("imgKingHP", rect((0.5, 0), (620, 56), (30, 34), (0.5, 0)),
             [image("hp_fill", [1.0, 0.36, 0.4, 1], raycast=False, imageType="filled", fillOrigin="left",
                    fillAmount=1.0)],
             [node("frame", stretch(), [image("hp_frame", INK, raycast=False)]),
              node("icon", rect((0, 0.5), (110, 110), (-40, 12)), [image("icon_crown", raycast=False)])]),
        node("hand", rect((0.5, 0.5), HAND_SIZE, (0, 0), HAND_PIVOT), [image("hand", raycast=False)], active=False),
    ])


def main_window():
    return window_root("MainWindow", info(open_anim="Alpha", close_anim="Alpha", anim_time=0.25, group=1), [
        node("Shade", rect((0.5, 1), (1080, 520), (0, 0), (0.5, 1), anchor_max=None),
             [image(None, [0.04, 0.07, 0.2, 0.5], raycast=False)]),
        label("Title", "INK LEGION", 150, rect((0.5, 1), (1040, 190), (0, -130), (0.5, 1)), color=[1, 0.9, 0.3, 1]),
        label("Subtitle", "Draw your army. Save the king!", 54, rect((0.5, 1), (1040, 90), (0, -320), (0.5, 1))),
        node("Root", stretch(), children=[
            button("btnStart", rect((0.5, 0), (560, 192), (0, 250), (0.5, 0)), "START", GREEN, 88,
                   icon="icon_pencil"),
            # Under the subtitle, on the shade: the bottom of the screen holds the king.
            # The start points appear only once the battle has begun.
            label("Hint", "Tap START, then draw on the paper", 44,
                  rect((0.5, 1), (1040, 80), (0, -410), (0.5, 1))),
        ]),
    ])


def game_over_window():
    def view(name, caption, caption_color, icon, btn, btn_caption, btn_color, with_gold):
        children = [label("txtLabel", caption, 64, rect((0.5, 1), (820, 110), (0, -70), (0.5, 1)), color=caption_color),
                    node("icon", rect((0.5, 0.5), (220, 220), (0, 150)), [image(icon, raycast=False)])]
        if with_gold:
            children.append(counter("fraction", "txtGold", "pill_gold", GOLD, "icon_coin", (0.5, 0.5), (0.5, 0.5),
                                    (0, -40)))
        children.append(button(btn, rect((0.5, 0), (560, 192), (0, 70), (0.5, 0)), btn_caption, btn_color, 76))
        return node(name, rect((0.5, 0.5), (900, 860), (0, -80)), [image("panel", PAPER)], children)

    return window_root("GameOverWindow", info("Modal", "ScaleAndAlpha", "Alpha", 0.3, mask=True, group=1), [
        node("Root", stretch(), children=[
            node("title", rect((0.5, 0.5), (960, 220), (0, 520)), [image("banner", NAVY)], [
                label("txtTitle", "YOU WIN!", 110, stretch((20, 10, 20, 10)), color=[1, 0.9, 0.3, 1])]),
            view("View_WinView", "GOLD EARNED", INK, "icon_crown", "btnNext", "NEXT LEVEL", GREEN, True),
            view("View_LoseView", "THE BATTLE IS LOST", [0.75, 0.1, 0.1, 1], "icon_enemy", "btnReplay", "REPLAY",
                 ORANGE, False),
        ]),
    ])


def loading_window():
    return window_root("LoadingWindow", info(close_anim="Alpha", anim_time=0.3, group=1), [
        node("Background", stretch(), [image(None, PAPER)]),
        label("Title", "INK LEGION", 150, rect((0.5, 0.5), (1040, 200), (0, 260)), color=[0.1, 0.22, 0.82, 1]),
        node("icon", rect((0.5, 0.5), (200, 200), (0, 20)), [image("icon_pencil", raycast=False)]),
        label("txtLoading", "Loading...", 56, rect((0.5, 0.5), (800, 90), (0, -180)), color=INK, outline=False),
    ])


def popup(cls, title, rows, group=0):
    children = [label("txtTitle", title, 84, rect((0.5, 1), (800, 130), (0, -40), (0.5, 1)), color=NAVY,
                      outline=False)]
    for i, r in enumerate(rows):
        children.append(label("txtRow%d" % (i + 1), r, 56, rect((0.5, 1), (800, 90), (0, -220 - 110 * i), (0.5, 1)),
                              color=INK, outline=False))
    children.append(label("txtHint", "Tap outside to close", 40, rect((0.5, 0), (800, 70), (0, 40), (0.5, 0)),
                          color=[0.35, 0.38, 0.5, 1], outline=False))
    return window_root(cls, info("Modal", "ScaleAndAlpha", "ScaleAndAlpha", 0.25, close_on_empty=True, mask=True,
                                 group=group), [
        node("Panel", rect((0.5, 0.5), (900, 600)), [image("panel_wide", PAPER)], children)])


def close_button(panel_size):
    # Just beyond the top-right corner of the panel centred on the screen.
    w, h = panel_size
    return node("btnClose", rect((0.5, 0.5), (120, 120), (w / 2 + 10, h / 2 + 10), (1, 1)),
                [image("button_small", ENEMY), comp("Button", pressedScale=0.9)],
                [label("txtClose", "X", 64, stretch((0, 8, 0, 0)))])


def hint(s, bottom):
    return label("txtHint", s, 36, rect((0.5, 0), (860, 60), (0, bottom), (0.5, 0)), color=[0.35, 0.38, 0.5, 1],
                 outline=False)


SHOP_PANEL = (960, 1400)
SIGN_PANEL = (960, 900)


def shop_window():
    # A card is 270 x 340; the window lays the copies out three to a row with the
    # template's left offset (30) as the gap, the first row where the template is.
    item = node("item", rect((0, 1), (270, 340), (30, -20), (0, 1)), [image("card", WHITE), comp("Button", pressedScale=0.96)], [
        node("imgIcon", rect((0.5, 1), (170, 170), (0, -22), (0.5, 1)), [image("icon_soldier", raycast=False)]),
        label("txtDesc", "", 32, rect((0.5, 0), (256, 56), (0, 84), (0.5, 0)), color=INK, outline=False),
        label("txtProgress", "", 34, rect((0.5, 0), (256, 52), (0, 26), (0.5, 0)), color=INK, outline=False),
        node("imgLock", rect((1, 1), (64, 64), (-12, -12), (1, 1)), [image("icon_lock", raycast=False)]),
        node("imgInUse", rect((1, 1), (68, 68), (-10, -10), (1, 1)), [image("icon_check", raycast=False)],
             active=False),
    ], active=False)
    # "btnClose" and "Panel/items" are looked up from the window root.
    return window_root("ShopWindow", info("Modal", "ScaleAndAlpha", "ScaleAndAlpha", 0.25, mask=True, group=2), [
        node("Panel", rect((0.5, 0.5), SHOP_PANEL), [image("panel", PAPER)], [
            label("txtTitle", "SHOP", 84, rect((0.5, 1), (800, 130), (0, -30), (0.5, 1)), color=NAVY, outline=False),
            node("items", rect((0.5, 1), (900, 1100), (0, -160), (0.5, 1)), children=[item]),
            hint("Tap an ink to use it, a locked one to unlock it", 36),
        ]),
        close_button(SHOP_PANEL),
    ])


def sign_window():
    # A day is 200 x 300, four to a row with a gap of 20.
    day = node("dayPrefab", rect((0, 1), (200, 300), (20, -10), (0, 1)), [image("card", WHITE)], [
        label("txtDay", "Day 1", 40, rect((0.5, 1), (190, 60), (0, -14), (0.5, 1)), color=NAVY, outline=False),
        node("icon", rect((0.5, 0.5), (100, 100), (0, 32)), [image("icon_coin", raycast=False)]),
        label("txtReward", "0", 42, rect((0.5, 0), (190, 54), (0, 82), (0.5, 0)), color=INK, outline=False),
        node("imgGet", rect((0.5, 0.5), (110, 110), (0, 32)), [image("icon_check", raycast=False)], active=False),
        node("btnCanGet", rect((0.5, 0), (170, 64), (0, 14), (0.5, 0)),
             [image("button_small", GREEN), comp("Button", pressedScale=0.92)],
             [label("txtGet", "GET", 40, stretch((0, 6, 0, 0)))], active=False),
        node("btnLock", rect((0.5, 0), (170, 64), (0, 14), (0.5, 0)),
             [image("button_small", [0.6, 0.62, 0.7, 1]), comp("Button")],
             [node("icon", rect((0.5, 0.5), (52, 52), (0, 4)), [image("icon_lock", raycast=False)])], active=False),
    ], active=False)
    # "btnClose" and "panelDay" are looked up from the window root; the panel
    # behind them is only a picture.
    return window_root("SignWindow", info("Modal", "ScaleAndAlpha", "ScaleAndAlpha", 0.25, mask=True, group=2), [
        node("Panel", rect((0.5, 0.5), SIGN_PANEL), [image("panel", PAPER)], [
            label("txtTitle", "DAILY REWARD", 76, rect((0.5, 1), (800, 130), (0, -30), (0.5, 1)), color=NAVY,
                  outline=False),
            hint("One reward a day: come back tomorrow", 30),
        ]),
        node("panelDay", rect((0.5, 0.5), (900, 640), (0, -40)), children=[day]),
        close_button(SIGN_PANEL),
    ])


WINDOWS = {
    "LoadingWindow": loading_window,
    "MainWindow": main_window,
    "BattleWindow": battle_window,
    "GameOverWindow": game_over_window,
    "SettingWindow": lambda: popup("SettingWindow", "SETTINGS", ["Music: on", "Vibration: on"]),
    "PauseWindow": lambda: popup("PauseWindow", "PAUSED", ["The battle waits for you."]),
    "ShopWindow": shop_window,
    "SignWindow": sign_window,
}


def window_mask():
    # Dims what lies under a masked window; also takes the presses meant for it.
    return prefab(node("WindowMask", stretch(), [image(None, [0.02, 0.03, 0.08, 0.62])]))


def window_close():
    # An invisible full-window button under a window's content: a tap beside the
    # content closes the window.
    return prefab(node("WindowClose", stretch(), [image(None, [0, 0, 0, 0]), comp("Button", pressedColor=WHITE)]))


def ui_root():
    """The user-interface root of the first scene: UIRootTwoD with its four layer
    canvases, drawn Normal < Modal < Tips < System."""
    canvases = []
    for name, layer in (("NormalCanvas", "normal"), ("ModalCanvas", "modal"), ("TipCanvas", "tips"),
                        ("SystemCanvas", "system")):
        canvases.append(obj(name, layer="UI", comps=[
            {"type": "RectTransform"}, comp("Canvas", layer=layer),
            comp("CanvasScaler", referenceResolution=[1080, 1920], matchWidthOrHeight=0.0,
                 screenMatchMode="expand")]))
    return prefab(obj("UIRoot", layer="UI", comps=[
        comp("UIRootTwoD", normalCanvas="NormalCanvas", modalCanvas="ModalCanvas", tipCanvas="TipCanvas",
             systemCanvas="SystemCanvas"),
    ], children=canvases))


def write(out):
    for cls, make in WINDOWS.items():
        out.json("ui/Win_%s.json" % cls, make())
    out.json("ui/Prefab/WindowMask.json", window_mask())
    out.json("ui/Prefab/WindowClose.json", window_close())
    out.json("ui/Prefab/UIRoot.json", ui_root())
