#!/usr/bin/env python3
"""Writes the enemy formation files named by the stage tables into content/Resources/Formation/.

Each file: line 1 is N; then N lines of N comma-separated cells (an EnemyArmyDefine ID, or 0),
the last line being the front row nearest the player. Stage s gets a formation of size 3 + s // 16
filled front to back with more and stronger units as s grows; the random-stage files are built like
the strongest designed stages. Enemy IDs are taken from content/tables/EnemyArmyDefine.csv in the
order of their MaxHp + Atk (weakest first).

Run from anywhere: python3 content/Resources/Formation/make_formations.py
"""
import csv
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "..", "..", "tables")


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


def formation(stage, enemies):
    n = min(8, 3 + stage // 16)
    count = min(n * n, 3 + (stage * 3) // 2)
    # The stronger the stage, the further up the strength list its units reach.
    top = max(1, min(len(enemies), 1 + (stage * len(enemies)) // 60))
    grid = [[0] * n for _ in range(n)]
    k = 0
    for r in range(n):          # row 0 is the front
        for c in range(n):
            if k >= count:
                break
            # Order the front: middle columns first, so a small army stands centred.
            col = (n // 2 + ((c + 1) // 2) * (1 if c % 2 else -1)) % n
            grid[r][col] = enemies[top - 1 - (k % min(top, 3))]
            k += 1
    lines = [str(n)] + [",".join(str(v) for v in grid[r]) for r in range(n - 1, -1, -1)]
    return "\n".join(lines) + "\n"


def main():
    enemy_rows = read_csv("EnemyArmyDefine.csv")
    enemies = [int(num(r, "ID")) for r in sorted(enemy_rows, key=lambda r: num(r, "MaxHp") + num(r, "Atk")) if num(r, "ID") > 0]
    if not enemies:
        raise SystemExit("EnemyArmyDefine.csv holds no units")
    written = {}
    for row in read_csv("BattleStageDefine.csv"):
        name = (row.get("FormationFileName") or "").strip()
        if name and name not in written:
            written[name] = formation(int(num(row, "ID")), enemies)
    for row in read_csv("RandomStageDefine.csv"):
        for i, name in enumerate(split_list(row.get("FormationFileName"))):
            if name not in written:
                written[name] = formation(64 + i * 4, enemies)
    for name, text in written.items():
        with open(os.path.join(HERE, name + ".txt"), "w", encoding="utf-8", newline="") as f:
            f.write(text)
    print(f"{len(written)} formation files written")


if __name__ == "__main__":
    main()
