#!/usr/bin/env python3
"""Holds every translation (po/LL.po) to the catalog template: each text of the game translated,
none marked fuzzy, the same {0}-style places and <color>/<b> tags as the English, and every plural form given.

    check_catalogs.py fortmerge.pot PO_DIR     (exit 1 and one line per fault)
"""
import os
import re
import sys

PLACES = re.compile(r"\{\d+\}")
TAGS = re.compile(r"</?(?:b|color)(?:=#[0-9a-fA-F]+)?>")
PLURAL_FORMS = {"de": 2, "es": 2, "fr": 2, "pt_BR": 2, "ru": 3}


def unquote(s):
    s = s.strip()
    assert s.startswith('"') and s.endswith('"'), s
    out, i, body = [], 0, s[1:-1]
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            n = body[i + 1]
            out.append({"n": "\n", "t": "\t", '"': '"', "\\": "\\"}.get(n, n))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def parse(path):
    """Entries as dicts: msgid, plural, msgstr (list of forms), fuzzy."""
    entries, cur, key = [], None, None

    def flush():
        if cur is not None and "msgid" in cur:
            entries.append(cur)

    with open(path, encoding="utf-8") as fh:
        for line in fh:
            line = line.rstrip("\n")
            if line.startswith("#~"):
                continue  # obsolete
            if not line.strip():
                flush()
                cur, key = None, None
                continue
            if cur is None:
                cur = {"fuzzy": False, "msgstr": {}}
            if line.startswith("#,"):
                cur["fuzzy"] = "fuzzy" in line
            elif line.startswith("#"):
                continue
            elif line.startswith("msgid_plural "):
                key = "plural"
                cur[key] = unquote(line[13:])
            elif line.startswith("msgid "):
                if "msgid" in cur:  # no blank line between entries
                    flush()
                    cur = {"fuzzy": False, "msgstr": {}}
                key = "msgid"
                cur[key] = unquote(line[6:])
            elif line.startswith("msgstr["):
                n = int(line[7:line.index("]")])
                key = ("msgstr", n)
                cur["msgstr"][n] = unquote(line[line.index("]") + 1:])
            elif line.startswith("msgstr "):
                key = ("msgstr", 0)
                cur["msgstr"][0] = unquote(line[7:])
            elif line.startswith('"'):
                if isinstance(key, tuple):
                    cur["msgstr"][key[1]] += unquote(line)
                else:
                    cur[key] += unquote(line)
    flush()
    return entries


def main():
    pot, po_dir = sys.argv[1], sys.argv[2]
    wanted = [e for e in parse(pot) if e["msgid"]]
    faults = []
    pos = sorted(f for f in os.listdir(po_dir) if f.endswith(".po"))
    for f in pos:
        lang = f[:-3]
        have = {e["msgid"]: e for e in parse(os.path.join(po_dir, f)) if e["msgid"]}
        forms = PLURAL_FORMS.get(lang, 2)
        for w in wanted:
            e = have.get(w["msgid"])
            where = f"{f}: \"{w['msgid']}\""
            if e is None:
                faults.append(f"{where} has no translation")
                continue
            if e["fuzzy"]:
                faults.append(f"{where} is marked fuzzy")
            count = forms if "plural" in w else 1
            strs = [e["msgstr"].get(i, "") for i in range(count)]
            if any(not s for s in strs):
                faults.append(f"{where} is not translated (all {count} form(s))")
                continue
            need = set(PLACES.findall(w["msgid"])) | set(PLACES.findall(w.get("plural", "")))
            for i, s in enumerate(strs):
                got = set(PLACES.findall(s))
                # A counted text may leave out the count in a form ("one soldier").
                if not got <= need or ("plural" not in w and got != need):
                    faults.append(f"{where} [{i}] has the places {sorted(got)}, the English {sorted(need)}")
                if sorted(TAGS.findall(s)) != sorted(TAGS.findall(w["msgid"])):
                    faults.append(f"{where} [{i}] has other tags than the English")
    for line in faults:
        print(line)
    print(f"{len(pos)} language(s), {len(wanted)} text(s), {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
