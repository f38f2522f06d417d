#!/usr/bin/env python3
"""Lays out the enemy formation files named by the stage tables and writes them to
content/Resources/Formation/<FormationFileName>.txt. The files are kept as content: tune them by
hand or change this layout and run it again.

File format: line 1 is N; then N lines of N comma-separated cells (an EnemyArmy ID, or 0), the last
line being the front row nearest the player, a line's first cell the unit at the highest Z.

Layout of stage s: the army grows from 2 units at stage 1 to about 50 at stage 80; units come in
four strength tiers (stages 1-20 tier 1, 21-40 tier 2, ...), the second half of each band mixing in
the next tier; melee kinds stand in front, cavalry behind them, archers, mages and catapults at
the back; new kinds join the army as the stages go on; every twentieth stage brings a boss to the
back row. The random stages are laid out like the last designed stages.

Run from anywhere: python3 content/Resources/Formation/make_formations.py
"""
import csv
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "..", "..", "tables")

INFANTRY, ARCHER, SPEARMAN, CATAPULT, MAGE, HEAVY, CAVALRY = 1, 2, 3, 4, 5, 6, 7
# Kind -> first stage it appears on.
KIND_FROM = {INFANTRY: 1, ARCHER: 1, SPEARMAN: 6, HEAVY: 12, CAVALRY: 18, MAGE: 24, CATAPULT: 32}
# Front-to-back rank of each kind.
RANK = {INFANTRY: 0, HEAVY: 0, SPEARMAN: 1, CAVALRY: 2, ARCHER: 3, MAGE: 4, CATAPULT: 5}
BOSSES = {20: 0, 40: 1, 60: 2, 80: 2}  # stage -> index among the bosses, weakest first


def read_csv(name):
    path = os.path.join(TABLES, name)
    if not os.path.exists(path):
        raise SystemExit(f"{path} is missing")
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def split_list(text):
    text = (text or "").strip()
    for sep in ("|", ";"):
        if sep in text:
            return [p.strip() for p in text.split(sep) if p.strip()]
    return [text] if text else []


def num(row, key):
    try:
        return float(row.get(key) or 0)
    except ValueError:
        return 0.0


def load_enemies():
    by_kind, bosses = {}, []
    for r in read_csv("EnemyArmy.csv"):
        rid = int(num(r, "ID"))
        if rid <= 0:
            continue
        if "Boss" in (r.get("ModelPrefab") or ""):
            bosses.append((num(r, "MaxHp"), rid))
        else:
            by_kind.setdefault(int(num(r, "SoldierKind")), []).append((num(r, "MaxHp") + num(r, "Atk"), rid))
    tiers = {k: [rid for _, rid in sorted(v)] for k, v in by_kind.items()}
    return tiers, [rid for _, rid in sorted(bosses)]


def formation(stage, tiers, bosses):
    count = 2 + (stage * 11) // 20
    n = max(3, min(8, math.ceil(math.sqrt(count * 1.25))))
    band = (stage - 1) // 20
    upper = (stage - 1) % 20 >= 10
    kinds = [k for k, first in sorted(KIND_FROM.items(), key=lambda kv: kv[1]) if stage >= first and k in tiers]
    units = []
    for i in range(count):
        kind = kinds[(i * 3 + stage) % len(kinds)] if i >= 2 else kinds[i % len(kinds)]
        tier = band + (1 if upper and i % 2 == 1 else 0)
        chain = tiers[kind]
        units.append((RANK[kind], i, chain[min(tier, len(chain) - 1)]))
    units.sort()
    grid = [[0] * n for _ in range(n)]
    k = 0
    for r in range(n):  # row 0 is the front
        for c in range(n):
            if k >= len(units):
                break
            # Fill a row from the middle outwards, so a short row stands centred.
            col = n // 2 + ((c + 1) // 2) * (1 if c % 2 else -1)
            grid[r][col % n] = units[k][2]
            k += 1
    if stage in BOSSES and bosses:
        grid[n - 1][n // 2] = bosses[min(BOSSES[stage], len(bosses) - 1)]
    lines = [str(n)] + [",".join(str(v) for v in grid[r]) for r in range(n - 1, -1, -1)]
    return "\n".join(lines) + "\n"


def main():
    tiers, bosses = load_enemies()
    if not tiers:
        raise SystemExit("EnemyArmy.csv holds no units")
    written = {}
    for row in read_csv("BattleStage.csv"):
        name = (row.get("FormationFileName") or "").strip()
        if name and name not in written:
            written[name] = formation(int(num(row, "ID")), tiers, bosses)
    for row in read_csv("RandomStage.csv"):
        for i, name in enumerate(split_list(row.get("FormationFileName"))):
            if name not in written:
                written[name] = formation(61 + i * 2, tiers, bosses)
    for name, text in written.items():
        with open(os.path.join(HERE, name + ".txt"), "w", encoding="utf-8", newline="") as f:
            f.write(text)
    print(f"{len(written)} formation files written")


if __name__ == "__main__":
    main()
