"""Golden armies sized to their stage, after a change of the curve.

    python3 tools/balance/golden_armies.py [FACTOR]     (from the repository's top folder)

Each tests/golden/stage_NNN.txt keeps its army's kinds; every unit is raised a level at a time (and the
army doubled while the grid has room) until it is worth FACTOR (default 1.2) times the stage's enemies, so
that the golden battles stay full fights. Run tools/golden.sh write afterwards to record their outcomes.
"""
import csv, math, re, sys
root = '.'
K = {int(r['ID']): r for r in csv.DictReader(open(root + '/content/tables/KnightArmy.csv'))}
E = {int(r['ID']): r for r in csv.DictReader(open(root + '/content/tables/EnemyArmy.csv'))}
def kv(i): r = K[i]; return math.sqrt(float(r['MaxHp']) * float(r['Atk']) / float(r['AttackSpeed'])) * int(r['ArmyNum'])
def ev(i): r = E[i]; return math.sqrt(float(r['MaxHp']) * float(r['Atk']) / float(r['AttackSpeed']))
factor = float(sys.argv[1]) if len(sys.argv) > 1 else 1.2
for s in range(1, 81):
    f = root + '/tests/golden/stage_%03d.txt' % s
    text = open(f).read()
    army = re.search(r'^army (.*)$', text, re.M).group(1)
    form = open(root + '/content/Resources/Formation/Stage_%03d.txt' % s).read().split()
    enemy = sum(ev(int(x)) for x in ','.join(form[1:]).split(',') if int(x) > 0)
    units = []
    for item in army.split(','):
        i, _, n = item.partition('x'); units.append([int(i), int(n or 1)])
    base = [((i - 1) // 8 * 8 + 1, (i - 1) % 8 + 1, n) for i, n in units]
    best = None
    for d in range(0, 8):
        cand = [(b + min(8, l + d) - 1, n) for b, l, n in base]
        if sum(kv(i) * n for i, n in cand) >= factor * enemy or d == 7:
            best = cand; break
    mult = 1
    cells = sum(n for _, n in best)
    while sum(kv(i) * n * mult for i, n in best) < factor * enemy and (mult + 1) * cells <= 25: mult += 1
    new = ','.join(str(i) if n * mult == 1 else '%dx%d' % (i, n * mult) for i, n in best)
    if s == 1: new = army  # the first stage keeps its walk-through army
    text = re.sub(r'^army .*$', 'army ' + new, text, count=1, flags=re.M)
    open(f, 'w').write(text)
    print(s, army, '->', new, round(enemy))
