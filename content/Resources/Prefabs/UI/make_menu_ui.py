#!/usr/bin/env python3
"""Writes the town menu's layouts (720 x 1280 reference units) as prefab files beside this script,
and the menu canvas of the town scene.

Run it by hand after changing the layout: python3 content/Resources/Prefabs/UI/make_menu_ui.py
MainMenuHome.json is the home panel (stage map, fight, settings, warehouse gold), LevelItem.json one
stage of the map, MainMenuCard.json the troops panel with CardItem.json one card of it, ArmyInfo.json
a unit's detail panel; it also writes content/Scenes/MainCity.json: the town under
the menu canvas.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_end_ui as end_ui  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "unitprefabs"))
import make_unit_prefabs as unit_prefabs  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "Quicksand-Bold"
NUM = "DejaVuSans-Bold"
UI = "UI/UiAtlas:"

CREAM = "FFF3D6"
WOOD = "6B4226"
GOLD = "FFC83D"


BANNER = 100  # height of the banner advertisement at the screen's foot, canvas units
PORTRAIT_W = 720  # the canvas's width on a 9:16 screen; panels keep it on wider ones
# Rows laid out above the banner drop into its strip while no banner shows.
BANNER_STRIP = {"type": "BannerStrip", "strip": BANNER}

def rt(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def ribbon_text_rect(width):
    # A ribbon's title keeps to its flat middle: the folded tails take about an eighth of its width
    # at each end, so a long title (Карта уровней at 150 %) is drawn smaller there instead of onto them.
    return rt((0, 0), (1, 1), (0, 0), (-2 * round(width * 0.12), 0))


def fill():
    return rt((0, 0), (1, 1), (0, 0), (0, 0))


def image(sprite=None, color="FFFFFF", ray=True, sliced=False):
    d = {"type": "Image", "color": color, "raycastTarget": ray}
    if sprite:
        d["sprite"] = UI + sprite
    if sliced:
        d["type_"] = 1
    return d


def fix(d):
    # "type" is both the component key and the image's draw type; the helper uses type_ for the latter.
    if d.get("type") == "Image" and "type_" in d:
        d = dict(d)
        d["imageType"] = d.pop("type_")
    return d


def text(t, size, color="FFFFFF", align=4, font=FONT):
    return {"type": "Text", "text": t, "fontSize": size, "alignment": align, "color": color, "font": font, "raycastTarget": False}


def outline(color="3E2614", d=3):
    return {"type": "Outline", "effectColor": color, "effectDistance": [d, -d]}


def node(name, comps, children=None, active=None):
    n = {"name": name, "components": [fix(c) for c in comps]}
    if children:
        n["children"] = children
    if active is not None:
        n["active"] = active
    return n


def button(name, rect, face, label, size=44, icon=None, extra=None):
    kids = []
    if icon:
        kids.append(node("Icon", [rt((0, 0.5), (0, 0.5), (62, 4), (64, 64)), image(icon, ray=False)]))
    # Beside an icon the caption keeps to the room right of it (a long one is drawn smaller there).
    label_rect = rt((0, 0), (1, 1), (40, 4), (-120, 0)) if icon else rt((0, 0), (1, 1), (0, 4), (-40, 0))
    kids.append(node("Label", [label_rect, text(label, size), outline("1B3D12" if face == "btn_green" else "5A2E00")]))
    comps = [rect, image(face), {"type": "Button", "pressedSprite": UI + face + "_pressed"}]
    if extra:
        comps += extra
    return node(name, comps, kids)


def level_item():
    def marker(name, sprite, colors, size):
        return node(name, [rt(size=size)], [node(n, [fill(), image(sprite, c, ray=False)]) for n, c in colors])
    plain = marker("Lvbg", "circle", [("Blue", "3D7BD9"), ("Red", "E4473B"), ("Gray", "9A9A9A")], (96, 96))
    # A white card tinted by the state, as the plain markers' white disc is.
    castle = marker("Castle", "card_frame", [("Blue", "3D7BD9"), ("Red", "E4473B"), ("Gray", "9A9A9A")], (104, 112))
    castle["children"].append(node("Tower", [rt((0.5, 1), (0.5, 1), (0, 4), (56, 40), (0.5, 0)), image("icon_tent", "FFFFFF", ray=False)]))
    tips = node("Tips", [rt(pos=(40, 58), size=(56, 56))], [
        node("Bubble", [fill(), image("panel", CREAM, ray=False)]),
        node("TipIcon", [rt(size=(44, 44)), image("coin", ray=False)]),
    ], active=False)
    # The state also by shape, for eyes that do not tell the colours apart: a check on a won stage,
    # swords on the next one, a lock on those still to come.
    marks = node("Mark", [rt(pos=(36, -36), size=(46, 46))], [
        node("Won", [fill(), image("check", ray=False)], active=False),
        node("Next", [fill()], [node("Disc", [fill(), image("circle", "3E2614", ray=False)]),
                                node("Icon", [rt(size=(34, 34)), image("icon_swords", ray=False)])], active=False),
        node("Coming", [fill(), image("lock", ray=False)], active=False),
    ])
    return {"name": "LevelItem",
            "components": [rt(size=(120, 120)),
                           {"type": "LevelInfoItem", "lvbg": "Lvbg", "lvbgBlue": "Lvbg/Blue", "lvbgRed": "Lvbg/Red",
                            "lvbgGray": "Lvbg/Gray", "castle": "Castle", "castleBlue": "Castle/Blue",
                            "castleRed": "Castle/Red", "castleGray": "Castle/Gray", "displayLv": "Number",
                            "tips": "Tips", "tipIcon": "Tips/TipIcon",
                            "wonMark": "Mark/Won", "nextMark": "Mark/Next", "comingMark": "Mark/Coming"}],
            "children": [plain, castle,
                         node("Number", [rt(size=(120, 80)), text("1", 44, "FFFFFF", font=NUM), outline("000000", 2)]),
                         marks, tips]}


def home_panel():
    stage_map = node("StageMap", [rt((0.5, 0), (0.5, 0), (0, 500), (680, 260)), image("panel", CREAM, sliced=True)], [
        node("Title", [rt((0.5, 1), (0.5, 1), (0, 6), (420, 70), (0.5, 0.5)), image("ribbon", ray=False)], [
            node("Text", [ribbon_text_rect(420), text("Stage Map", 36), outline("5A2E00", 2)])]),
        node("Road", [rt((0.5, 0.5), (0.5, 0.5), (0, -20), (560, 14)), image(None, "C9A46A", ray=False)]),
        node("Levels", [rt((0, 0), (1, 1), (0, -20), (-40, -60)),
                        {"type": "HorizontalLayoutGroup", "spacing": 8, "childAlignment": 4, "forceExpand": True}]),
    ])
    gold_slider = node("WarehouseGold", [rt(pos=(0, 260), size=(240, 64)), image("pill", "000000A0", ray=False)], [
        node("Coin", [rt((0, 0.5), (0, 0.5), (34, 0), (52, 52)), image("coin", ray=False)]),
        node("Gold", [rt((0, 0), (1, 1), (26, 0), (-70, 0)), text("0", 34, GOLD, font=NUM), outline("000000", 2)]),
    ])
    root = node("UIRoot", [fill()], [
        node("Warehouse", [rt(pos=(0, 120), size=(300, 260)), {"type": "TouchArea"}, {"type": "Button"}]),
        gold_slider,
        stage_map,
        button("BtnFight", rt((0.5, 0), (0.5, 0), (0, 300), (420, 120)), "btn_green", "Fight", 56, icon="icon_swords",
               extra=[]),
        node("BtnSetting", [rt((1, 1), (1, 1), (-60, -150), (84, 84)), image("icon_gear"), {"type": "Button", "pressedColor": "C8C8C8"}]),
        node("BoxEndPos", [rt((0, 1), (0, 1), (80, -150), (10, 10))]),
        box_button(),
        node("GoldFly", [fill(), {"type": "FlyIconAnim", "Count": 8, "ImgClone": "UIRoot/GoldFly/CoinTpl",
                                  "posStart": "UIRoot/GoldFly/Start", "posEnd": "UIRoot/WarehouseGold/Coin",
                                  "offsetX": 40, "offsetY": 30, "downPosX": 24, "downPosY": 24}], [
            node("Start", [rt(size=(10, 10))]),
            node("CoinTpl", [rt(size=(52, 52)), image("coin", ray=False)], active=False)]),
    ])
    return {"name": "MainMenuHome",
            "components": [fill(),
                           {"type": "MainMenuHomeContrl", "btnFight": "UIRoot/BtnFight", "btnSetting": "UIRoot/BtnSetting",
                            "mBtn": "UIRoot/Warehouse", "lvInfoParent": "UIRoot/StageMap/Levels",
                            "mSliderTrans": "UIRoot/WarehouseGold", "boxEndPos": "UIRoot/BoxEndPos",
                            "goldText": "UIRoot/WarehouseGold/Gold", "goldIcon": "UIRoot/WarehouseGold/Coin",
                            "flyIcon": "UIRoot/GoldFly"}],
            "children": [root]}


def dim():
    return node("Dim", [fill(), image(None, "000000A8")])


def popup_canvas(name, comps, children, order=20, dimmed=True):
    return {"name": name, "layer": "UI",
            "components": [{"type": "Canvas", "sortingOrder": order, "sortingLayerName": "UI"}, {"type": "RectTransform"}] + comps,
            "children": ([dim()] if dimmed else []) + children}


def close_button(path_name="BtnClose"):
    return node(path_name, [rt((1, 1), (1, 1), (-34, -34), (80, 80)), image("btn_red"),
                            {"type": "Button", "pressedColor": "C8C8C8"}], [
        node("X", [fill(), text("X", 44, font=NUM), outline("5A0E0E", 2)])])


def receive_panel():
    board = node("Board", [rt(pos=(0, 40), size=(600, 620)), image("panel", CREAM, sliced=True)], [
        node("Title", [rt((0.5, 1), (0.5, 1), (0, 6), (440, 84)), image("ribbon", ray=False)], [
            node("Text", [ribbon_text_rect(440), text("Warehouse", 40), outline("5A2E00", 2)])]),
        node("Coins", [rt(pos=(0, 110), size=(180, 180)), image("coin", ray=False)]),
        node("Amount", [rt(pos=(0, -20), size=(500, 80)), text("0", 64, GOLD, font=NUM), outline("5A2E00", 3)]),
        node("Bar", [rt(pos=(0, -100), size=(480, 44)), image("bar_bg", sliced=True),
                     {"type": "Slider", "interactable": False, "fillRect": "Bg/Board/Bar/Fill"}], [
            node("Fill", [fill(), image("bar_fill_gold", ray=False, sliced=True)])]),
        node("Hint", [rt(pos=(0, -150), size=(520, 44)), text("Farmers fill it while you are away", 26, WOOD)]),
        button("BtnReceive", rt(pos=(0, -230), size=(340, 110)), "btn_green", "Collect", 48, icon="coin"),
        close_button(),
    ])
    # The backdrop and the board go while the coins fly from the warehouse to the gold counter.
    fly = node("GoldFly", [fill(), {"type": "FlyIconAnim", "Count": 10, "ImgClone": "GoldFly/CoinTpl", "posStart": "GoldFly/Start",
                                    "offsetX": 60, "offsetY": 40, "downPosX": 30, "downPosY": 30}], [
        node("Start", [rt(size=(10, 10))]),
        node("CoinTpl", [rt(size=(56, 56)), image("coin", ray=False)], active=False)])
    return popup_canvas("ReceiveRewardPanel",
                        [{"type": "ReceiveTimeRewardPanel", "btnReceive": "Bg/Board/BtnReceive", "btnClose": "Bg/Board/BtnClose",
                          "mText": "Bg/Board/Amount", "mSlider": "Bg/Board/Bar", "goBg": "Bg", "flyCoin": "GoldFly"}],
                        [node("Bg", [fill()], [dim(), board]), fly], dimmed=False)


def box_card():
    stars = node("Stars", [rt((0.5, 0), (0.5, 0), (0, 62), (200, 40)),
                           {"type": "HorizontalLayoutGroup", "spacing": 2, "childAlignment": 4}],
                 [node("Star%d" % i, [rt(size=(36, 36)), image("star_empty", ray=False)], [
                     node("On", [fill(), image("star", ray=False)], active=False)]) for i in range(5)])
    # The chosen card glows from behind its face.
    return {"name": "BoxRewardCard",
            "components": [rt(size=(200, 280)), {"type": "TouchArea"}, {"type": "Button"},
                           {"type": "BoxRewardCard", "mCardIcon": "Face/Icon", "armyName": "Face/Name", "mStars": "Face/Stars",
                            "mBtn": "/", "mGlow": "Glow"}],
            "children": [node("Glow", [rt(size=(420, 500)), image("glow", "FFD34DFF", ray=False)], active=False),
                         node("Face", [fill(), image("card", ray=False)], [
                             node("Icon", [rt(pos=(0, 40), size=(150, 150)), image(None, "FFFFFF", ray=False)]),
                             stars,
                             node("Name", [rt((0.5, 0), (0.5, 0), (0, 22), (190, 40)), text("", 26), outline("1E2633", 2)])])]}


def box_panel():
    P = "Bg/Board/"
    # The closed box waits in the middle; opening moves it up, where it opens and the three cards
    # fly out of it to their places, spinning and growing.
    chest = node("Chest", [fill()], [
        node("BoxClose", [rt(pos=(0, 120), size=(260, 220)), image("chest", ray=False)]),
        node("BoxOpen", [rt(pos=(0, 270), size=(200, 170)), image("chest_open", ray=False)], active=False),
    ])
    waiting = node("Waiting", [fill()], [
        node("CountDown", [rt(pos=(0, -70), size=(420, 70)), text("00:00:00", 52, WOOD, font=NUM)]),
        button("BtnOpenBox", rt(pos=(0, -200), size=(340, 110)), "btn_green", "Open", 48),
        node("BtnOpenBoxGray", [rt(pos=(0, -200), size=(340, 110)), image("btn_green", "8A8A8A")], [
            node("Label", [fill(), text("No room", 40), outline("333333", 2)])], active=False),
        button("BtnAd", rt(pos=(0, -200), size=(380, 110)), "btn_orange", "-3 h", 44, icon="icon_video"),
        node("NoAd", [rt(pos=(0, -290), size=(520, 50)), text("No video right now, try again later", 26, "C0392B")], active=False),
        node("Hint", [rt(pos=(0, -360), size=(560, 44)), text("Three soldiers inside: keep the one you like", 26, WOOD)]),
    ])
    opened = node("UIOpen", [fill()], [
        node("Ribbon", [rt(pos=(0, 140), size=(480, 90)), image("ribbon", ray=False)], [
            node("Text", [ribbon_text_rect(480), text("Pick one!", 40), outline("5A2E00", 2)])]),
        # The chosen card's light, behind the cards and sized to one of them.
        dict(node("Effects", [fill()]), scale=[0.4, 0.4, 1]),
        node("Cards", [rt(pos=(0, 270), size=(10, 10))]),
        node("Ends", [fill()], [node("End%d" % i, [rt(pos=(x, -60), size=(10, 10))]) for i, x in enumerate((-216, 0, 216))]),
        node("BtnReceive", [rt(pos=(0, -310), size=(340, 110)), image("btn_green", "9A9A9A"),
                            {"type": "Button", "pressedSprite": UI + "btn_green_pressed"}], [
            node("Active", [fill(), image("btn_green", ray=False)]),
            node("Label", [fill(), text("Take", 48), outline("1B3D12", 3)])]),
    ])
    board = node("Board", [rt(pos=(0, 40), size=(680, 860)), image("panel", CREAM, sliced=True)], [
        node("Title", [rt((0.5, 1), (0.5, 1), (0, 6), (440, 84)), image("ribbon", ray=False)], [
            node("Text", [ribbon_text_rect(440), text("Reward Box", 40), outline("5A2E00", 2)])]),
        chest, waiting, opened, node("Content", [fill()]), close_button(),
    ])
    return popup_canvas("BoxRewardPanel",
                        [{"type": "BoxRewardPanel", "boxClose": P + "Chest/BoxClose", "boxOpen": P + "Chest/BoxOpen",
                          "goClosePanel": P + "Waiting", "ribbon": P + "UIOpen/Ribbon", "goUIOpen": P + "UIOpen",
                          "goContent": P + "Content", "noAdAni": P + "Waiting/NoAd", "btnOpenBox": P + "Waiting/BtnOpenBox",
                          "btnOpenBoxGray": P + "Waiting/BtnOpenBoxGray", "btnAd": P + "Waiting/BtnAd",
                          "btnReceive": P + "UIOpen/BtnReceive", "btnClose": P + "BtnClose",
                          "countDownTime": P + "Waiting/CountDown", "parentTrans": P + "UIOpen/Cards",
                          "endPosTrans": [P + "UIOpen/Ends/End%d" % i for i in range(3)],
                          "effectParent": P + "UIOpen/Effects"}],
                        [node("Bg", [fill()], [board])], order=21)


def guide_hand():
    return {"name": "GuideHand", "components": [rt(size=(72, 72)), image("arrow_up", ray=False)]}


def box_button():
    B = "UIRoot/BoxBtn/"
    def look(name, face):
        return node(name, [fill()], [
            node("Chest", [rt(size=(120, 110)), image("chest", face, ray=False)]),
            node("Badge", [rt((1, 1), (1, 1), (-12, -12), (48, 48)), image("badge_red", ray=False)], [
                node("Count", [fill(), text("0", 28, font=NUM)])]),
        ], active=False)
    return node("BoxBtn", [rt((0, 1), (0, 1), (90, -260), (140, 140)), image(None, "00000000"),
                           {"type": "Button", "pressedColor": "D0D0D0"},
                           {"type": "MainMenuBoxContrl", "textCount_yellow": B + "Yellow/Badge/Count", "textCount_Blue": B + "Blue/Badge/Count",
                            "countDownTime": B + "Blue/Time/Text", "goYellow": B + "Yellow", "goBlue": B + "Blue", "mButton": "UIRoot/BoxBtn",
                            "clickPos": [30, -30, 0]}], [
        dict(look("Blue", "B8C6E0"), children=look("Blue", "B8C6E0")["children"] + [
            node("Time", [rt((0.5, 0), (0.5, 0), (0, -18), (180, 40)), image("pill", "000000A0", ray=False)], [
                node("Text", [fill(), text("00:00:00", 24, font=NUM)])])]),
        look("Yellow", "FFFFFF"),
    ])


# The collection's grid: cards of CARD_W x CARD_H, ROW_GAP between rows. A card's first child spans one
# row with its gap (CARD_H + ROW_GAP): the collection measures its rows by it.
CARD_W, CARD_H, COL_GAP, ROW_GAP = 196, 256, 26, 30
OWNED_TOP = 84        # the owned grid's top margin, holding its header
NOT_OWNED_TOP = 100   # the same for the grid of cards not owned yet
# Below the spot the panel puts the not-owned holder at, the last owned row still runs on this far.
OWNED_TAIL = CARD_H - ROW_GAP


def level_stars(prefix, size, emblem):
    """The star display of a level: five stars for levels 1 to 5, one numbered emblem for 6, 7 and 8."""
    five = node("Star5", [rt(size=(5 * size + 16, size)), {"type": "HorizontalLayoutGroup", "spacing": 4, "childAlignment": 4}],
                [node("Star%d" % i, [rt(size=(size, size)), image("star", ray=False)]) for i in range(5)])
    emblems = []
    for lv, tint in ((6, "FFFFFF"), (7, "FFB0E0"), (8, "FF7A6A")):
        emblems.append(node("Star%d" % lv, [rt(size=(emblem, emblem)), image("star", tint, ray=False)], [
            node("Lv", [rt(pos=(0, -2), size=(emblem, emblem)), text(str(lv), int(emblem * 0.42), font=NUM), outline("5A2E00", 2)])],
            active=False))
    fields = {"star1_5": [prefix + "Star5/Star%d" % i for i in range(5)], "star5": prefix + "Star5",
              "star6": prefix + "Star6", "star7": prefix + "Star7", "star8": prefix + "Star8"}
    return [five] + emblems, fields


def card_item():
    stars, star_fields = level_stars("Stars/", 30, 54)
    comp = {"type": "CardItem", "itemIcon": "Icon", "soldierName": "NamePlate/Name", "textBg": "NamePlate", "btn": "/",
            "frame": "Frame", "textBgSprite_0": UI + "name_plate_grey", "textBgSprite_2": UI + "name_plate_blue"}
    comp.update(star_fields)
    return {"name": "CardItem",
            "components": [rt(size=(CARD_W, CARD_H)), image(None, "00000000"), {"type": "Button", "pressedColor": "D8D8D8"}, comp],
            "children": [
                node("Row", [rt((0.5, 1), (0.5, 1), (0, 0), (CARD_W, CARD_H + ROW_GAP), (0.5, 1))]),
                node("Frame", [fill(), image("card_frame", "FFF6E0", ray=False, sliced=True)]),
                node("Glow", [rt(pos=(0, 40), size=(170, 150)), image("glow", "FFFFFF80", ray=False)]),
                node("Icon", [rt(pos=(0, 34), size=(184, 184)), dict(image(None, "FFFFFF", ray=False), preserveAspect=True)]),
                node("Stars", [rt(pos=(0, -62), size=(180, 54))], stars),
                node("NamePlate", [rt((0.5, 0), (0.5, 0), (0, 30), (180, 46)), image("name_plate", ray=False, sliced=True)], [
                    node("Name", [fill(), text("", 26), outline("3E2614", 2)])]),
            ]}


def card_grid(name, top, y):
    return node(name, [rt((0, 1), (1, 1), (0, y), (0, 100), (0.5, 1)),
                       {"type": "GridLayoutGroup", "cellSize": [CARD_W, CARD_H], "cellSpacing": [COL_GAP, ROW_GAP],
                        "constraintCount": 3, "padding": [0, 0, top, 0], "childAlignment": 0}])


def section_header(name, label, y):
    return node(name, [rt((0.5, 1), (0.5, 1), (0, y), (600, 56), (0.5, 1))], [
        node("Line", [rt(pos=(0, 0), size=(600, 6)), image(None, "C9A46A", ray=False)]),
        node("Pill", [rt(size=(300, 52)), image("pill", "FFFFFF", ray=False, sliced=True)], [
            node("Text", [fill(), text(label, 28, CREAM), outline("1E2633", 2)])]),
    ])


def card_panel():
    C = "UIRoot/Board/Scroll/Content/"
    # The not-owned holder is put right under the last owned row's top part; its header and grid
    # start below the rest of that row.
    holder = node("NotOwned", [rt((0.5, 1), (0.5, 1), (0, 0), (640, 10), (0.5, 1))], [
        section_header("Header", "Not yet recruited", -(OWNED_TAIL + 30)),
        card_grid("Grid", NOT_OWNED_TOP, -OWNED_TAIL),
    ])
    content = node("Content", [rt((0.5, 1), (0.5, 1), (0, 0), (640, 2000), (0.5, 1))], [
        section_header("Header", "Recruited", -14),
        card_grid("Owned", OWNED_TOP, 0),
        holder,
    ])
    # As wide as on a portrait screen, in the middle of a wider one.
    board = node("Board", [rt((0.5, 0), (0.5, 1), (0, 60), (PORTRAIT_W - 40, -390)), image("panel", CREAM, sliced=True)], [
        node("Title", [rt((0.5, 1), (0.5, 1), (0, 6), (420, 80)), image("ribbon", ray=False)], [
            node("Text", [ribbon_text_rect(420), text("Troops", 40), outline("5A2E00", 2)])]),
        node("Count", [rt((1, 1), (1, 1), (-76, -62), (120, 48)), image("pill", ray=False, sliced=True)], [
            node("Text", [fill(), text("0/0", 28, GOLD, font=NUM)])]),
        node("Scroll", [rt((0, 0), (1, 1), (0, -20), (-20, -140)), image(None, "00000000"), {"type": "RectMask", "padding": [0, 0, 0, 6]},
                        {"type": "ScrollView", "content": C[:-1], "vertical": True, "horizontal": False}], [content]),
    ])
    root = node("UIRoot", [fill()], [board])
    return {"name": "MainMenuCard",
            "components": [fill(),
                           {"type": "MainMenuCardCtrl", "mainContent": C[:-1], "acquireCardContent": C + "Owned",
                            "notAcqCardContentParent": C + "NotOwned", "notAcquireCardContent": C + "NotOwned/Grid",
                            "playArmyCount": "UIRoot/Board/Count/Text",
                            # room the two headers and the rest of the last rows take beyond the grid heights
                            "contentMargin": 2 * OWNED_TAIL + 60 + 40}],
            "children": [root]}


def stat_row(name, label, y):
    return node(name, [rt((0, 1), (0, 1), (0, y), (300, 50), (0, 1))], [
        node("Bg", [fill(), image("pill", "FFFFFF", ray=False, sliced=True)]),
        # Caption and value each keep to their own part of the row (18-196 and 200-282), so at a
        # larger text size either one is drawn smaller in its part rather than over the other.
        node("Label", [rt((0, 0), (1, 1), (-43, 0), (-122, 0)), text(label, 24, "D7E3F5", align=3)]),
        node("Value", [rt((0, 0), (1, 1), (91, 0), (-218, 0)), text("0", 28, GOLD, align=5, font=NUM)]),
    ])


def army_info():
    B = "Board/"
    stars, star_fields = level_stars(B + "Stars/", 40, 66)
    def level_button(name, x, label):
        return node(name, [rt(pos=(x, 0), size=(88, 110)), image("btn_blue", sliced=True), {"type": "Button", "pressedSprite": UI + "btn_blue_pressed"}], [
            node("Label", [fill(), text(label, 54, font=NUM), outline("0E2347", 3)]),
            node("Off", [fill(), image("btn_grey", ray=False, sliced=True)], [
                node("Label", [fill(), text(label, 54, "C8C8C8", font=NUM), outline("333333", 3)])], active=False),
        ])
    stats = node("Stats", [rt((0, 1), (0, 1), (36, -608), (300, 300), (0, 1))], [
        stat_row("Hp", "Hit points", 0), stat_row("Attack", "Attack", -58), stat_row("Defense", "Defence", -116),
        stat_row("AttackSpeed", "Attack speed", -174), stat_row("Load", "Soldiers", -232),
    ])
    skill = node("Skill", [rt((1, 1), (1, 1), (-36, -608), (268, 290), (1, 1)), image("panel_dark", "FFFFFF", ray=False, sliced=True)], [
        node("Title", [rt((0.5, 1), (0.5, 1), (0, -10), (240, 40), (0.5, 1)), text("Skill", 28, GOLD), outline("000000", 2)]),
        node("Icon", [rt((0.5, 1), (0.5, 1), (0, -56), (96, 96), (0.5, 1)), image(None, "FFFFFF", ray=False)]),
        node("Desc", [rt((0.5, 0), (0.5, 0), (0, 16), (236, 118), (0.5, 0)), text("", 23, "FFFFFF", align=1)]),
    ])
    portrait = node("Portrait", [rt((0, 1), (0, 1), (40, -120), (112, 112), (0, 1)), image("circle", "6B4226", ray=False)], [
        node("Icon", [rt(size=(104, 104)), image(None, "FFFFFF", ray=False)]),
    ])
    board = node("Board", [rt(pos=(0, 20), size=(680, 1080)), image("panel", CREAM, sliced=True)], [
        node("Title", [rt((0.5, 1), (0.5, 1), (0, 6), (460, 86)), image("ribbon", ray=False)], [
            node("Text", [ribbon_text_rect(460), text("", 42), outline("5A2E00", 2)])]),
        portrait,
        node("IconName", [rt((0, 1), (0, 1), (26, -236), (140, 34), (0, 1)), dict(text("", 22, WOOD), wrap=False)]),
        node("Stars", [rt((0.5, 1), (0.5, 1), (0, -82), (300, 70), (0.5, 1))], stars),
        node("Stage", [rt((0.5, 1), (0.5, 1), (0, -150), (600, 440), (0.5, 1))], [
            node("Floor", [rt((0.5, 0), (0.5, 0), (0, 40), (380, 90)), image("circle", "C9A46A", ray=False)]),
            node("FloorRim", [rt((0.5, 0), (0.5, 0), (0, 46), (330, 70)), image("circle", "E3C58E", ray=False)]),
            node("Glow", [rt(pos=(0, 30), size=(420, 380)), image("glow", "FFFFFFB0", ray=False)]),
            node("View", [rt((0, 0), (1, 1), (0, 0), (-180, 0))]),
            node("Swipe", [rt((0.5, 0), (0.5, 0), (0, 8), (420, 32)), text("Swipe to turn", 22, "8A6A44")]),
        ]),
        level_button("BtnPre", -270, "<"),
        level_button("BtnNext", 270, ">"),
        stats, skill,
        node("Desc", [rt((0.5, 0), (0.5, 0), (0, 40), (600, 130), (0.5, 0)), image("pill", "FFFFFF", ray=False, sliced=True)], [
            node("Text", [rt((0, 0), (1, 1), (0, 0), (-40, -20)), text("", 25, CREAM)])]),
        close_button(),
    ])
    # The level buttons sit beside the turntable.
    for b in board["children"]:
        if b["name"] in ("BtnPre", "BtnNext"):
            b["components"][0] = rt((0.5, 1), (0.5, 1), (-260 if b["name"] == "BtnPre" else 260, -370), (88, 110))
    comp = {"type": "ItemArmyInfo", "titleArmyname": B + "Title/Text", "armyIconName": B + "IconName",
            "hp": B + "Stats/Hp/Value", "defense": B + "Stats/Defense/Value", "attack": B + "Stats/Attack/Value",
            "attackSpeed": B + "Stats/AttackSpeed/Value", "load": B + "Stats/Load/Value", "skillDesc": B + "Skill/Desc",
            "soldierDesc": B + "Desc/Text", "icon": B + "Portrait/Icon", "skillIcon": B + "Skill/Icon",
            "btnPreLevel": B + "BtnPre", "btnNextLevel": B + "BtnNext", "btnClose": B + "BtnClose",
            "goPreBtnImg": B + "BtnPre/Off", "goNextBtnImg": B + "BtnNext/Off", "modelView": B + "Stage/View"}
    comp.update(star_fields)
    return popup_canvas("ArmyInfo", [comp, {"type": "UIPopupAnimation", "pointTrans": "Board"}], [board], order=22)


def tab(name, kind, icon, label, x):
    # Placed as on the 720-unit-wide portrait bar, from the bar's middle: a wider window keeps
    # the tabs together in the middle of the bar that spans it.
    return node(name, [rt((0.5, 0), (0.5, 1), ((x - 0.5) * PORTRAIT_W, 0), (236, 0)), image("btn_orange" if kind == 1 else "btn_blue"),
                       {"type": "Button", "pressedColor": "D0D0D0"},
                       {"type": "TabsBtnItem", "btnType": kind, "goSelect": "MenuCanvas/TabBar/" + name + "/Select",
                        "tabsContrl": "MenuCanvas"}], [
        node("Select", [rt((0, 0), (1, 1), (0, 0), (12, 12)), image("glow", "FFE89A", ray=False)], active=False),
        node("Icon", [rt((0.5, 0.5), (0.5, 0.5), (0, 18), (64, 64)), image(icon, ray=False)]),
        node("Label", [rt((0, 0), (1, 0), (0, 26), (0, 40)), text(label, 28), outline("1E2633", 2)]),
    ])


def menu_canvas():
    # Above the banner advertisement's strip at the screen's foot.
    tabs = node("TabBar", [rt((0, 0), (1, 0), (0, BANNER), (0, 130), (0.5, 0)), image("panel_dark", "FFFFFF", sliced=True), BANNER_STRIP], [
        tab("Troops", 0, "icon_tent", "Troops", 1 / 6),
        tab("Home", 1, "icon_swords", "Home", 3 / 6),
        tab("Task", 2, "check", "Tasks", 5 / 6),
    ])
    gold = node("GoldBar", [rt((0.5, 1), (0.5, 1), (0, -60), (280, 72)), image("pill", "000000B0", ray=False)], [
        node("Coin", [rt((0, 0.5), (0, 0.5), (38, 0), (60, 60)), image("coin", ray=False)]),
        node("Gold", [rt((0, 0), (1, 1), (30, 0), (-80, 0)), text("0", 38, GOLD, font=NUM), outline("000000", 2)]),
    ])
    return {"name": "MenuCanvas", "layer": "UI",
            "components": [{"type": "Canvas"}, {"type": "RectTransform"},
                           {"type": "MainMenuTabsContrl",
                            "tasBtnItems": ["MenuCanvas/TabBar/Troops", "MenuCanvas/TabBar/Home", "MenuCanvas/TabBar/Task"],
                            "content": "MenuCanvas/TabBar", "goldText": "MenuCanvas/GoldBar/Gold",
                            "panelParent": "MenuCanvas/Panels"},
                           {"type": "MainMenuController"}],
            "children": [node("Panels", [fill()]), gold, tabs, end_ui.setting_panel("MenuCanvas/GameSetting"),
                         quit_panel("MenuCanvas/GameQuit")]}


def quit_panel(root):
    """The town's "quit?" question, asked by the back key when no panel is open."""
    P = root + "/"
    inner = end_ui.box("Box", (560, 420), "Quit?", [
        end_ui.label("Question", "Quit the game for now?", 36, rt(pos=(0, 50), size=(480, 80)), WOOD, CREAM),
        end_ui.button("YesBtn", rt(pos=(-125, -100), size=(220, 100)), "btn_red", "Yes", 44),
        end_ui.button("NoBtn", rt(pos=(125, -100), size=(220, 100)), "btn_green", "No", 44),
    ])
    panel = node("Panel", [fill()], [dim(), inner], active=False)
    return node("GameQuit", [fill(), {"type": "GameQuitController", "panel": P + "Panel",
                                      "yesBtn": P + "Panel/Box/YesBtn", "noBtn": P + "Panel/Box/NoBtn"}], [panel])


def mesh(name, kind, color, pos, scale, rot=None, children=None):
    n = {"name": name, "position": pos, "scale": scale, "components": [{"type": "MeshRenderer", "mesh": kind, "color": color}]}
    if rot:
        n["rotation"] = rot
    if children:
        n["children"] = children
    return n


def house(name, pos, wall, roof, size=1.0):
    return {"name": name, "position": pos, "scale": size, "children": [
        mesh("Walls", "box", wall, [0, 0.75, 0], [2.0, 1.5, 1.6]),
        mesh("Roof", "cone", roof, [0, 2.05, 0], [1.9, 1.1, 1.6]),
        mesh("Door", "box", "5A3A1C", [0, 0.45, -0.81], [0.45, 0.9, 0.05]),
        mesh("Window", "box", "9AD3F5", [0.6, 0.95, -0.81], [0.35, 0.35, 0.05]),
    ]}


def tree(name, pos, s=1.0):
    return {"name": name, "position": pos, "scale": s, "children": [
        mesh("Trunk", "cylinder", "6B4A25", [0, 0.6, 0], [0.25, 1.2, 0.25]),
        mesh("Crown", "sphere", "3F8F3A", [0, 1.6, 0], [1.3, 1.3, 1.3]),
        mesh("Top", "sphere", "4CA545", [0, 2.2, 0], [0.8, 0.8, 0.8]),
    ]}


def walkway(node, size=(1, 1, 1)):
    """A path piece farmers walk on (baked into the town's navigation mesh)."""
    node["components"].append({"type": "BoxCollider", "size": list(size)})
    return node


def town():
    objs = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 13, -14], "rotation": [42, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 50, "backgroundColor": "8DBBE0", "keepWidthBelowAspect": 0.5625}]},
        {"name": "Ground", "layer": "Ground", "scale": [4, 1, 4],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "color": "7DBA5C"}]},
        # The farmers walk on the paths only: their boxes are the town's walkable ground.
        {"name": "Paths", "components": [{"type": "NavMeshSurface", "agentRadius": 0.25}], "children": [
            walkway(mesh("PathMain", "box", "D9C08C", [0, 0.01, -2], [2.2, 0.02, 16])),
            walkway(mesh("PathCross", "box", "D9C08C", [0, 0.01, 1.5], [16, 0.02, 1.8])),
            walkway(mesh("MinePath", "box", "D9C08C", [-5, 0.01, 3.55], [1.6, 0.02, 2.5])),
            walkway(mesh("Plaza", "cylinder", "CFB57E", [0, 0.012, 1.5], [5, 0.02, 5]), [0.72, 1, 0.72]),
        ]},
        {"name": "GoldMine", "components": [{"type": "GoldProduceContrl", "farmersParent": "GoldMine/Farmers",
                                               "placeOfProduction": "GoldMine/Produce", "placeOfWarehouse": "GoldMine/Store",
                                               "strollPoint": "GoldMine/Stroll"}], "children": [
            {"name": "Farmers", "position": [-4, 0, 1.5]},
            # The mine's mouth, the warehouse gate, and spots along the paths for idle walks.
            {"name": "Produce", "children": [{"name": "P%d" % i, "position": p} for i, p in
                                             enumerate([[-5.4, 0, 4.4], [-5, 0, 4.5], [-4.6, 0, 4.4]])]},
            {"name": "Store", "children": [{"name": "S%d" % i, "position": p} for i, p in
                                           enumerate([[-0.5, 0, 3.1], [0, 0, 3.1], [0.5, 0, 3.1]])]},
            {"name": "Stroll", "children": [{"name": "R%d" % i, "position": p} for i, p in
                                            enumerate([[-5, 0, 1.5], [5.5, 0, 1.5], [-1.5, 0, 0.5], [1.5, 0, 2.2],
                                                       [0, 0, -3], [0, 0, -6.5], [-5, 0, 3.2]])]},
        ]},
        # The warehouse is the model the gold table names, put in by the mine's controller.
        {"name": "Mine", "position": [-5, 0, 6.6], "children": [
            mesh("Hill", "sphere", "8C8F96", [0, 0, 0], [3.8, 3.2, 3.2]),
            mesh("Entrance", "box", "2B2B2B", [0, 0.8, -1.45], [1.3, 1.6, 0.3]),
            mesh("BeamL", "box", "6B4A25", [-0.75, 0.85, -1.6], [0.18, 1.7, 0.2]),
            mesh("BeamR", "box", "6B4A25", [0.75, 0.85, -1.6], [0.18, 1.7, 0.2]),
            mesh("BeamTop", "box", "6B4A25", [0, 1.75, -1.6], [1.8, 0.2, 0.2]),
            mesh("Gold", "sphere", "F5C542", [1.3, 0.3, -1.8], [0.5, 0.4, 0.5]),
        ]},
        house("HouseA", [6, 0, 5], "F0E2C0", "3D7BD9"),
        house("HouseB", [7, 0, -1.5], "EED9B0", "E4473B", 0.9),
        house("HouseC", [-6.5, 0, -1.5], "F3E6CC", "4CB944", 0.9),
        house("HouseD", [5.5, 0, -6], "E9D6AE", "A33B32", 0.8),
        house("HouseE", [-5.5, 0, -6.5], "F0E2C0", "3D7BD9", 0.8),
        mesh("Well", "cylinder", "9A9FA8", [2.2, 0.35, 1.5], [0.9, 0.7, 0.9]),
        tree("TreeA", [-10, 0, 1], 1.2), tree("TreeB", [10, 0, 2], 1.1), tree("TreeC", [-9, 0, -4]),
        tree("TreeD", [9.5, 0, -4.5], 1.2), tree("TreeE", [-3, 0, 9.5], 1.3), tree("TreeF", [4, 0, 9.5], 1.1),
        tree("TreeG", [-11, 0, 8]), tree("TreeH", [11, 0, 8], 1.3),
    ]
    return objs


def farmer():
    """A peasant on the units' two-legged build (so the shared clips walk and run it), with a straw hat and
    a gold sack on his back; the sack shows while he carries it."""
    look = {"body": "4F9A3A", "dark": "6B4A25", "cloth": "E8C9A0"}
    parts = unit_prefabs.humanoid(look, "6B4A25", 0)
    body = parts[0]
    head = next(c for c in body["children"] if c["name"] == "Head")
    head["children"].append(mesh("Hat", "cone", "E8C25A", [0, 0.36, 0], [0.7, 0.22, 0.7]))
    head["children"].append(mesh("Brim", "cylinder", "D9B24A", [0, 0.27, 0], [0.75, 0.03, 0.75]))
    body["children"].append({"name": "GoldBag", "children": [
        mesh("Sack", "sphere", "D9C79E", [0, 0.45, -0.35], [0.55, 0.6, 0.45]),
        mesh("Knot", "cylinder", "8A6A3C", [0, 0.78, -0.35], [0.18, 0.1, 0.18]),
        mesh("Coin", "cylinder", "F5C542", [0, 0.86, -0.35], [0.26, 0.04, 0.26]),
        mesh("CoinB", "cylinder", "F5C542", [0.12, 0.62, -0.58], [0.2, 0.04, 0.2], [70, 0, 0])]})
    return {"name": "TT_Peasant_nongmin", "scale": 0.95, "components": [
        {"type": "NavMeshAgent", "speed": 3.5, "radius": 0.25, "height": 1.6, "acceleration": 20,
         "angularSpeed": 720, "stoppingDistance": 0.45, "obstacleAvoidanceType": 1},
        {"type": "Animator", "library": "Anim/Humanoid", "controller": "Anim/FarmerStates", "root": "Figure"},
        {"type": "FarmerStateContrl", "body": "Figure", "goldBag": "Figure/Body/GoldBag"}],
        # The shadow goes into the mine with him.
        "children": [{"name": "Figure", "components": [{"type": "BlobShadow", "radius": 0.45}], "children": parts}]}


def write_scene():
    scene = {"objects": town() + [menu_canvas()]}
    path = os.path.join(HERE, "..", "..", "..", "Scenes", "MainCity.json")
    with open(os.path.normpath(path), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def write(name, data):
    with open(os.path.join(HERE, name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("LevelItem", level_item())
    write("MainMenuHome", home_panel())
    write("MainMenuCard", card_panel())
    write("CardItem", card_item())
    write("ArmyInfo", army_info())
    write("ReceiveRewardPanel", receive_panel())
    write("BoxRewardPanel", box_panel())
    write("BoxRewardCard", box_card())
    write("GuideHand", guide_hand())
    with open(os.path.normpath(os.path.join(HERE, "..", "Model", "TT_Peasant_nongmin.json")), "w") as f:
        json.dump(farmer(), f, indent=1)
        f.write("\n")
    write_scene()
