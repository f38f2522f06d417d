#!/usr/bin/env python3
"""Builds the unit figure prefabs from the unit tables.

One prefab per row of KnightArmy.csv and EnemyArmy.csv, written as <out>/Prefabs/Character/<ModelPrefab>.json,
one per summoned monster of CallMonster.csv as <out>/Prefabs/Monster/<ModelPrefab>.json,
plus the vertex-colour material of the health bars (<out>/Vertx.json). A figure is made of primitives:
the side shows by colour (player blue, enemy red), the kind by silhouette (shield and sword, bow and
quiver, long spear, catapult frame, robe and staff, heavy plate with a tower shield, horse and lance)
and the level by the trim colour and the table's ScaleNum. Clips come from the shared two-legged
library, named with the row's AnimPreName.
"""
import argparse
import csv
import json
import os
import re

SIDE = {True: {"body": "C8372D", "dark": "7A1F1A", "cloth": "E0604F"},
        False: {"body": "2F6FD8", "dark": "1C3F80", "cloth": "5B93EE"}}
SKIN = "F2C9A0"
STEEL = "C9CED6"
WOOD = "8A5A32"
TRIM = ["9AA3AD", "B0B8C0", "CD7F32", "D9D9D9", "E8C547", "F0D060", "8FE3F0", "F06CF0"]


def mesh(name, prim, pos, scale, color, rot=None):
    node = {"name": name, "position": pos, "scale": scale,
            "components": [{"type": "MeshRenderer", "mesh": prim, "color": color}]}
    if rot:
        node["rotation"] = rot
    return node


def pivot(name, pos, children, rot=None):
    node = {"name": name, "position": pos, "children": children}
    if rot:
        node["rotation"] = rot
    return node


def humanoid(c, trim, kind, heavy=False, robe=False):
    """Parts the shared clips animate: Body (with Head, ArmL, ArmR), LegL, LegR. Limbs hang along -Y."""
    w = 0.62 if heavy else 0.48
    torso = [mesh("Torso", "box", [0, 0.33, 0], [w, 0.62, 0.32], c["body"]),
             mesh("Belt", "box", [0, 0.04, 0], [w + 0.02, 0.08, 0.34], trim)]
    if robe:
        torso = [mesh("Robe", "cone", [0, 0.1, 0], [0.75, 1.2, 0.75], c["body"]),
                 mesh("Collar", "box", [0, 0.55, 0], [0.4, 0.1, 0.3], trim)]
    if heavy:
        torso.append(mesh("Pauldrons", "box", [0, 0.62, 0], [0.9, 0.16, 0.4], STEEL))
    head = [mesh("Face", "sphere", [0, 0.18, 0], [0.36, 0.36, 0.36], SKIN)]
    hat = {1: mesh("Helmet", "sphere", [0, 0.26, 0], [0.4, 0.28, 0.4], trim),
           2: mesh("Hood", "cone", [0, 0.34, -0.02], [0.42, 0.42, 0.42], c["dark"]),
           3: mesh("Helmet", "cone", [0, 0.4, 0], [0.38, 0.36, 0.38], trim),
           5: mesh("Hat", "cone", [0, 0.5, 0], [0.46, 0.66, 0.46], c["dark"]),
           6: mesh("Helm", "box", [0, 0.22, 0], [0.42, 0.42, 0.42], STEEL)}.get(kind)
    if hat:
        head.append(hat)
    arm_r = [mesh("Arm", "box", [0, -0.26, 0], [0.14, 0.52, 0.14], c["cloth"])]
    arm_l = [mesh("Arm", "box", [0, -0.26, 0], [0.14, 0.52, 0.14], c["cloth"])]
    if kind in (1, 6):  # sword
        arm_r.append(mesh("Sword", "box", [0, -0.55, 0.3], [0.06, 0.06, 0.8], STEEL))
    if kind == 1:
        arm_l.append(mesh("Shield", "cylinder", [-0.08, -0.35, 0.1], [0.5, 0.06, 0.5], trim, rot=[0, 0, 90]))
    if kind == 6:
        arm_l.append(mesh("TowerShield", "box", [-0.1, -0.35, 0.12], [0.08, 0.95, 0.6], trim))
    if kind == 2:
        arm_l.append(mesh("Bow", "box", [0, -0.5, 0.1], [0.05, 0.9, 0.08], WOOD))
        arm_l.append(mesh("String", "box", [0, -0.5, 0.02], [0.01, 0.86, 0.01], "EEEEEE"))
        torso.append(mesh("Quiver", "cylinder", [0.12, 0.4, -0.22], [0.16, 0.55, 0.16], WOOD, rot=[15, 0, 0]))
    if kind == 3:
        arm_r.append(mesh("Spear", "cylinder", [0, -0.5, 0.4], [0.06, 2.2, 0.06], WOOD, rot=[90, 0, 0]))
        arm_r.append(mesh("Tip", "cone", [0, -0.5, 1.55], [0.14, 0.28, 0.14], STEEL, rot=[90, 0, 0]))
    if kind == 5:
        arm_r.append(mesh("Staff", "cylinder", [0, -0.3, 0.1], [0.06, 1.5, 0.06], WOOD))
        arm_r.append(mesh("Orb", "sphere", [0, 0.48, 0.1], [0.22, 0.22, 0.22], trim))
    legs = [pivot(side, [x, 0.9, 0], [mesh("Leg", "box", [0, -0.45, 0], [0.17, 0.9, 0.17], c["dark"])])
            for side, x in (("LegL", -0.13), ("LegR", 0.13))]
    body = pivot("Body", [0, 0.9, 0], torso + [
        pivot("Head", [0, 0.66, 0], head),
        pivot("ArmL", [-(w / 2 + 0.08), 0.6, 0], arm_l),
        pivot("ArmR", [w / 2 + 0.08, 0.6, 0], arm_r)])
    return [body] + legs


def cavalry(c, trim):
    rider = humanoid(c, trim, 1)[0]
    rider["position"] = [0, 1.55, -0.1]
    rider["children"][-1]["children"] = [  # lance instead of a sword
        mesh("Arm", "box", [0, -0.26, 0], [0.14, 0.52, 0.14], c["cloth"]),
        mesh("Lance", "cylinder", [0, -0.5, 0.6], [0.08, 2.4, 0.08], trim, rot=[90, 0, 0])]
    horse = pivot("Horse", [0, 0, 0], [
        mesh("Barrel", "box", [0, 1.0, 0], [0.55, 0.55, 1.4], "6B4A2E"),
        mesh("Blanket", "box", [0, 1.2, -0.1], [0.6, 0.2, 0.7], c["body"]),
        mesh("Neck", "box", [0, 1.4, 0.65], [0.3, 0.6, 0.3], "6B4A2E", rot=[-30, 0, 0]),
        mesh("HeadH", "box", [0, 1.65, 0.95], [0.26, 0.26, 0.5], "5A3C24")])
    legs = [pivot(name, [x, 0.75, z], [mesh("Leg", "box", [0, -0.37, 0], [0.14, 0.75, 0.14], "4A3020")])
            for name, x, z in (("LegL", -0.18, 0.5), ("LegR", 0.18, 0.5), ("HindL", -0.18, -0.5), ("HindR", 0.18, -0.5))]
    return [horse, rider] + legs


def catapult(c, trim):
    """The frame is Body; its throwing arm is Body/ArmR; the wheels roll as LegL and LegR."""
    body = pivot("Body", [0, 0.45, 0], [
        mesh("Base", "box", [0, 0, 0], [0.9, 0.18, 1.5], WOOD),
        mesh("Upright", "box", [0, 0.45, 0.1], [0.8, 0.8, 0.12], WOOD),
        mesh("Banner", "box", [0, 0.95, 0.1], [0.5, 0.25, 0.04], c["body"]),
        pivot("ArmR", [0, 0.3, -0.2], [
            mesh("Beam", "box", [0, 0.5, 0], [0.1, 1.1, 0.1], "6E4526"),
            mesh("Bucket", "cylinder", [0, 1.05, 0], [0.3, 0.12, 0.3], trim)], rot=[-50, 0, 0])])
    wheels = [pivot(name, [x, 0.3, 0], [mesh("Wheel", "cylinder", [0, 0, 0], [0.55, 0.1, 0.55], c["dark"], rot=[0, 0, 90])])
              for name, x in (("LegL", -0.52), ("LegR", 0.52))]
    return [body] + wheels


def level_of(row):
    m = re.search(r"_(\d+)$", row["ModelPrefab"])
    lv = int(row.get("QualityLv") or 0) or (int(m.group(1)) if m else 1)
    return max(1, lv)


def figure(row, is_enemy, skill_actions):
    kind = int(row["SoldierKind"] or 0)
    c = SIDE[is_enemy]
    trim = TRIM[(level_of(row) - 1) % len(TRIM)]
    if kind == 7:
        parts = cavalry(c, trim)
    elif kind == 4:
        parts = catapult(c, trim)
    else:
        parts = humanoid(c, trim, kind, heavy=(kind == 6), robe=(kind == 5))
    prefix = row["AnimPreName"]
    clips = [{"from": "Anim/Humanoid#skill", "name": prefix + action} for action in skill_actions]
    scale = float(row["ScaleNum"] or 1) or 1.0
    big = kind in (4, 7)
    # The kind decides the controller: cavalry charge, archers shoot arrows, spearmen thrust from
    # the spear hand; the node where their projectiles start sits at the bow or the hand.
    controller = {"type": {7: "HorseSoldierController", 2: "ArcherSoldierController", 3: "SpearManSoldierController"}.get(kind, "SoldierController"),
                  "effectAttachNode": "EffectNode"}
    extra = []
    if kind in (2, 3):
        controller["arrowSpawner"] = "ArrowSpawner"
        extra.append({"name": "ArrowSpawner", "position": [0.1, 1.45, 0.45] if kind == 2 else [0.35, 1.5, 0.9]})
    return {
        "name": row["ModelPrefab"],
        "scale": scale,
        "components": [
            {"type": "NavMeshAgent", "speed": float(row["MoveSpeed"] or 0), "radius": 0.45 if big else 0.3,
             "height": 1.8, "acceleration": 30, "angularSpeed": 720, "stoppingDistance": float(row["AttackRange"] or 0)},
            {"type": "VertexAnimationPlayer", "library": "Anim/Humanoid", "prefix": prefix,
             "defaultClip": prefix + "idle", "clips": clips},
            controller,
            {"type": "BlobShadow", "radius": 0.8 if big else 0.45},
        ],
        "children": parts + [{"name": "EffectNode", "position": [0, float(row["ModelCenter"] or 1), 0]}] + extra,
    }


def wolf():
    """A grey beast on the two-legged rig: Body is the barrel, its arms the forelegs."""
    fur, dark = "7A7A84", "4A4A52"
    fore = lambda: [mesh("Leg", "box", [0, -0.3, 0], [0.14, 0.6, 0.14], dark)]
    body = pivot("Body", [0, 0.62, 0], [
        mesh("Barrel", "box", [0, 0.05, 0], [0.5, 0.45, 1.2], fur),
        mesh("Tail", "box", [0, 0.15, -0.75], [0.1, 0.1, 0.45], dark, rot=[-30, 0, 0]),
        pivot("Head", [0, 0.25, 0.65], [
            mesh("Skull", "box", [0, 0.05, 0.1], [0.36, 0.32, 0.4], fur),
            mesh("Snout", "box", [0, -0.02, 0.38], [0.2, 0.16, 0.3], dark),
            mesh("EarL", "cone", [-0.12, 0.28, 0.02], [0.1, 0.2, 0.1], dark),
            mesh("EarR", "cone", [0.12, 0.28, 0.02], [0.1, 0.2, 0.1], dark),
            mesh("Eyes", "box", [0, 0.1, 0.31], [0.26, 0.05, 0.02], "FFD040")]),
        pivot("ArmL", [-0.18, -0.05, 0.45], fore()),
        pivot("ArmR", [0.18, -0.05, 0.45], fore())])
    legs = [pivot(n, [x, 0.62, -0.45], [mesh("Leg", "box", [0, -0.3, 0], [0.15, 0.6, 0.15], dark)]) for n, x in (("LegL", -0.18), ("LegR", 0.18))]
    return [body] + legs


def golem():
    """A hulking stone figure with glowing seams."""
    stone, dark, glow = "8C8478", "5E574E", "7FE0FF"
    arm = lambda: [mesh("Arm", "box", [0, -0.4, 0], [0.36, 0.8, 0.36], stone), mesh("Fist", "box", [0, -0.85, 0], [0.45, 0.35, 0.45], dark)]
    body = pivot("Body", [0, 1.0, 0], [
        mesh("Chest", "box", [0, 0.4, 0], [1.1, 0.9, 0.7], stone),
        mesh("Seam", "box", [0, 0.45, 0.36], [0.5, 0.12, 0.02], glow),
        pivot("Head", [0, 0.95, 0.05], [mesh("Block", "box", [0, 0.15, 0], [0.45, 0.4, 0.45], dark),
                                         mesh("Eyes", "box", [0, 0.18, 0.23], [0.3, 0.06, 0.02], glow)]),
        pivot("ArmL", [-0.72, 0.75, 0], arm()),
        pivot("ArmR", [0.72, 0.75, 0], arm())])
    legs = [pivot(n, [x, 1.0, 0], [mesh("Leg", "box", [0, -0.5, 0], [0.38, 1.0, 0.38], dark)]) for n, x in (("LegL", -0.3), ("LegR", 0.3))]
    return [body] + legs


def monster(row):
    shape = golem() if "Golem" in row["ModelPrefab"] else wolf()
    big = "Golem" in row["ModelPrefab"]
    return {
        "name": row["ModelPrefab"],
        "components": [
            {"type": "NavMeshAgent", "speed": float(row["MoveSpeed"] or 0), "radius": 0.55 if big else 0.35,
             "height": 2.0 if big else 1.0, "acceleration": 30, "angularSpeed": 720, "stoppingDistance": float(row["AttackRange"] or 0)},
            # The summoned shapes play their coming, attacks and going on a state machine.
            {"type": "Animator", "library": "Anim/Humanoid", "controller": "Anim/MonsterStates",
             "clips": [{"from": "Anim/Monster#appear"}, {"from": "Anim/Monster#disappear"}]},
            # Summoned after the fight began: thinking from the first frame.
            {"type": "MonsterController", "effectAttachNode": "EffectNode", "IsUpdate": True},
            {"type": "BlobShadow", "radius": 0.9 if big else 0.5},
        ],
        "children": shape + [{"name": "EffectNode", "position": [0, float(row["ModelCenter"] or 1), 0]}],
    }


def read_rows(path, needed="ModelPrefab"):
    if not os.path.exists(path):
        print(f"make_unit_prefabs: no table {path}")
        return []
    with open(path, newline="", encoding="utf-8") as f:
        return [r for r in csv.DictReader(f) if r.get("ID") and r.get(needed)]


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--tables", required=True, help="folder of the table sheets (content/tables)")
    ap.add_argument("--out", required=True, help="resource root the prefabs go under")
    ap.add_argument("--stamp", help="file touched when done")
    a = ap.parse_args()

    # Every unit can play every skill clip the skill table names.
    actions = sorted({r["SkillAction"] for r in read_rows(os.path.join(a.tables, "ArmySkill.csv"), "SkillAction")})
    out_dir = os.path.join(a.out, "Prefabs", "Character")
    os.makedirs(out_dir, exist_ok=True)
    count = 0
    for table, enemy in (("KnightArmy.csv", False), ("EnemyArmy.csv", True)):
        for row in read_rows(os.path.join(a.tables, table)):
            text = json.dumps(figure(row, enemy, actions), indent=1)
            path = os.path.join(out_dir, row["ModelPrefab"] + ".json")
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            count += 1
    monster_dir = os.path.join(a.out, "Prefabs", "Monster")
    os.makedirs(monster_dir, exist_ok=True)
    for row in read_rows(os.path.join(a.tables, "CallMonster.csv")):
        text = json.dumps(monster(row), indent=1)
        path = os.path.join(monster_dir, row["ModelPrefab"] + ".json")
        if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        count += 1
    with open(os.path.join(a.out, "Vertx.json"), "w", encoding="utf-8") as f:
        json.dump({"shader": "unlit", "doubleSided": True}, f)
    if a.stamp:
        with open(a.stamp, "w") as f:
            f.write(f"{count}\n")
    print(f"make_unit_prefabs: {count} unit prefabs")


if __name__ == "__main__":
    main()
