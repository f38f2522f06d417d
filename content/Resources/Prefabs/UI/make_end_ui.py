#!/usr/bin/env python3
"""The battle's panels (720 x 1280 reference units): the "VS" panel as the fight begins, the
end-of-battle panel, the pause panel and the settings panel. make_battle_ui.py places them all on the battle screen and make_menu_ui.py
places the settings panel on the town's menu canvas; run those after changing anything here.
"""

FONT = "Quicksand-Bold"
NUM = "DejaVuSans-Bold"
UI = "UI/UiAtlas:"
CREAM = "FFF3D6"
GOLD = "FFC83D"
WOOD_DARK = "3E2614"


def rt(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def fill():
    return rt((0, 0), (1, 1), (0, 0), (0, 0))


def image(sprite=None, color="FFFFFF", ray=False, sliced=False):
    d = {"type": "Image", "color": color, "raycastTarget": ray}
    if sprite:
        d["sprite"] = UI + sprite
    if sliced:
        d["imageType"] = 1
    return d


def text(t, size, color="FFFFFF", font=FONT):
    return {"type": "Text", "text": t, "fontSize": size, "alignment": 4, "color": color, "font": font, "raycastTarget": False}


def outline(color=WOOD_DARK, d=3):
    return {"type": "Outline", "effectColor": color, "effectDistance": [d, -d]}


def node(name, comps, children=None, active=None):
    n = {"name": name, "components": comps}
    if children:
        n["children"] = children
    if active is not None:
        n["active"] = active
    return n


def label(name, t, size, rect, color="FFFFFF", stroke=WOOD_DARK, font=FONT):
    return node(name, [rect, text(t, size, color, font), outline(stroke, 3)])


def button(name, rect, face, caption, size=44, icon=None):
    kids = []
    if icon:
        kids.append(node("Icon", [rt((0, 0.5), (0, 0.5), (56, 4), (60, 60)), image(icon)]))
    stroke = {"btn_green": "1B3D12", "btn_blue": "102A5A", "btn_orange": "5A2E00", "btn_red": "5A1010"}.get(face, WOOD_DARK)
    kids.append(label("Label", caption, size, rt((0, 0), (1, 1), (28 if icon else 0, 4), (-40, 0)), "FFFFFF", stroke))
    return node(name, [rect, image(face, ray=True), {"type": "Button", "pressedSprite": UI + face + "_pressed"}], kids)


def dim():
    # Darkens the game behind the panel and swallows its touches.
    return node("Dim", [fill(), image(None, "000000A8", ray=True)])


def box(name, size, title, children, pos=(0, 0)):
    return node(name, [rt(pos=pos, size=size)], [
        node("Shadow", [rt((0, 0), (1, 1), (0, -14), (0, 0)), image("panel_shadow", "000000", sliced=True)]),
        node("Face", [fill(), image("panel", CREAM, ray=True, sliced=True)]),
        # The title keeps to the ribbon's flat middle: a long one is drawn smaller there instead of
        # running onto the tails and under a close button in the box's corner.
        node("Ribbon", [rt((0.5, 1), (0.5, 1), (0, 0), (520, 110)), image("ribbon")], [
            label("Title", title, 50, rt((0, 0), (1, 1), (0, 10), (-120, -20)))]),
    ] + children)


def coin_counter(name, rect, value_name):
    # Opaque: it lies exactly over the top bar's own counter, which must not show through.
    return node(name, [rect, image("pill", "2A1C10")], [
        node("Coin", [rt((0, 0.5), (0, 0.5), (30, 0), (56, 56)), image("coin")]),
        label(value_name, "0", 36, rt((0, 0), (1, 1), (24, 0), (-70, 0)), GOLD, "000000", NUM),
    ])


def end_panel(root):
    """root: the path of this panel's object as the layout's references spell it."""
    P = root + "/"
    stars = node("Stars", [rt((0.5, 1), (0.5, 1), (0, -130), (360, 110))], [
        node("Star1", [rt(pos=(-120, -14), size=(96, 96)), image("star")]),
        node("Star2", [rt(pos=(0, 6), size=(120, 120)), image("star")]),
        node("Star3", [rt(pos=(120, -14), size=(96, 96)), image("star")]),
    ])
    lost_stars = node("Stars", [rt((0.5, 1), (0.5, 1), (0, -130), (360, 110))], [
        node("Star1", [rt(pos=(-120, -14), size=(96, 96)), image("star_empty")]),
        node("Star2", [rt(pos=(0, 6), size=(120, 120)), image("star_empty")]),
        node("Star3", [rt(pos=(120, -14), size=(96, 96)), image("star_empty")]),
    ])
    win = node("WinPanel", [fill()], [
        node("Glow", [rt(pos=(0, 330), size=(560, 560)), image("glow", "FFE08A80")]),
        box("Box", (600, 640), "Victory!", [
            stars,
            label("Reward", "Reward", 36, rt((0.5, 1), (0.5, 1), (0, -250), (400, 50)), "8A5A2B", CREAM),
        ], pos=(0, 60)),
    ])
    lose = node("LosePanel", [fill()], [
        box("Box", (600, 640), "Defeat", [
            lost_stars,
            label("Hint", "Merge your units to make them stronger!", 28, rt((0.5, 1), (0.5, 1), (0, -256), (520, 84)), "8A5A2B", CREAM),
        ], pos=(0, 60)),
    ])
    award = node("Award", [rt(pos=(0, 40), size=(320, 90)), image("pill", "6B4226")], [
        node("Coin", [rt((0, 0.5), (0, 0.5), (46, 0), (72, 72)), image("coin")]),
        label("AwardGold", "0", 52, rt((0, 0), (1, 1), (30, 0), (-90, 0)), GOLD, "000000", NUM),
    ])
    # Beside the reward, clear of the title ribbon and the stars.
    unlock = node("UnlockSoldier", [rt(pos=(228, 64), size=(112, 112))], [
        node("Frame", [fill(), image("card", "FFFFFF")]),
        node("SoldierIcon", [rt(size=(90, 90)), image(None, "FFFFFF")]),
        node("SoldierKind", [rt((0, 1), (0, 1), (14, -14), (36, 36)), image(None, "FFFFFF")]),
        label("New", "New unit!", 26, rt((0.5, 0), (0.5, 0), (0, -20), (170, 40)), GOLD),
    ], active=False)
    no_ad = node("NoAd", [rt(pos=(0, -120), size=(520, 70)), image("pill", "000000C0")], [
        label("Text", "No video available", 32, fill(), "FFFFFF", "000000")], active=False)
    panel = node("Panel", [fill()], [
        dim(), win, lose, unlock, award,
        coin_counter("GoldGroup", rt((1, 1), (1, 1), (-122, -66), (210, 74)), "CurGold"),  # exactly over the top bar's gold pill
        button("DoubleBtn", rt(pos=(0, -130), size=(420, 120)), "btn_orange", "Get x2", 50, icon=None),
        button("NextBtn", rt(pos=(0, -340), size=(320, 110)), "btn_green", "Next", 46),
        no_ad,
        node("FlyStart", [rt(pos=(0, 40), size=(10, 10))]),
        node("Coins", [fill(), {"type": "FlyIconAnim", "Count": 10, "ImgClone": P + "Panel/Coins/CoinTpl",
                                "posStart": P + "Panel/FlyStart", "posEnd": P + "Panel/GoldGroup/Coin",
                                "offsetX": 60, "offsetY": 40, "downPosX": 30, "downPosY": 30}], [
            node("CoinTpl", [rt(size=(56, 56)), image("coin")], active=False)]),
    ], active=False)
    ctrl = {"type": "GameEndController", "panel": P + "Panel", "winPanel": P + "Panel/WinPanel", "losePanel": P + "Panel/LosePanel",
            "unlockSoldier": P + "Panel/UnlockSoldier", "noAdAni": P + "Panel/NoAd", "nextBtn": P + "Panel/NextBtn",
            "doubleBtn": P + "Panel/DoubleBtn", "awardGold": P + "Panel/Award/AwardGold", "curGold": P + "Panel/GoldGroup/CurGold",
            "flyIcon": P + "Panel/Coins", "soldierIcon": P + "Panel/UnlockSoldier/SoldierIcon", "soldierKind": P + "Panel/UnlockSoldier/SoldierKind"}
    return node("GameEnd", [fill(), ctrl], [panel])


def vs_panel(root):
    """The two armies face to face for a moment when the battle button is pressed; it takes no touches."""
    P = root + "/"
    def side(name, x, face, count_name, caption):
        return node(name, [rt(pos=(x, 0), size=(250, 200))], [
            node("Face", [fill(), {"type": "Image", "sprite": UI + face, "color": "FFFFFF", "raycastTarget": False, "borderScale": 0.6}]),
            label(count_name, "0", 86, rt((0, 0), (1, 1), (0, 22), (0, -60)), "FFFFFF", WOOD_DARK, NUM),
            label("Caption", caption, 36, rt((0.5, 0), (0.5, 0), (0, 34), (230, 48)), CREAM),
        ])
    panel = node("Panel", [fill()], [
        node("Box", [rt(pos=(0, 40), size=(700, 240))], [
            side("Blue", -200, "btn_blue", "BlueCount", "Your army"),
            side("Red", 200, "btn_red", "RedCount", "Enemies"),
            node("Vs", [rt(size=(150, 150)), text("VS", 72, GOLD, NUM), outline(WOOD_DARK, 5)]),
        ]),
    ], active=False)
    return node("FightVs", [fill(), {"type": "FightVsController", "panel": P + "Panel", "box": P + "Panel/Box",
                                      "redCount": P + "Panel/Box/Red/RedCount", "blueCount": P + "Panel/Box/Blue/BlueCount"}], [panel])


def pause_panel(root):
    P = root + "/"
    inner = box("Box", (560, 520), "Paused", [
        node("Icon", [rt(pos=(0, 90), size=(120, 120)), image("icon_pause", "8A5A2B")]),
        button("ContinueBtn", rt(pos=(0, -60), size=(380, 110)), "btn_green", "Resume", 46),
        button("QuitBtn", rt(pos=(0, -190), size=(380, 100)), "btn_red", "Leave", 40),
    ])
    panel = node("Panel", [fill()], [dim(), inner], active=False)
    return node("GamePause", [fill(), {"type": "GamePauseController", "panel": P + "Panel", "quitBtn": P + "Panel/Box/QuitBtn",
                                       "continueBtn": P + "Panel/Box/ContinueBtn", "box": P + "Panel/Box"}], [panel])


def setting_panel(root):
    P = root + "/"
    def row(name, icon, caption, y):
        return node(name, [rt(pos=(0, y), size=(500, 110))], [
            node("Icon", [rt((0, 0.5), (0, 0.5), (50, 0), (76, 76)), image(icon, "8A5A2B")]),
            label("Label", caption, 38, rt((0, 0.5), (0, 0.5), (210, 0), (220, 60)), "6B4226", CREAM),
            node("OnBtn", [rt((1, 0.5), (1, 0.5), (-70, 0), (130, 70)), image("toggle_on", ray=True),
                           {"type": "Button", "pressedColor": "D0D0D0"}]),
            node("OffBtn", [rt((1, 0.5), (1, 0.5), (-70, 0), (130, 70)), image("toggle_off", ray=True),
                            {"type": "Button", "pressedColor": "D0D0D0"}], active=False),
        ])

    def choice(name, icon, caption, y):
        # A setting of a few values: its button shows the value and steps to the next one.
        return node(name, [rt(pos=(0, y), size=(500, 110))], [
            node("Icon", [rt((0, 0.5), (0, 0.5), (50, 0), (76, 76)), image(icon, "8A5A2B")]),
            label("Label", caption, 34, rt((0, 0.5), (0, 0.5), (168, 0), (150, 90)), "6B4226", CREAM),
            node("ValueBtn", [rt((1, 0.5), (1, 0.5), (-128, 0), (236, 84)), image("btn_blue", ray=True),
                              {"type": "Button", "pressedSprite": UI + "btn_blue_pressed"}], [
                label("Value", "System", 30, rt((0, 0), (1, 1), (0, 3), (-24, -8)), "FFFFFF", "102A5A"),
            ]),
        ])
    inner = box("Box", (580, 800), "Settings", [
        row("Music", "icon_music", "Music", 230),
        row("Sound", "icon_sound", "Sound", 110),
        choice("Language", "icon_language", "Language", -10),
        choice("TextSize", "icon_text", "Text size", -130),
        choice("Effects", "icon_effects", "Effects", -250),
        node("CloseBtn", [rt((1, 1), (1, 1), (-20, -20), (84, 84)), image("btn_red", ray=True),
                          {"type": "Button", "pressedSprite": UI + "btn_red_pressed"}], [
            node("Icon", [rt(size=(48, 48)), image("icon_close")])]),
    ])
    panel = node("Panel", [fill()], [dim(), inner], active=False)
    B = P + "Panel/Box/"
    return node("GameSetting", [fill(), {"type": "GameSettingController", "panel": P + "Panel", "closeBtn": B + "CloseBtn",
                                         "musicOnBtn": B + "Music/OnBtn", "musicOffBtn": B + "Music/OffBtn",
                                         "soundOnBtn": B + "Sound/OnBtn", "soundOffBtn": B + "Sound/OffBtn",
                                         "languageBtn": B + "Language/ValueBtn", "languageText": B + "Language/ValueBtn/Value",
                                         "textSizeBtn": B + "TextSize/ValueBtn", "textSizeText": B + "TextSize/ValueBtn/Value",
                                         "effectsBtn": B + "Effects/ValueBtn", "effectsText": B + "Effects/ValueBtn/Value"}], [panel])
