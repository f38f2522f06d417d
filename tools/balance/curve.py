"""The difficulty and economy curve of the stages, written into the content's tables and formations.

    python3 tools/balance/curve.py CONTENT [FROM] [name=value ...]

Reads the enemy figures (levels 1-4 of each kind), the formations' shapes, the stages' drops and rewards from
FROM (default: CONTENT itself) and writes CONTENT/tables/{EnemyArmy,BattleStage,RandomStage,GoldOutput}.csv and
CONTENT/Resources/Formation/*.txt: enemy levels 5-8, each formation's levels so that it is worth its planned
share of the diligent player's army, the elites and bosses sized to their stage, prices, drops, kill gold,
gold rewards and the mine. Keep FROM a copy of the content as it was before the first run when iterating, so
the shapes and rewards are read from the same place every time. Parameters (name=value) are listed in P.
"""
import csv, io, math, sys
ROOT = sys.argv[1] if len(sys.argv) > 1 else 'content'
ORIG = sys.argv[2] if len(sys.argv) > 2 and '=' not in sys.argv[2] else ROOT
# g: planned growth of the army per stage up to `late`, g_late after it; A1: the army's worth at stage 3;
# k_open/k: army / enemy worth at stage 10 / from stage 15; boss: each boss over the trend of its stage;
# pre, pre2: the stage before a boss and the one before that against the trend (a breath before the
# peak); post, post2: the two after it; k_ramp: stages from 10 over which k_open turns into k;
# kappa: kill gold per unit of an enemy's worth (kappa_low: for levels 1, 2, ...); p0: the first price; lv_step, lv_open: the level the
# shop draws; boss_share: the boss's part of its stage; reward_buys: a gold reward in purchases;
# keep_kinds: each cell keeps its kind (0: lay out the melee in front, the ranged behind, anew);
# cliffs: the stages on a cliff scene against the others; lift: STAGE:FACTOR:... single stages raised; elite: an elite's worth in average cells of its first stage; mine_share: the mine's output against the battles' gold per hour; random: the random stages over stage 79.
P = dict(g=1.06, A1=2761.0, open=[0, 450, 700, 900, 1100], k_open=2.4, k=1.75, late=65, g_late=1.03, kappa=0.115, kappa_low=[1.3, 0.3, 0.25],
         p0=100, lv_step=0.084, lv_open=0.4, lv_shift=0.3, shift_from=12, shift_until=55, shift_ramp=8, boss_share=0.3,
         reward_buys=0.6, mine_share=0.21, elite=2.0, cliffs=0.85, lift=[7, 1.05, 8, 1.1, 9, 1.15, 10, 1.1, 73, 0.85, 74, 0.85, 75, 0.75, 76, 0.8, 77, 0.8, 78, 0.8, 79, 0.8], keep_kinds=1,
         b20=1.33, b40=1.28, b60=1.18, b80=1.0, pre=0.88, pre2=0.95, post=0.8, post2=0.9, k_ramp=10, random=0.7)
for a in sys.argv[2:]:
    if '=' not in a: continue
    k, v = a.split('='); P[k] = type(P[k])(v) if not isinstance(P[k], list) else [float(x) for x in v.split(':')]
T = ROOT + '/tables/'
def rd(path):
    with open(path, newline='') as f: return list(csv.reader(f))
def wr(path, rows):
    s = io.StringIO(); csv.writer(s, lineterminator='\n').writerows(rows); open(path, 'w', newline='').write(s.getvalue())
def val(hp, atk, asp): return math.sqrt(hp * atk / asp)

# ---- enemies: families 101..107 levels 1-8, elites, bosses
en = rd(ORIG + '/tables/EnemyArmy.csv'); H = en[0]; ix = {k: i for i, k in enumerate(H)}
rows = {int(r[0]): r for r in en[1:]}
fam = {f: {l: rows[f * 10 + l] for l in range(1, 5)} for f in range(101, 108)}
for f in fam:
    base = fam[f][4]
    for l in range(5, 9):
        r = list(base); k = l - 4
        r[0] = str(f * 10 + l); r[ix['ModelPrefab']] = base[ix['ModelPrefab']][:-1] + str(l); r[ix['Icon']] = r[ix['ModelPrefab']]
        r[ix['MaxHp']] = str(round(int(base[ix['MaxHp']]) * 1.9 ** k)); r[ix['Atk']] = str(round(int(base[ix['Atk']]) * 1.9 ** k))
        r[ix['Def']] = str(round(int(base[ix['Def']]) * 1.3 ** k))
        sc = 1.24 + 0.08 * k; r[ix['ScaleNum']] = '%g' % round(sc, 2)
        for col in ('HpBarHeight', 'ModelCenter'):
            r[ix[col]] = '%g' % round(float(fam[f][1][ix[col]]) * sc, 3)
        fam[f][l] = r; rows[f * 10 + l] = r
def v_of(r): return val(int(r[ix['MaxHp']]), int(r[ix['Atk']]), float(r[ix['AttackSpeed']]))
V = {f: {l: v_of(fam[f][l]) for l in fam[f]} for f in fam}

# The ladder's smallest winning army against an enemy, per value: archers, shamans and catapults behind
# the line are worth far more to the reference army than their value says (measured).
WEIGHT = {101: 0.4, 102: 1.6, 103: 0.4, 104: 1.4, 105: 1.4, 106: 0.35, 107: 0.5}
def W_ord(s):
    if s <= len(P['open']): return P['open'][s - 1]
    k = P['k_open'] + (P['k'] - P['k_open']) * min(1, max(0, (s - 10) / P['k_ramp']))
    # the player's army grows more slowly once its squads near the top level: so does the curve
    a = P['A1'] * P['g'] ** (min(s, P['late']) - 3) * P['g_late'] ** max(0, s - P['late'])
    return a / k
BOSS_ST = {20: 1081, 40: 1082, 60: 1083, 80: 1084}
BOSS_STEP = {20: P['b20'], 40: P['b40'], 60: P['b60'], 80: P['b80']}
# the cliff scenes' narrow ground holds the player's army back: their stages ask for less
SCENE = {int(r[0]): r[2] for r in rd(ORIG + '/tables/BattleStage.csv')[1:]}
LIFT = dict(zip(map(int, P['lift'][0::2]), P['lift'][1::2]))
def E_of(s): return E_trend(s) * (P['cliffs'] if SCENE.get(s, '').endswith('Cliffs') else 1) * LIFT.get(s, 1)
def E_trend(s):
    if s in BOSS_ST: return BOSS_STEP[s] * W_ord(s - 1)
    # a breath before the peak, relief after it, each over two stages
    if s + 1 in BOSS_ST: return W_ord(s) * P['pre']
    if s + 2 in BOSS_ST: return W_ord(s) * P['pre2']
    if s - 1 in BOSS_ST: return W_ord(s) * P['post']
    if s - 2 in BOSS_ST: return W_ord(s) * P['post2']
    return W_ord(s)

# elites: one cell each from their debut, worth 2.5 average cells there
ELITE = {1091: (45, 101, 'Orc Berserker', 'Enemy_Berserker_6'), 1092: (50, 106, 'Orc Juggernaut', 'Enemy_Juggernaut_6'),
         1093: (70, 107, 'Warg Rider', 'Enemy_WargRider_6'), 1094: (75, 104, 'Orc Bombard', 'Enemy_Bombard_6')}

def load(path):
    l = open(path).read().split(); n = int(l[0]); return n, [[int(x) for x in r.split(',')] for r in l[1:1 + n]]
def save(path, n, g): open(path, 'w').write('%d\n' % n + ''.join(','.join(map(str, r)) + '\n' for r in g))

def layout(s, path):
    n, g = load(path)
    cells = [(i, j, ELITE[x][1] if x in ELITE else x // 10) for i, r in enumerate(g) for j, x in enumerate(r)
             if x > 0 and (x // 10 in fam or x in ELITE)]
    boss = [(i, j) for i, r in enumerate(g) for j, x in enumerate(r) if x in (1081, 1082, 1083, 1084)]
    want = min(n * n - len(boss), 3 + (s + 1) // 2) if s <= 10 else len(cells)
    kinds = sorted({k for _, _, k in cells})
    front = [k for k in kinds if k in (101, 106, 103)] or kinds
    back = [k for k in kinds if k in (102, 105, 104)] or kinds
    taken = {(i, j) for i, j, _ in cells} | set(boss)
    for i in range(n - 1, -1, -1):
        for j in range(n):
            if len(cells) >= want: break
            if (i, j) in taken: continue
            ks = front if i == n - 1 else back
            cells.append((i, j, ks[(i + j) % len(ks)])); taken.add((i, j))
    if P['keep_kinds']: return n, cells, boss
    # a steady mix: the front three fifths hold the melee kinds, the back the ranged ones, each kind
    # of the stage's own formation used, the others from the kinds met so far
    MELEE, RANGED = (101, 103, 106, 107), (102, 105, 104)
    own = [k for k in dict.fromkeys(k for _, _, k in cells)]
    seen_before = [k for k in SEEN if k not in own]
    order = sorted(range(len(cells)), key=lambda c: (-cells[c][0], cells[c][1]))
    n_r = round(0.4 * len(cells)) if len(cells) > 1 else 0
    melee = [k for k in own if k in MELEE] or [k for k in seen_before if k in MELEE] or [101]
    ranged = [k for k in own if k in RANGED] or [k for k in seen_before if k in RANGED] or [102]
    out = list(cells)
    for rank, c in enumerate(order):
        i, j, _ = cells[c]
        if rank < len(cells) - n_r: out[c] = (i, j, melee[rank % len(melee)])
        else: out[c] = (i, j, ranged[(rank - (len(cells) - n_r)) % len(ranged)])
    SEEN.update(own)
    return n, out, boss
SEEN = set()

def fill(cells, target, cap=None):
    """Levels for the cells so that their values sum to about target."""
    lv = [1] * len(cells)
    def tot(): return sum(WEIGHT[k] * V[k][l] for (_, _, k), l in zip(cells, lv))
    order = sorted(range(len(cells)), key=lambda c: (-cells[c][0], cells[c][1]))  # front first
    changed = True
    while tot() < target and changed:
        changed = False
        low = min(lv)
        for c in order:
            if lv[c] == low and lv[c] < (cap[c] if cap else 8):
                step = WEIGHT[cells[c][2]] * (V[cells[c][2]][lv[c] + 1] - V[cells[c][2]][lv[c]])
                if tot() + step / 2 > target: continue
                lv[c] += 1; changed = True
                if tot() >= target: break
        if not changed:  # the lowest cells are capped or a step overshoots: raise any that fits
            for c in order:
                if lv[c] < (cap[c] if cap else 8):
                    step = WEIGHT[cells[c][2]] * (V[cells[c][2]][lv[c] + 1] - V[cells[c][2]][lv[c]])
                    if tot() + step / 2 <= target: lv[c] += 1; changed = True; break
    return lv, tot()

F = ROOT + '/Resources/Formation/'
values = {}
boss_rows = {}
elite_rows = {}
values[1] = 0
for s in range(2, 81):
    n, cells, boss = layout(s, ORIG + '/Resources/Formation/Stage_%03d.txt' % s)
    target = E_of(s)
    grid = [[0] * n for _ in range(n)]
    extra = 0
    if s in BOSS_ST:
        bid = BOSS_ST[s]; bw = {1081: 1.0, 1082: 0.75, 1083: 1.0, 1084: 1.0}[bid]; bv = P['boss_share'] * target / bw; extra += bv * bw
        src = rows[bid] if bid in rows else rows[1083]
        f = bv / v_of(src)
        r = list(src); r[ix['MaxHp']] = str(round(int(src[ix['MaxHp']]) * f)); r[ix['Atk']] = str(max(1, round(int(src[ix['Atk']]) * f)))
        boss_rows[bid] = r
        i, j = boss[0]; grid[i][j] = bid
    elites_here = [e for e, (d, k, _, _) in ELITE.items() if s >= d]
    ecells = []
    for e in elites_here:
        d, k, name, model = ELITE[e]
        # the first cell of the elite's kind, or the first cell at all
        c = next((c for c in range(len(cells)) if cells[c][2] == k and c not in ecells), None)
        if c is None: c = next(c for c in range(len(cells)) if c not in ecells)
        ecells.append(c)
        if e not in elite_rows:
            lv0, tot0 = fill(cells, target - extra)
            avg = tot0 / len(cells)
            base = fam[k][4]; f = P['elite'] * avg / (WEIGHT[k] * V[k][4])
            r = list(base); r[0] = str(e); r[ix['EnemyName']] = name; r[ix['ModelPrefab']] = model; r[ix['Icon']] = model
            r[ix['MaxHp']] = str(round(int(base[ix['MaxHp']]) * f)); r[ix['Atk']] = str(round(int(base[ix['Atk']]) * f))
            r[ix['Def']] = str(round(int(base[ix['Def']]) * 1.3 ** 2)); r[ix['ScaleNum']] = '1.45'
            r[ix['HpBarHeight']] = '%g' % round(float(fam[k][1][ix['HpBarHeight']]) * 1.45, 3); r[ix['ModelCenter']] = '%g' % round(float(fam[k][1][ix['ModelCenter']]) * 1.45, 3)
            elite_rows[e] = r
        extra += WEIGHT[k] * v_of(elite_rows[e])
    rest = [c for c in range(len(cells)) if c not in ecells]
    lv, tot = fill([cells[c] for c in rest], target - extra)
    for c, l in zip(rest, lv):
        i, j, k = cells[c]; grid[i][j] = k * 10 + l
    for c, e in zip(ecells, elites_here):
        i, j, _ = cells[c]; grid[i][j] = e
    values[s] = tot + extra
    save(F + 'Stage_%03d.txt' % s, n, grid)
# random stages after 80: the shapes of their own, at about stage 79's worth
for m in range(1, 11):
    path = 'Random_%02d.txt' % m
    n, g = load(ORIG + '/Resources/Formation/' + path)
    cells = [(i, j, x // 10) for i, r in enumerate(g) for j, x in enumerate(r) if x > 0 and x // 10 in fam]
    lv, tot = fill(cells, W_ord(79) * (P['random'] + 0.02 * m))
    grid = [[0] * n for _ in range(n)]
    for (i, j, k), l in zip(cells, lv): grid[i][j] = k * 10 + l
    save(F + path, n, grid)

# kill gold in proportion to worth
out = [H]
allrows = dict(rows); allrows.update(boss_rows); allrows.update(elite_rows)
for i in sorted(allrows):
    if i in (1015, 1045, 1065, 1075) and allrows[i][ix['EnemyName']] in ('Orc Berserker', 'Orc Bombard', 'Orc Juggernaut', 'Warg Rider'): continue
    r = list(allrows[i])
    if i // 10 in fam and i % 10 >= 5: r[ix['EnemyName']] = fam[i // 10][1][ix['EnemyName']]
    # the first levels meet an army of the starting gold and few of them make a stage: they pay more, so
    # that each of the opening's wins buys at least one squad
    low = P['kappa_low']
    kappa = low[i % 10 - 1] if i // 10 in fam and i % 10 <= len(low) else P['kappa']
    r[ix['KillMoney']] = str(max(1, round(kappa * v_of(r))))
    out.append(r)
wr(T + 'EnemyArmy.csv', out)

# prices, drops and gold rewards
def shift(s):
    # the draws below the price's level from shift_from, and back to it after shift_until: the late
    # enemies' armour tells against many low-level squads more than their worth says
    on = min(1, max(0, (s - P['shift_from']) / P['shift_ramp']))
    off = min(1, max(0, (s - P['shift_until']) / P['shift_ramp']))
    return P['lv_shift'] * (on - off)
def level(s): return 1 + P['lv_step'] * (s - 1) + P['lv_open'] * min(1, (s - 1) / 10)
def price(s): return int(round(P['p0'] * 2 ** (min(8, level(s)) - 1), -1 if s < 40 else -2))
unlock_at = {}
for r in rd(ORIG + '/tables/BattleStage.csv')[1:]:
    if r[4] == '4' and r[11]: unlock_at[int(r[11])] = int(r[0])
bs = rd(ORIG + '/tables/BattleStage.csv'); h = bs[0]; bi = {k: i for i, k in enumerate(h)}
for r in bs[1:]:
    s = int(r[0])
    r[bi['TakeOutCardCost']] = str(price(s))
    kinds = []
    for x in r[bi['DropKnightIDs']].split(';'):
        b = (int(x) - 1) // 8 * 8 + 1
        if b not in kinds: kinds.append(b)
    ids, ws = [], []
    for b in kinds:
        # a unit just unlocked is sold from its first level and catches up with the others
        ld = max(1, min(level(s) - shift(s), 1 + 0.25 * (s - unlock_at.get(b, 1)), 8))
        lo = int(ld); fr = ld - lo
        if round((1 - fr) * 10) > 0: ids.append(b + lo - 1); ws.append(round((1 - fr) * 10))
        if lo < 8 and round(fr * 10) > 0: ids.append(b + lo); ws.append(round(fr * 10))
    r[bi['DropKnightIDs']] = ';'.join(map(str, ids)); r[bi['DropKnightRates']] = ';'.join(map(str, ws))
    if r[bi['StageType']] == '1': r[bi['UnlockItemValue']] = str(int(round(P['reward_buys'] * price(s), -1)))
wr(T + 'BattleStage.csv', bs)
rs = rd(ORIG + '/tables/RandomStage.csv'); rs[1][rs[0].index('TakeOutCardCost')] = str(price(81)); wr(T + 'RandomStage.csv', rs)
go = rd(ORIG + '/tables/GoldOutput.csv'); gh = go[0]
for r in go[1:]:
    st = int(r[0]); sp = int(round(P['mine_share'] * 2 * price(st) * 3600 / (40 + st), -2))
    r[gh.index('ProductionSpeed')] = str(sp); r[gh.index('StorageLimits')] = str(10 * sp)
wr(T + 'GoldOutput.csv', go)
for s in (2, 5, 10, 19, 20, 21, 39, 40, 41, 59, 60, 61, 79, 80):
    print(s, round(values[s]), price(s))
