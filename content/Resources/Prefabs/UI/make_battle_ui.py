#!/usr/bin/env python3
"""Writes the battle screen's layouts (720 x 1280 reference units) as prefab files beside this script.

Run it by hand after changing the layout: python3 content/Resources/Prefabs/UI/make_battle_ui.py
BattleScreen.json is the overlay of every battle scene; CampSoldierCell.json, ShowGold.json,
TipsCanvas.json and GuideCanvas.json are the templates it creates at run time.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_end_ui as end_ui  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BOLD = "DejaVuSans-Bold"

# Palette: warm wood and cream panels, a gold accent, a green go button.
WOOD = "6B4226"
WOOD_DARK = "3E2614"
CREAM = "FFF3D6"
GOLD = "FFC83D"
GREEN = "4CB944"
GREEN_DARK = "2E7D32"
BLUE = "3D7BD9"
RED = "E4473B"
SHADOW = "00000066"
BANNER = 100  # height of the banner advertisement at the screen's foot, canvas units
PORTRAIT_W = 720  # the canvas's width on a 9:16 screen; panels keep it on wider ones
# Rows laid out above the banner drop into its strip while no banner shows.
BANNER_STRIP = {"type": "BannerStrip", "strip": BANNER}


def rt(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def image(color, ray=True, **kw):
    d = {"type": "Image", "color": color, "raycastTarget": ray}
    d.update(kw)
    return d


ATLAS = "UI/UiAtlas:"


def spr(name, sliced=False, ray=False, color="FFFFFF", border=1.0, **kw):
    d = {"type": "Image", "sprite": ATLAS + name, "color": color, "raycastTarget": ray}
    if sliced:  # drawn sliced at run time (a layout cannot name an image's type)
        d["borderScale"] = border
    d.update(kw)
    return d


def text(t, size, color="FFFFFF", align=4, font=BOLD, ray=False):
    return {"type": "Text", "text": t, "fontSize": size, "alignment": align, "color": color, "font": font, "raycastTarget": ray}


def outline(color="000000", d=3):
    return {"type": "Outline", "effectColor": color, "effectDistance": [d, -d]}


def node(name, comps, children=None, active=None, tag=None):
    n = {"name": name, "components": comps}
    if children:
        n["children"] = children
    if active is not None:
        n["active"] = active
    if tag:
        n["tag"] = tag
    return n


def no_wrap(n):
    """One line whatever its length: too long for its box, the text is drawn smaller instead of
    cut in two (a number, a one-word caption)."""
    for c in n["components"]:
        if c.get("type") == "Text":
            c["wrap"] = False
    for ch in n.get("children", []):
        if ch["name"] == "Caption":
            no_wrap(ch)
    return n


def label(name, t, size, rect, color="FFFFFF", align=4, stroke="000000", d=3):
    comps = [rect, text(t, size, color, align)]
    if stroke:
        comps.append(outline(stroke, d))
    return node(name, comps)


def full():
    return rt((0, 0), (1, 1), (0, 0), (0, 0))


def panel_box(name, rect, color, children, border=WOOD_DARK, ray=True, shadow=True):
    """A framed box: a drop shadow, a dark border and the face, children on the face."""
    parts = []
    if shadow:
        parts.append(node("Shadow", [rt((0, 0), (1, 1), (4, -10), (24, 24)), spr("panel_shadow", True, border=0.8)]))
    parts.append(node("Border", [full(), spr("panel", True, ray, border=0.4)]))
    parts.append(node("Face", [rt((0, 0), (1, 1), (0, 0), (-20, -20)), image("00000000", False)], children))
    return node(name, [rect], parts)


BUTTON_SPRITES = {GREEN: "btn_green", BLUE: "btn_blue", RED: "btn_red", "F0A030": "btn_orange", "8A5A34": "btn_grey"}
CAPTION_STROKES = {GREEN: "1E5A12", BLUE: "12306A", RED: "6A1212", "F0A030": "7A4A00", "8A5A34": "3A3A3A"}


def flash(interval=3.0, **kw):
    """The light sweeping across a button or a card every few seconds."""
    d = {"type": "ImageFlashEffect", "material": "Materials/UI/ImageFlash", "interval": interval}
    d.update(kw)
    return d


def button(name, rect, color, caption, size=40, children=None, caption_color="FFFFFF", icon=None, sweep=None):
    if icon:
        kids = [node("Face", [full(), spr(icon)])]
    else:
        kids = [node("Face", [full(), spr(BUTTON_SPRITES.get(color, "btn_grey"), True, border=0.6)])]
    if sweep:
        kids[0]["components"].append(sweep)
    if caption:
        kids.append(label("Caption", caption, size, rt((0, 0), (1, 1), (0, 6), (-12, -12)), caption_color, 4,
                          CAPTION_STROKES.get(color, "000000")))
    kids += children or []
    return node(name, [rect, image("00000000", True), {"type": "Button", "targetGraphic": "./Face"}], kids)


def stars(name, rect, size, count=5, spacing=0):
    return node(name, [rect, {"type": "HorizontalLayoutGroup", "spacing": spacing, "childAlignment": 4}],
                [node(f"Star{i + 1}", [rt(size=(size, size)), spr("star")]) for i in range(count)])


def badge(name, t, rect, size=30):
    return node(name, [rect], [node("Disc", [full(), spr("panel_dark", True, border=0.4, color="7A3DD9")]),
                                label("Text", t, size, full(), GOLD, 4, "2A1060", 2)], active=False)


# ---- the camp cell (template) and the camp panel ----

def camp_cell(name="CampSoldierCell", copy=False):
    comps = [rt(size=(112, 112)), {"type": "CampSoldierCellController", "icon": "./Icon", "headKind": "./HeadKind",
                                     "allStar1_5": "./Stars", "star1_5": [f"./Stars/Star{i}" for i in range(1, 6)],
                                     "star6": "./Star6", "star7": "./Star7", "star8": "./Star8"}]
    if copy:
        comps.append({"type": "CanvasGroup", "blocksRaycasts": False, "alpha": 0.9})
    return node(name, comps, [
        node("Border", [full(), spr("card", True, border=0.45)]),
        node("Icon", [rt((0, 0), (1, 1), (0, 6), (-18, -24)), image(BLUE, True, preserveAspect=True)], tag="CampCell"),
        node("HeadKind", [rt((0, 1), (0, 1), (2, -2), (38, 38), (0, 1)), image("FFFFFF", False)]),
        stars("Stars", rt((0, 0), (1, 0), (0, 14), (0, 26)), 22),
        badge("Star6", "6\u2605", rt((0.5, 0), (0.5, 0), (0, 16), (64, 28)), 20),
        badge("Star7", "7\u2605", rt((0.5, 0), (0.5, 0), (0, 16), (64, 28)), 20),
        badge("Star8", "8\u2605", rt((0.5, 0), (0.5, 0), (0, 16), (64, 28)), 20),
    ])


def camp_panel():
    header = [
        label("Title", "Camp", 42, rt((0, 1), (0, 1), (130, -44), (200, 60)), "FFFFFF", 4, WOOD_DARK),
        button("SortBtn", rt((1, 1), (1, 1), (-400, -42), (170, 64)), BLUE, None, children=[
            label("SortByStar", "By stars", 26, rt((0, 0), (1, 1), (0, 4), (0, 0))),
            label("SortByKind", "By kind", 26, rt((0, 0), (1, 1), (0, 4), (0, 0)))]),
        button("CombineBtn", rt((1, 1), (1, 1), (-220, -42), (170, 64)), GREEN, "Merge all", 26),
        button("CloseBtn", rt((1, 1), (1, 1), (-56, -42), (74, 74)), RED, None, icon="icon_close"),
    ]
    slots = node("Slots", [rt((0.5, 1), (0.5, 1), (0, -86), (640, 470), (0.5, 1)),
                           {"type": "GridLayoutGroup", "cellSize": [112, 112], "cellSpacing": [20, 6], "constraintCount": 5, "childAlignment": 0}],
                 [node(f"Slot{i}", [rt(size=(112, 112)), spr("panel_dark", True, border=0.35, color="FFFFFF40")]) for i in range(20)])
    grid = node("SoldierGrid", [rt((0.5, 1), (0.5, 1), (0, -86), (640, 470), (0.5, 1)),
                                {"type": "GridLayoutGroup", "cellSize": [112, 112], "cellSpacing": [20, 6], "constraintCount": 5,
                                 "childAlignment": 0}])
    # As wide as a portrait screen, in the middle of a wider one.
    return node("CampPanel", [rt((0.5, 0), (0.5, 0), (0, BANNER), (PORTRAIT_W, 560), (0.5, 1)), BANNER_STRIP,
                              {"type": "CampController", "c": "/", "line": "CampPanel/Line", "sortBtn": "CampPanel/Header/SortBtn",
                               "closeBtn": "CampPanel/Header/CloseBtn", "combineBtn": "CampPanel/Header/CombineBtn",
                               "sortByKind": "CampPanel/Header/SortBtn/SortByKind", "sortByStar": "CampPanel/Header/SortBtn/SortByStar",
                               "soldierGrid": "CampPanel/SoldierGrid", "tempCell": "CampPanel/TempCell"}], [
        node("Border", [rt((0, 0), (1, 1), (0, -30), (16, 60)), spr("panel", True, True, border=0.4)]),
        node("Face", [rt((0, 0), (1, 1), (0, 0), (-12, 0)), image("00000000", False)]),
        node("Header", [rt((0, 1), (1, 1), (0, 0), (0, 84), (0.5, 1))], header),
        node("Line", [rt((0, 1), (1, 1), (0, 0), (0, 2), (0.5, 1)), image("00000000", False)]),
        slots,
        grid,
        camp_cell("TempCell", copy=True),
    ])


# ---- the whole overlay ----

def pill(name, rect, children, color=WOOD, active=None):
    return node(name, [rect], [node("Face", [full(), spr("pill", True, border=0.8)])] + children, active=active)


def coin(name, rect):
    return node(name, [rect, spr("coin")])


def top_bar():
    return node("TopBar", [rt((0, 1), (1, 1), (0, 0), (0, 130), (0.5, 1))], [
        button("BackBtn", rt((0, 1), (0, 1), (66, -66), (92, 92)), "8A5A34", None, icon="icon_back"),
        button("PauseBtn", rt((0, 1), (0, 1), (66, -66), (92, 92)), "8A5A34", None, icon="icon_pause"),
        button("SpeedBtn", rt((0, 1), (0, 1), (66, -170), (104, 64)), "8A5A34", "x1", 34),
        pill("StageGroup", rt((0.5, 1), (0.5, 1), (-30, -66), (230, 80)), [
            label("StageNum", "Level 1", 40, full(), CREAM, 4, WOOD_DARK)]),
        # The fight's level title takes the place of the level title, which stays on under it.
        pill("LevelGroup", rt((0.5, 1), (0.5, 1), (-30, -66), (230, 80)), [
            label("CurLevelText", "Level 1", 40, full(), CREAM, 4, WOOD_DARK)], active=False),
        pill("GoldGroup", rt((1, 1), (1, 1), (-122, -66), (210, 74)), [
            coin("Coin", rt((0, 0.5), (0, 0.5), (34, 0), (52, 52))),
            no_wrap(label("CurGoldText", "0", 36, rt((0, 0), (1, 1), (32, 0), (-64, 0)), "FFFFFF", 4, WOOD_DARK))]),
        pill("KillGoldGroup", rt((1, 1), (1, 1), (-122, -66), (210, 74)), [
            coin("Coin", rt((0, 0.5), (0, 0.5), (34, 0), (52, 52))),
            no_wrap(label("TempGoldText", "0", 36, rt((0, 0), (1, 1), (32, 0), (-64, 0)), GOLD, 4, WOOD_DARK))], active=False),
    ])


def banner():
    # Clear of the speed button at the left.
    return node("BattleState", [rt((0.5, 1), (0.5, 1), (0, -180), (470, 96)), {"type": "CanvasGroup", "blocksRaycasts": False},
                                {"type": "Animation", "clips": ["UiAnim/Panels:BattleStateAni"]}], [
        node("Blue", [rt((0, 0), (0.5, 1), (0, 0), (0, 0)), spr("btn_blue", True, border=0.6)], [
            label("Shield", "\u2694", 40, rt((0, 0.5), (0, 0.5), (40, 0), (64, 64)), CREAM, 4, "1A3A70"),
            # Between the shield and the crossed swords in the middle, room for three digits.
            label("KnightNum", "0", 44, rt((0, 0), (1, 1), (12, 0), (-136, 0)), "FFFFFF", 4, "1A3A70")]),
        node("Red", [rt((0.5, 0), (1, 1), (0, 0), (0, 0)), spr("btn_red", True, border=0.6)], [
            label("Skull", "\u2620", 40, rt((1, 0.5), (1, 0.5), (-40, 0), (64, 64)), CREAM, 4, "701A1A"),
            label("EnemyNum", "0", 44, rt((0, 0), (1, 1), (-12, 0), (-136, 0)), "FFFFFF", 4, "701A1A")]),
        node("Vs", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (104, 104)), spr("circle", color="3E2614")], [
            node("Swords", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (76, 76)), spr("icon_swords")])]),
        coin("BattleCoin", rt((0.5, 0), (0.5, 0), (0, -30), (44, 44))),
    ], active=False)


def bottom_bar():
    buy = button("BuyBtn", rt((0.5, 0), (0.5, 0), (0, 104), (272, 160)), "F0A030", None, sweep=flash(3.0, power=0.55), children=[
        label("Caption", "Buy", 44, rt((0, 1), (1, 1), (0, -12), (0, 60), (0.5, 1)), "FFFFFF", 4, "7A4A00"),
        coin("Coin", rt((0.5, 0), (0.5, 0), (-52, 44), (48, 48))),
        # Struck through while the gold does not reach the price (which also turns red).
        node("NoGold", [rt((0.5, 0), (0.5, 0), (-52, 44), (52, 52)), spr("no_gold")], active=False),
        label("BuyCost", "100", 40, rt((0.5, 0), (0.5, 0), (22, 44), (120, 56)), "F2F2F2", 4, "7A4A00"),
        node("Red", [rt((1, 1), (1, 1), (-18, -18), (44, 44))], [
            node("Disc", [full(), spr("badge_red")]),
            label("Mark", "!", 30, full(), "FFFFFF", 4, "6A1212")])])
    camp = button("CampBtn", rt((0, 0), (0, 0), (120, 98), (196, 140)), BLUE, None, children=[
        label("Caption", "Camp", 38, rt((0, 1), (1, 1), (0, -40), (0, 56), (0.5, 1)), "FFFFFF", 4, "1A3A70"),
        label("CampInfo", "0/20", 32, rt((0, 0), (1, 0), (0, 36), (0, 44)), CREAM, 4, "1A3A70")])
    battle = no_wrap(button("BattleBtn", rt((1, 0), (1, 0), (-120, 98), (196, 140)), GREEN, "Battle!", 40,
                            sweep=flash(3.0, power=0.5, offset=0.0, duration=0.9)))
    # Above the banner advertisement's strip (100 units at the screen's foot).
    return node("Bottom", [rt((0, 0), (1, 0), (0, BANNER), (0, 200), (0.5, 0)), BANNER_STRIP], [camp, buy, battle])


def card_panel():
    starrow = node("StarPoint", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (300, 50)), {"type": "HorizontalLayoutGroup", "spacing": 2, "childAlignment": 4}],
                   [node(f"Star{i + 1}", [rt(size=(36, 36)), spr("star")]) for i in range(8)])
    body = panel_box("Card", rt((0.5, 0.5), (0.5, 0.5), (0, 60), (440, 560)), CREAM, [
        node("Ribbon", [rt((0.5, 1), (0.5, 1), (0, 40), (500, 120), (0.5, 1)), spr("ribbon", True, border=0.6)], [
            label("Title", "New soldier!", 42, rt((0, 0), (1, 1), (0, 12), (0, 0)), "FFFFFF", 4, "6A1212")]),
        node("Glow", [rt((0.5, 1), (0.5, 1), (0, -70), (380, 380), (0.5, 1)), spr("glow")]),
        node("IconFrame", [rt((0.5, 1), (0.5, 1), (0, -110), (250, 250), (0.5, 1))], [
            node("ArmyIcon", [rt((0, 0), (1, 1), (0, 0), (-12, -12)), image("FFFFFF", False, preserveAspect=True)])]),
        # The stars under the name, above the button.
        node("Stars", [rt((0.5, 0), (0.5, 0), (0, 78), (300, 50))], [starrow]),
        label("ArmyName", "Swordsman", 40, rt((0, 0), (1, 0), (0, 134), (0, 60)), WOOD_DARK, 4, None),
        button("GetBtn", rt((0.5, 0), (0.5, 0), (0, 0), (240, 96)), GREEN, "Take", 42, sweep=flash(2.0, power=0.5, duration=0.8)),
    ])
    # The card's frame shines now and then.
    body["children"][1]["components"].append(flash(2.5, power=0.45, scale=1.6, duration=1.0))
    return node("ObtainNewArmy", [full(), {"type": "ObtainNewArmyController", "getBtn": "ObtainNewArmy/Card/Face/GetBtn",
                                          "armyIcon": "ObtainNewArmy/Card/Face/IconFrame/ArmyIcon", "armyName": "ObtainNewArmy/Card/Face/ArmyName",
                                          "starPoint": "ObtainNewArmy/Card/Face/Stars/StarPoint", "card": "ObtainNewArmy/Card",
                                          "fxPoint": "ObtainNewArmy/FxPoint"},
                                 {"type": "Animation", "clips": ["UiAnim/Panels:GetCardPanelAni"]}],
                [node("Dim", [full(), image("00000099", True)]),
                 node("FxPoint", [rt((0.5, 0.5), (0.5, 0.5), (0, 60), (10, 10))]), body])


def unlock_card_panel():
    return node("UnlockCard", [full(), {"type": "UnlockCardContrl", "btnGet": "UnlockCard/Bg/Box/Face/BtnGet", "bgGo": "UnlockCard/Bg",
                                       "cardIcon": "UnlockCard/Card/CardIcon", "card": "UnlockCard/Card",
                                       "unitName": "UnlockCard/Bg/Box/Face/UnitName"}], [
        node("Bg", [full()], [node("Dim", [full(), image("00000099", True)]),
                              panel_box("Box", rt((0.5, 0.5), (0.5, 0.5), (0, -40), (460, 300)), CREAM, [
                                  label("Title", "New unit unlocked!", 36, rt((0, 1), (1, 1), (0, -44), (0, 60), (0.5, 1)), GOLD, 4, WOOD_DARK),
                                  label("UnitName", "", 40, rt((0, 1), (1, 1), (0, -112), (0, 56), (0.5, 1)), WOOD_DARK, 4, None),
                                  button("BtnGet", rt((0.5, 0), (0.5, 0), (0, 70), (220, 90)), GREEN, "Collect", 38)])]),
        # The unit's card: a framed picture that shines, and flies to the buy button when collected.
        node("Card", [rt((0.5, 0.5), (0.5, 0.5), (0, 250), (230, 280)), spr("card", True, border=0.45),
                      flash(2.0, power=0.5, scale=1.4, duration=0.8)], [
            node("CardIcon", [rt((0, 0), (1, 1), (0, 0), (-30, -30)), image("FFFFFF", False, preserveAspect=True)])]),
    ])


def unlock_grid_panel():
    return node("UnlockGrid", [full(), {"type": "UIUnlockGrid", "btnGet": "UnlockGrid/Box/Face/BtnGet"}], [
        node("Dim", [full(), image("00000099", True)]),
        panel_box("Box", rt((0.5, 0.5), (0.5, 0.5), (0, 0), (480, 440)), CREAM, [
            label("Title", "A new cell for your army!", 32, rt((0, 1), (1, 1), (0, -56), (-30, 80), (0.5, 1)), WOOD_DARK, 4, None),
            # The grid with the new cell lit, between the title and the button.
            node("Picture", [rt((0.5, 0.5), (0.5, 0.5), (0, -4), (225, 150)), spr("cell")]),
            button("BtnGet", rt((0.5, 0), (0.5, 0), (0, 70), (220, 90)), GREEN, "Great!", 38)])])


def star_info():
    def sign(name, sprite, caption, stroke, width=170, children=None):
        kids = [node("Bg", [full(), spr(sprite, True, border=0.5)])]
        if caption:
            kids.append(label("Text", caption, 30, rt((0, 0), (1, 1), (0, 3), (0, 0)), "FFFFFF", 4, stroke))
        return node(name, [rt((0.5, 0), (0.5, 0), (0, 150), (width, 60))], kids + (children or []))
    inner = node("InfoBg", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (200, 130))], [
        node("Stars", [rt((0.5, 1), (0.5, 1), (0, -10), (200, 40), (0.5, 1)), {"type": "HorizontalLayoutGroup", "childAlignment": 4}],
             [node(f"Star{i + 1}", [rt(size=(34, 34)), spr("star")]) for i in range(5)]),
        badge("Star6", "6\u2605", rt((0.5, 1), (0.5, 1), (0, -30), (80, 36)), 26),
        badge("Star7", "7\u2605", rt((0.5, 1), (0.5, 1), (0, -30), (80, 36)), 26),
        badge("Star8", "8\u2605", rt((0.5, 1), (0.5, 1), (0, -30), (80, 36)), 26),
        sign("MergeSign", "btn_green", "MERGE", "1E5A12"),
        sign("ExchangeSign", "btn_blue", "SWAP", "12306A"),
        sign("RecycleGold", "btn_orange", None, "7A4A00", 180, [
            coin("Coin", rt((0, 0.5), (0, 0.5), (34, 2), (42, 42))),
            label("GoldNumber", "", 32, rt((0, 0), (1, 1), (22, 3), (-50, 0)), "FFFFFF", 4, "7A4A00")]),
    ])
    return node("KnightStarInfo", [full(), {"type": "KnightStarInfoController", "infoBg": "KnightStarInfo/InfoBg",
                                           "stars": [f"KnightStarInfo/InfoBg/Stars/Star{i}" for i in range(1, 6)],
                                           "star1_5": "KnightStarInfo/InfoBg/Stars", "star6": "KnightStarInfo/InfoBg/Star6",
                                           "star7": "KnightStarInfo/InfoBg/Star7", "star8": "KnightStarInfo/InfoBg/Star8",
                                           "mergeSign": "KnightStarInfo/InfoBg/MergeSign", "exchangeSign": "KnightStarInfo/InfoBg/ExchangeSign",
                                           "recycleGold": "KnightStarInfo/InfoBg/RecycleGold",
                                           "goldNumber": "KnightStarInfo/InfoBg/RecycleGold/GoldNumber", "c": "/",
                                           "ceiling": "TopBar"}], [inner])


def recycle_hint():
    # Over the recycle area while a unit is held; it takes no touches, so a drop goes through it.
    return node("RecycleHint", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (400, 60)), {"type": "CanvasGroup", "blocksRaycasts": False}], [
        node("Face", [full(), spr("pill", True, border=0.8, color="3E2614CC")]),
        coin("Coin", rt((0, 0.5), (0, 0.5), (36, 0), (42, 42))),
        label("Text", "Drop here to sell", 28, rt((0, 0), (1, 1), (26, 0), (-64, 0)), CREAM, 4, WOOD_DARK)], active=False)


def battle_screen():
    main = {"type": "MainBattleController", "stageNum": "TopBar/StageGroup/StageNum", "bottom": "Bottom", "recycleHint": "RecycleHint",
            "campBtn": "Bottom/CampBtn", "battleBtn": "Bottom/BattleBtn", "buyBtn": "Bottom/BuyBtn", "pauseBtn": "TopBar/PauseBtn", "speedBtn": "TopBar/SpeedBtn", "speedText": "TopBar/SpeedBtn/Caption",
            "backBtn": "TopBar/BackBtn", "campInfo": "Bottom/CampBtn/CampInfo", "red": "Bottom/BuyBtn/Red", "buyCost": "Bottom/BuyBtn/BuyCost",
            "noGold": "Bottom/BuyBtn/NoGold",
            "tempGoldText": "TopBar/KillGoldGroup/TempGoldText", "curLevelText": "TopBar/LevelGroup/CurLevelText",
            "knightNum": "BattleState/Blue/KnightNum", "enemyNum": "BattleState/Red/EnemyNum", "battleState": "BattleState",
            "battleStateAnim": "BattleState",
            "battleCoin": "BattleState/BattleCoin", "curGoldText": "TopBar/GoldGroup/CurGoldText"}
    children = [recycle_hint(), top_bar(), banner(), bottom_bar(), fix_paths(camp_panel()),
                star_info(), card_panel(), unlock_card_panel(), unlock_grid_panel(),
                end_ui.pause_panel("GamePause"), end_ui.setting_panel("GameSetting"), end_ui.end_panel("GameEnd"),
                end_ui.vs_panel("FightVs")]
    return {"name": "BattleScreen", "layer": "UI",
            "components": [{"type": "Canvas", "sortingOrder": 10}, {"type": "RectTransform"}, main],
            "children": children}


def fix_paths(n):
    return n


def show_gold():
    return node("ShowGold", [full(), {"type": "BattleShowGoldController", "goldNum": "Group/GoldNum", "tweenalpha": "/",
                                      "groupRect": "Group"},
                             {"type": "CanvasGroup", "blocksRaycasts": False},
                             {"type": "TweenCanvasAlpha", "from": 1, "to": 0, "during": 0.3}], [
        node("Group", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (160, 60))], [
            coin("Coin", rt((0, 0.5), (0, 0.5), (22, 0), (40, 40))),
            label("GoldNum", "+10", 40, rt((0, 0), (1, 1), (24, 0), (-40, 0)), GOLD, 4, WOOD_DARK)])])


def tips_canvas():
    return {"name": "TipsCanvas", "layer": "UI",
            "components": [{"type": "Canvas", "sortingOrder": 50, "sortingLayerName": "Top"}, {"type": "RectTransform"},
                           {"type": "AlertTipsController", "groupRect": "Group", "tweenalpha": "Group", "tips": "Group/Tips", "bg": "Group/Bg"}],
            "children": [node("Group", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (600, 96)), {"type": "CanvasGroup", "blocksRaycasts": False},
                                        {"type": "TweenCanvasAlpha", "from": 0, "to": 1, "during": 0.3}], [
                node("Bg", [full(), spr("panel_dark", True, border=0.6, color="FFFFFFE0")]),
                label("Tips", "", 36, rt((0, 0), (1, 1), (0, 0), (-30, 0)), "FFFFFF", 4, None)])]}


def guide_canvas():
    # The fingertip is the hand's pivot: it points at the cell.
    hand = node("Hand", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (96, 112), (0.42, 0.97))], [
        node("Shadow", [rt((0, 0), (1, 1), (8, -8), (0, 0)), spr("hand", color="00000055")]),
        node("HandImage", [full(), spr("hand")])])
    circle = node("Circle", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (170, 170))], [
        node("Ring", [full(), spr("circle", color="FFFFFF80")])])
    return {"name": "GuideCanvas", "layer": "UI",
            "components": [{"type": "Canvas", "sortingOrder": 40}, {"type": "RectTransform"},
                           {"type": "GuideController", "bg": "Bg", "hand": "Hand", "circle": "Circle"},
                           {"type": "Animation", "clips": ["UiAnim/Panels:GuideCanvasHandAni"]}],
            "children": [node("Bg", [full(), image("00000000", False)]), circle, hand]}


def resolve(n, path=None):
    """References written "./x" are relative to the node holding them; the files need them from the root."""
    here = None if path is None else (n["name"] if path == "" else path + "/" + n["name"])
    def fix(v):
        if isinstance(v, str) and v.startswith("./"):
            return v[2:] if here is None else here + "/" + v[2:]
        if isinstance(v, list):
            return [fix(x) for x in v]
        return v
    for c in n.get("components", []):
        for k in list(c):
            c[k] = fix(c[k])
    for ch in n.get("children", []):
        resolve(ch, "" if here is None else here)
    return n


def write(name, obj):
    resolve(obj)
    path = os.path.join(HERE, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write("CampSoldierCell", camp_cell())
    write("BattleScreen", battle_screen())
    write("ShowGold", show_gold())
    write("TipsCanvas", tips_canvas())
    write("GuideCanvas", guide_canvas())


if __name__ == "__main__":
    main()
