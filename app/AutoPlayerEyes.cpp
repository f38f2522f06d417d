// The auto player's eyes: buttons, labels, grid cells and camp portraits, read off the screen.
#include "app/AutoPlayerEyes.h"

#include "battle/AllyController.h"
#include "battle/ArmyGestures.h"
#include "battle/ArmyValue.h"
#include "battle/BattleController.h"
#include "battle/CampController.h"
#include "battle/CampSoldierCellController.h"
#include "battle/FigureBounds.h"
#include "battle/KnightGrid.h"
#include "data/DataManager.h"
#include "menus/BoxRewardCard.h"
#include "data/KnightArmyDefine.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <cctype>
#include <set>

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Walks from the object up to the root, putting each parent's name in front. Button() compares
// path endings, so the object's own name has to come last.
std::string PathOf(const GameObject* go) {
    std::string path = go->name();
    for (const engine::Transform* t = go->transform().parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

// Corners 0 and 2 lie on a diagonal, so their midpoint is the centre even for a rotated rectangle.
// Callers use the result directly as a screen point.
Vector2 CentreOf(const engine::RectTransform* rt) {
    Vector3 w[4];
    rt->GetWorldCorners(w);
    return Vector2((w[0].x + w[2].x) * 0.5f, (w[0].y + w[2].y) * 0.5f);
}

// A hit on a button's label or icon counts as a hit on the button, since the search climbs from
// the hit to its parents. A null hit gives false.
bool IsWithin(const GameObject* hit, const GameObject* holder) {
    for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == holder) return true;
    return false;
}

// Null when the object is missing, hidden or has no Text; the sight's field then keeps its "not
// shown" default.
const engine::Text* Label(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go && go->activeInHierarchy() ? go->GetComponent<engine::Text>() : nullptr;
}

// An id that is 0, negative or missing from the tables gives the default unit, whose empty() is
// true.
SeenUnit UnitOf(int64_t id) {
    SeenUnit u;
    const TableData& tables = DataManager::Instance().csvData;
    const KnightArmyDefine* k = id > 0 ? tables.GetKnightArmyByID(id) : nullptr;
    if (!k) return u;
    u.id = id;
    u.level = k->QualityLv;
    u.canMerge = k->LevelUpId > 0;
    u.worth = ArmyValue::Knight(tables, id);
    return u;
}

/// The cell whose squad a finger at `p` takes, as the battle screen decides it: a figure's own
/// parts first, then the span of a squad's figures; -1 for bare ground.
int SquadAt(const std::vector<FigureBounds::Part>& parts, const Vector2& p) {
    const int owner = FigureBounds::OwnerUnder(parts, p);
    return owner >= 0 ? owner : FigureBounds::OwnerAround(parts, p);
}

/// Where a finger aims at cell i: a squad's own figure where no other is drawn over it, else a
/// free spot of the cell's ground (a tall squad in front may cover the middle). Unreachable, aiming
/// at its middle, when squads in front cover all of it.
Vector2 AimAtCell(BattleController& battle, const engine::Camera& cam, const std::vector<FigureBounds::Part>& parts, int i, bool& reachable) {
    reachable = true;
    const Vector3 mid = battle.GridIndexToPosition(i);
    const Vector3 middle = cam.WorldToScreenPoint(mid);
    if (AllyController* a = battle.AllyCell(i); a && !a->IsEmpty()) {
        // Tries the centre of each figure and takes the first one that a finger would really pick
        // up as this cell's squad. A centre hidden behind another squad's figure is passed over.
        for (GameObject* m : a->models()) {
            const auto r = m ? FigureBounds::ScreenRect(*m, cam) : std::nullopt;
            if (!r) continue;
            const Vector2 p((r->minX + r->maxX) * 0.5f, (r->minY + r->maxY) * 0.5f);
            if (SquadAt(parts, p) == i) return p;
        }
    }
    // The probes start at the middle and go at most two steps out, 0.4 of the cell spacing, which
    // is still nearer to this cell than to its neighbour.
    const float step = KnightGrid::kCellSpacing * 0.2f;
    for (const Vector3 off : {Vector3(0), Vector3(-step, 0, 0), Vector3(-2 * step, 0, 0), Vector3(step, 0, 0), Vector3(0, 0, step), Vector3(0, 0, -step)}) {
        const Vector2 p(cam.WorldToScreenPoint(mid + off));
        const int owner = SquadAt(parts, p);
        // Bare ground (-1) and the cell's own squad are both good targets; only another squad
        // rules the point out.
        if (owner < 0 || owner == i) return p;
    }
    reachable = false;
    return Vector2(middle);
}

void ReadFormation(AutoPlayerSight& s, BattleController& battle) {
    engine::Camera* cam = engine::Camera::main();
    // The lock is recognised by comparing material pointers, so this must be the very object the
    // locked cells share.
    const auto locked = engine::Resources::Load<engine::Material>(battle.mat_Unlcok);
    // Gathered once and used for all 25 cells, as every aim has to be tested against every squad's
    // figures.
    const std::vector<FigureBounds::Part> parts = ArmyGestures::SquadParts(battle);
    for (int i = 0; i < 25; ++i) {
        SeenCell& c = s.grid[static_cast<size_t>(i)];
        GameObject* bg = battle.KnightGridBg(i);
        // A skipped cell keeps open == false, so the planner leaves it alone.
        if (!bg || !cam) continue;
        auto* r = bg->GetComponentInChildren<engine::MeshRenderer>();
        c.open = r && r->sharedMaterial() != locked;
        c.screen = AimAtCell(battle, *cam, parts, i, c.reachable);
        // A cell the view has scrolled off the screen is out of the finger's reach as well.
        c.reachable &= c.screen.x >= 0 && c.screen.y >= 0 && c.screen.x < engine::Screen::width() && c.screen.y < engine::Screen::height();
        if (AllyController* a = battle.AllyCell(i)) c.unit = UnitOf(a->soldierID);
    }
    // Without a camera or a recycle area, sellSpot keeps its negative default, which the planner
    // takes as no place to sell.
    if (GameObject* area = cam ? battle.RecycleArea() : nullptr) s.sellSpot = Vector2(cam->WorldToScreenPoint(area->transform().position()));
}

void ReadCamp(AutoPlayerSight& s, CampController& camp) {
    for (const auto& ref : camp.cells()) {
        CampSoldierCellController* cell = ref.Get();
        // Hidden cells are left out, so an index into s.camp is a position among the visible
        // portraits and not the camp's own cell number.
        if (!cell || !cell->gameObject()->activeInHierarchy()) continue;
        auto* rt = cell->GetComponent<engine::RectTransform>();
        if (!rt) continue;
        s.camp.push_back({UnitOf(cell->KnightID()), CentreOf(rt)});
    }
    // A bare spot of the panel, left of the cells and under its top edge: a unit dropped there is stored.
    s.campFloor = Vector2(12, camp.LineScreenY() * 0.5f);
}

}  // namespace

// Returns the first match in the order the buttons were read. The pointer leads into this sight's
// own list, so it must not outlive the sight.
const SeenButton* AutoPlayerSight::Button(std::string_view suffix, float settled) const {
    for (const SeenButton& b : buttons) {
        // The length check also keeps the subtraction in the next line from wrapping below zero.
        if (b.shownFor < settled || b.path.size() < suffix.size()) continue;
        if (b.path.compare(b.path.size() - suffix.size(), suffix.size(), suffix) == 0) return &b;
    }
    return nullptr;
}

// Counts open, empty cells whether or not a finger can reach them, so it can be higher than the
// number of cells usable as a target.
int AutoPlayerSight::FreeCells() const {
    int n = 0;
    for (const SeenCell& c : grid) n += c.open && c.unit.empty();
    return n;
}

// Reads the first number in the text and skips whatever stands before it. "12,500" gives 12500 and
// "3/10" gives 3, because a slash does not join digit groups.
int64_t AutoPlayerEyes::NumberIn(std::string_view text) {
    // Digit groups ("12,500", "12.500", "12 500" with a no-break space) read as one number.
    auto isGroupByte = [](unsigned char c) { return c == ',' || c == '.' || c == '\'' || c == ' ' || c >= 0x80; };
    int64_t n = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (std::isdigit(ch)) {
            n = (n < 0 ? 0 : n * 10) + (ch - '0');
            continue;
        }
        if (n < 0) continue;
        // Up to three separator bytes may stand between two groups, enough for a no-break space,
        // which takes two or three bytes in UTF-8.
        size_t j = i;
        while (j < text.size() && j - i < 3 && isGroupByte(static_cast<unsigned char>(text[j]))) ++j;
        // Separators count only if a digit follows; "120 gold" ends here with 120.
        if (j == i || j >= text.size() || !std::isdigit(static_cast<unsigned char>(text[j]))) break;
        // Steps back one place so that the loop's own increment lands on the next digit.
        i = j - 1;
    }
    return n;
}

// Builds a fresh sight on each call; only mShownSince carries over. Buttons are read before the
// place, because whether the camp is open is decided from the button list.
AutoPlayerSight AutoPlayerEyes::Look() {
    AutoPlayerSight s;
    // Headless nothing draws, so the layout runs here; one hit list serves every button's look.
    const engine::UiHitList hitList = engine::EventSystem::HitList();
    const int scene = engine::World::ActiveScene();
    const double now = engine::Time::realtimeAsDouble();
    std::set<std::string> seen;
    for (const auto& owned : engine::World::Objects()) {
        GameObject* go = owned.get();
        if (!go || !go->activeInHierarchy() || go->sceneHandle() != scene) continue;
        auto* button = go->GetComponent<engine::Button>();
        auto* rt = go->GetComponent<engine::RectTransform>();
        if (!button || !rt || !button->IsInteractable()) continue;
        const Vector2 centre = CentreOf(rt);
        const engine::UiHitList::Target* top = hitList.TopmostAt(centre);
        if (!top || !IsWithin(top->gameObject, go)) continue;  // covered by something else
        std::string path = PathOf(go);
        // emplace leaves an existing entry alone, so the time of first sight survives and a new
        // button starts at 0. Buttons with the same path share one entry.
        auto [it, fresh] = mShownSince.emplace(path, now);
        seen.insert(path);
        s.buttons.push_back({std::move(path), centre, static_cast<float>(now - it->second)});
        // Stores a copy of the button, since a pointer into s.buttons would dangle once the list
        // grows.
        if (auto* card = go->GetComponent<BoxRewardCard>()) s.boxCards.emplace_back(s.buttons.back(), UnitOf(card->armyId));
    }
    // Forgets each button not seen in this look. One that was hidden or covered even once has to
    // settle again from 0.
    for (auto it = mShownSince.begin(); it != mShownSince.end();) it = seen.count(it->first) ? std::next(it) : mShownSince.erase(it);

    // A battle object takes precedence over the menu. Until it is ready, the place stays
    // Elsewhere, so nothing is read from a half-built screen.
    if (GameObject* go = GameObject::Find("Battle")) {
        if (auto* battle = go->GetComponent<BattleController>(); battle && battle->isReady()) {
            s.place = battle->IsFightStarted() ? AutoPlayerSight::Place::Fight : AutoPlayerSight::Place::Formation;
            ReadFormation(s, *battle);
            if (const engine::Text* t = Label("CurGoldText")) s.gold = NumberIn(t->text);
            if (const engine::Text* t = Label("BuyCost")) s.price = NumberIn(t->text);
            if (const engine::Text* t = Label("CampInfo")) {
                s.campCount = static_cast<int>(NumberIn(t->text));
                // From "3/10" the part after the slash gives a capacity of 10. Without a slash it
                // is 0, which the planner treats as no room in the camp.
                const auto slash = t->text.find('/');
                s.campCapacity = slash == std::string::npos ? 0 : static_cast<int>(NumberIn(std::string_view(t->text).substr(slash + 1)));
            }
            if (GameObject* panel = GameObject::Find("CampPanel"))
                if (auto* camp = panel->GetComponent<CampController>(); camp && camp->isOpen()) {
                    // Button() asks for 0.4 seconds on screen, so the portraits are read only once
                    // the close button has settled; earlier positions could still be moving.
                    s.campOpen = s.Button("CampPanel/Header/CloseBtn") != nullptr;
                    if (s.campOpen) ReadCamp(s, *camp);
                }
        }
    } else if (GameObject::Find("MenuCanvas")) {
        s.place = AutoPlayerSight::Place::Town;
        if (GameObject* bar = GameObject::Find("GoldBar"))
            if (engine::Transform* g = bar->transform().Find("Gold"))
                if (auto* t = g->gameObject()->GetComponent<engine::Text>()) s.gold = NumberIn(t->text);
        if (GameObject* box = GameObject::Find("BoxBtn")) {
            if (engine::Transform* y = box->transform().Find("Yellow")) s.boxReady = y->gameObject()->activeInHierarchy();
            // Uses boxReady from the line above: an active Blue alone means a box that is owned
            // but not ready.
            if (engine::Transform* b = box->transform().Find("Blue")) s.boxOwned = s.boxReady || b->gameObject()->activeInHierarchy();
        }
    }
    return s;
}
