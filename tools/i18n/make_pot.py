#!/usr/bin/env python3
"""Writes the catalog template (fortmerge.pot): every player-facing text of the game.

Texts come from three places: the code (marked N_("..."), or given to Tr, Format, SetLocalized and their
counted forms; xgettext reads them), the layouts and scenes (the "text" of every label that translates,
as the layout scripts in content/Resources/Prefabs/UI wrote them), and the tables' name and description
columns. The translators' files po/LL.po are kept in step with it: tools/i18n/check_catalogs.py.

    make_pot.py SOURCE_DIR OUT.pot [--xgettext PATH] [--msgcat PATH]
"""
import argparse
import csv
import json
import os
import re
import subprocess
import sys
import tempfile

CODE_DIRS = ["app", "battle", "menus", "services", "units", "foundation", "data", "platform"]
KEYWORDS = ["N_", "Tr", "Format", "SetLocalized", "TrPlural:1,2", "FormatPlural:1,2", "SetLocalizedPlural:1,2"]
# The table columns players read, per table.
TABLE_TEXTS = {"KnightArmy": ["SoldierName", "SoldierDesc"], "ArmySkill": ["SkillDesc"]}
# Developer scenes that no player opens.
SKIP_LAYOUTS = re.compile(r"Demo")


def worth_translating(t):
    # Numbers, counters, stars and one-letter signs stay as they are.
    letters = [c for c in t if c.isalpha()]
    return len(letters) >= 2 and not re.fullmatch(r"[x×]\d+", t)


def layout_texts(root):
    found = {}
    for base in ("content/Resources", "content/Scenes"):
        for d, _, files in os.walk(os.path.join(root, base)):
            for f in sorted(files):
                if not f.endswith(".json") or SKIP_LAYOUTS.search(f):
                    continue
                path = os.path.join(d, f)
                try:
                    with open(path, encoding="utf-8") as fh:
                        data = json.load(fh)
                except (OSError, ValueError):
                    continue  # not a layout (or the scene loader reports it)
                rel = os.path.relpath(path, root)

                def walk(v):
                    if isinstance(v, dict):
                        if v.get("type") == "Text" and isinstance(v.get("text"), str) and v.get("translate", True):
                            if worth_translating(v["text"]):
                                found.setdefault(v["text"], set()).add(rel)
                        for x in v.values():
                            walk(x)
                    elif isinstance(v, list):
                        for x in v:
                            walk(x)
                walk(data)
    return found


def table_texts(root):
    found = {}
    for table, cols in TABLE_TEXTS.items():
        rel = f"content/tables/{table}.csv"
        with open(os.path.join(root, rel), encoding="utf-8", newline="") as fh:
            for row in csv.DictReader(fh):
                for c in cols:
                    t = (row.get(c) or "").strip()
                    if t:
                        found.setdefault(t, set()).add(f"{rel}:{c}")
    return found


def po_quote(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("source")
    ap.add_argument("out")
    ap.add_argument("--xgettext", default="xgettext")
    ap.add_argument("--msgcat", default="msgcat")
    a = ap.parse_args()
    root = os.path.abspath(a.source)

    files = []
    for d in CODE_DIRS:
        for dirpath, _, names in os.walk(os.path.join(root, d)):
            files += [os.path.relpath(os.path.join(dirpath, n), root) for n in names if n.endswith((".cpp", ".h"))]
    files.sort()
    with tempfile.TemporaryDirectory() as tmp:
        code_pot = os.path.join(tmp, "code.pot")
        cmd = [a.xgettext, "--language=C++", "--from-code=UTF-8", "--add-comments=TRANSLATORS:", "--no-wrap", "--sort-by-file",
               "--package-name=fortmerge", "--msgid-bugs-address=developers@fortmerge.invalid", "-o", code_pot, "--force-po"]
        cmd += ["--keyword=" + k for k in KEYWORDS] + files
        subprocess.run(cmd, cwd=root, check=True)

        data_pot = os.path.join(tmp, "data.pot")
        texts = {}
        for src in (layout_texts(root), table_texts(root)):
            for t, refs in src.items():
                texts.setdefault(t, set()).update(refs)
        with open(data_pot, "w", encoding="utf-8") as out:
            out.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n')
            for t in sorted(texts):
                out.write("#: " + " ".join(sorted(texts[t])) + "\n")
                out.write(f"msgid {po_quote(t)}\nmsgstr \"\"\n\n")
        tmp_out = a.out + ".tmp"
        subprocess.run([a.msgcat, "--use-first", "--no-wrap", "-o", tmp_out, code_pot, data_pot], check=True)
        # The creation date would make every build's template differ.
        with open(tmp_out, encoding="utf-8") as fh:
            text = re.sub(r'"POT-Creation-Date: [^"]*"\n', "", fh.read())
        if not os.path.exists(a.out) or open(a.out, encoding="utf-8").read() != text:
            with open(a.out, "w", encoding="utf-8") as fh:
                fh.write(text)
        os.remove(tmp_out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
