#!/usr/bin/env python3
"""Lays out the battle scenes named by the stage tables (content/tables/BattleStage.csv and
RandomStage.csv) and writes them to content/Scenes/<SceneName>.json. The scenes are kept as content:
edit this layout and run it again after adding a scene name to the tables.

Layout, in world units: the enemy army forms up around x = -4 and faces +X; its castle's gate wall
stands at x = -34 facing the field, with a courtyard behind it (the born points of the walk-out,
x = -42) and the keep at the back; the player's 5 x 5 grid starts at x = 10 (rows along +X, cells 4
apart, z from 8 to -8) with the recycle area at x = 30. Scenes used by a stage whose row sets
FallingDown get cliffs: the ground ends at |z| = 13 and a death area lies below.

Run from anywhere: python3 content/Scenes/make_battle_scenes.py
"""
import csv
import json
import os
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "..", "tables")

LOOKS = {
    "meadow": {"ground": "6BA84F", "edge": "5A9142", "road": "C9B48A", "wall": "8A8F9A", "roof": "A33B32",
               "trunk": "6B4A2F", "leaf": "3E7D32", "rock": "8C8C86", "sky": "8DBBE0", "tree": "oak"},
    "desert": {"ground": "D9C089", "edge": "C9AB6E", "road": "E6D3A3", "wall": "B08A5A", "roof": "7A4B2A",
               "trunk": "4F7A3A", "leaf": "5C8C43", "rock": "A8794F", "sky": "F2D7A0", "tree": "cactus"},
    "snow": {"ground": "E8EEF2", "edge": "CFD9E0", "road": "B9C4CC", "wall": "6F7B88", "roof": "33485E",
             "trunk": "5B4333", "leaf": "2F5D4A", "rock": "7D8790", "sky": "B7C9D9", "tree": "pine"},
}
LOOK_ORDER = ["meadow", "desert", "snow"]


def read_csv(name):
    path = os.path.join(TABLES, name)
    if not os.path.exists(path):
        return []
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def split_list(text):
    text = (text or "").strip()
    if not text:
        return []
    for sep in ("|", ";"):
        if sep in text:
            return [p.strip() for p in text.split(sep) if p.strip()]
    return [text]


def mr(mesh, color):
    return {"type": "MeshRenderer", "mesh": mesh, "color": color}


def node(name, pos=None, scale=None, rot=None, components=None, children=None, **extra):
    n = {"name": name}
    if pos is not None:
        n["position"] = pos
    if rot is not None:
        n["rotation"] = rot
    if scale is not None:
        n["scale"] = scale
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    n.update(extra)
    return n


def castle(look):
    c = LOOKS[look]
    parts = [
        node("Keep", [-13, 5, 0], [6, 10, 12], components=[mr("box", c["wall"])]),
        node("KeepRoof", [-13, 11.2, 0], [8, 3, 8], components=[mr("cone", c["roof"])]),
        node("Courtyard", [-6, 0.02, 0], [12, 0.04, 20], components=[mr("box", c["road"])]),
        node("WallBack", [-18, 2.5, 0], [1.5, 5, 28], components=[mr("box", c["wall"])]),
        node("WallSideL", [-9, 2.5, 14], [18, 5, 1.5], components=[mr("box", c["wall"])]),
        node("WallSideR", [-9, 2.5, -14], [18, 5, 1.5], components=[mr("box", c["wall"])]),
        node("WallL", [0, 2.5, 9], [2, 5, 10], components=[mr("box", c["wall"])]),
        node("WallR", [0, 2.5, -9], [2, 5, 10], components=[mr("box", c["wall"])]),
        node("GateArch", [0, 5.3, 0], [2, 0.8, 8], components=[mr("box", c["wall"])]),
        node("TowerL", [0, 3.5, 14.5], [3, 7, 3], components=[mr("cylinder", c["wall"])]),
        node("TowerLRoof", [0, 8, 14.5], [3.6, 2.2, 3.6], components=[mr("cone", c["roof"])]),
        node("TowerR", [0, 3.5, -14.5], [3, 7, 3], components=[mr("cylinder", c["wall"])]),
        node("TowerRRoof", [0, 8, -14.5], [3.6, 2.2, 3.6], components=[mr("cone", c["roof"])]),
        node("FlagPole", [-13, 14.5, 0], [0.15, 4, 0.15], components=[mr("cylinder", "5A4632")]),
        node("Flag", [-13, 15.7, 0.8], [0.05, 1, 1.6], components=[mr("box", "C23B30")]),
        # The gate the enemies come out of: its portcullis "Door" rises when they walk out.
        node("CastleDoor", [0.8, 0, 0],
             components=[{"type": "Animator", "library": "Anim/CastleDoor", "controller": "Anim/CastleDoorStates"},
                         {"type": "CastleDoorController"}],
             children=[node("Door", children=[
                 node("Portcullis", [0, 2.4, 0], [0.3, 4.8, 8], components=[mr("box", "4A3324")]),
             ])]),
    ]
    return node("Castle", [-34, 0, 0], children=parts)


def tree(kind, name, pos, c, s):
    if kind == "cactus":
        return node(name, pos, s, children=[
            node("Stem", [0, 1.2, 0], [0.5, 2.4, 0.5], components=[mr("cylinder", c["trunk"])]),
            node("ArmL", [0.45, 1.5, 0], [0.3, 1.0, 0.3], components=[mr("cylinder", c["trunk"])]),
            node("ArmR", [-0.45, 1.1, 0], [0.3, 0.8, 0.3], components=[mr("cylinder", c["trunk"])]),
        ])
    if kind == "pine":
        return node(name, pos, s, children=[
            node("Trunk", [0, 0.6, 0], [0.35, 1.2, 0.35], components=[mr("cylinder", c["trunk"])]),
            node("Low", [0, 1.8, 0], [2.2, 1.8, 2.2], components=[mr("cone", c["leaf"])]),
            node("High", [0, 3.0, 0], [1.5, 1.6, 1.5], components=[mr("cone", c["leaf"])]),
            node("Snow", [0, 3.7, 0], [0.7, 0.6, 0.7], components=[mr("cone", "F4F8FA")]),
        ])
    return node(name, pos, s, children=[
        node("Trunk", [0, 0.8, 0], [0.4, 1.6, 0.4], components=[mr("cylinder", c["trunk"])]),
        node("Crown", [0, 2.4, 0], [2.2, 2.0, 2.2], components=[mr("sphere", c["leaf"])]),
    ])


def decorations(look, name, cliffs):
    c = LOOKS[look]
    rnd = zlib.crc32(name.encode())
    out = []
    edge = 11.5 if cliffs else 12
    k = 0
    for x in range(-24, 52, 7):
        for side in (1, -1):
            rnd = (rnd * 1103515245 + 12345) & 0x7FFFFFFF
            dz = (rnd % 100) / 100 * 3
            s = 0.8 + (rnd % 37) / 60
            pos = [x + (rnd % 5) - 2, 0, side * (edge + dz)]
            if (rnd >> 8) % 3 == 0:
                out.append(node(f"Rock{k}", [pos[0], 0.4 * s, pos[2]], [1.4 * s, 0.9 * s, 1.1 * s], rot=[0, (rnd % 90), 0],
                                components=[mr("sphere", c["rock"])]))
            else:
                out.append(tree(c["tree"], f"Tree{k}", pos, c, s))
            k += 1
    return node("Decorations", children=out)


def ground(look, cliffs):
    c = LOOKS[look]
    half_z = 13 if cliffs else 25
    objs = [
        node("Ground", [0, 0, 0], [11, 1, half_z / 5], layer="Ground",
             components=[mr("plane", c["ground"]), {"type": "PlaneCollider"}, {"type": "NavMeshSurface"}]),
        node("Road", [-12, 0.01, 0], [44, 0.02, 6], components=[mr("box", c["road"])]),
    ]
    if cliffs:
        for side, sign in (("L", 1), ("R", -1)):
            objs.append(node(f"Cliff{side}", [0, -3, sign * 13.6], [110, 6, 1.2], components=[mr("box", c["edge"])]))
            objs.append(node(f"DeathArea{side}", [0, -6, sign * 30], [11, 1, 3.4], layer="DeathArea",
                             components=[mr("plane", "3B4A5A"), {"type": "PlaneCollider"}]))
    return objs


# The battle screen: its layout is the prefab content/Resources/Prefabs/UI/BattleScreen.json.
BATTLE_SCREEN = {"name": "BattleScreen", "prefab": "Prefabs/UI/BattleScreen"}


def scene(name, look, cliffs):
    c = LOOKS[look]
    objs = [
        node("Main Camera", [46, 26, 0], rot=[38, 270, 0], tag="MainCamera", components=[
            # On a screen narrower than 9:16 the view keeps the width of the field it has at 9:16.
            {"type": "Camera", "fieldOfView": 50, "backgroundColor": c["sky"], "farClipPlane": 400, "keepWidthBelowAspect": 0.5625},
            {"type": "CameraController",
             "battlePos": [24, 30, 0], "battleRotation": [52, 270, 0],
             # With the camp open the whole grid sits between the top bar and the raised buttons.
             "campPos": [73, 31, 0], "campRotation": [43.5, 270, 0],
             "bornPos": [6, 18, 0], "bornRotation": [28, 270, 0],
             "mMoveSpeed": 2.0, "maxLeft": -15, "maxRight": 15, "maxUp": -10, "maxDown": 45},
        ]),
        node("Battle", components=[{"type": "BattleController", "knightSpawn": "KnightSpawn",
                                    "knightCellBgTran": "KnightCellBg", "enemyArmySpawn": "EnemyArmySpawn",
                                    "mat_normal": "Materials/Battle/FormationBg",
                                    "mat_Unlcok": "Materials/Battle/FormationBgLocked"}]),
        node("KnightSpawn", [0, 0, 0]),
        node("KnightCellBg", [10, 0, 0]),
        node("EnemyArmySpawn", [-4, 0, -0.9]),
        node("StageObjects", components=[{"type": "AddObjToSceneController"}]),
        # A red flag drops before the enemy lines and a blue one before the player's grid.
        node("FallingFlags", components=[{"type": "FallingFlagController", "redFlagTrans": "FallingFlags/RedFlag",
                                          "blueFlagTrans": "FallingFlags/BlueFlag", "moveSpeed": 9}],
             children=[node("RedFlag", [-12, 16, 13]), node("BlueFlag", [6, 16, 13])]),
    ]
    objs += ground(look, cliffs)
    objs.append(castle(look))
    objs.append(decorations(look, name, cliffs))
    objs.append(BATTLE_SCREEN)
    return {"objects": objs}


def main():
    stages = read_csv("BattleStage.csv")
    random_rows = read_csv("RandomStage.csv")
    cliffs = {}
    order = []
    for row in stages:
        n = (row.get("SceneName") or "").strip()
        if not n:
            continue
        if n not in cliffs:
            cliffs[n] = False
            order.append(n)
        try:
            if int(float(row.get("FallingDown") or 0)) > 0:
                cliffs[n] = True
        except ValueError:
            pass
    for row in random_rows:
        for n in split_list(row.get("SceneName")):
            if n not in cliffs:
                cliffs[n] = False
                order.append(n)
    if not order:
        raise SystemExit("no scene names: content/tables/BattleStage.csv is missing or empty")
    for i, n in enumerate(order):
        low = n.lower()
        look = next((k for k in LOOKS if k in low), None) or ("meadow" if "grass" in low else None) \
            or ("snow" if "ice" in low or "winter" in low else None) \
            or ("desert" if "sand" in low else None) or LOOK_ORDER[i % len(LOOK_ORDER)]
        with open(os.path.join(HERE, n + ".json"), "w", encoding="utf-8") as f:
            json.dump(scene(n, look, cliffs[n]), f, indent=1)
            f.write("\n")
        print(f"{n}.json: {look}{', cliffs' if cliffs[n] else ''}")


if __name__ == "__main__":
    main()
