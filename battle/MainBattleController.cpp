/*
 * Runs the battle screen's overlay, where the player buys units, starts the fight and sees gold,
 * counts and hints. Awake subscribes to the messages that drive the screen and fixes mTakeOutCost,
 * which the gold display, the purchase and the hints then share. Buying takes two steps:
 * OnClickBuyBtn checks, draws a unit and announces it with a cell, and CompletePurchase checks
 * again, places it and only then charges. BeginBattle switches the bars to the fight and ShowBtn
 * switches them back, while mHolding, mFighting and mOpenCamp tell the hints when to stay away.
 * Update compares the grid for merges, then measures the hints still to be followed.
 */
#include "battle/MainBattleController.h"

#include "battle/BattleController.h"
#include "battle/BattleShowGoldController.h"
#include "battle/GridStarsView.h"
#include "battle/BattleSupport.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/PlayerConfig.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "foundation/Utils.h"
#include "platform/Log.h"
#include "platform/Translation.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"
#include "foundation/WeightedPick.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/tween/Tweens.h"

namespace {
// The player's choice of speed is stored under this key; under another name it would be read as
// unset and fall back to 1.
constexpr const char* kPrefBattleSpeed = "battle_speed";
constexpr const char* kBannerClip = "BattleStateAni";
}  // namespace

using engine::GameObject;
using engine::Vector3;
using tolvane::MsgType;

namespace {

const TableData& Tables() { return DataManager::Instance().csvData; }

// An empty reference is skipped, so a prefab may leave parts unassigned.
void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
template <class T>
void ShowOf(const engine::Ref<T>& r, bool on) {
    if (T* c = r.Get()) c->gameObject()->SetActive(on);
}
/// The group a label sits in (its parent), shown and hidden as one.
template <class T>
void ShowGroupOf(const engine::Ref<T>& r, bool on) {
    if (T* c = r.Get())
        if (engine::Transform* p = c->transform().parent()) p->gameObject()->SetActive(on);
}

}  // namespace

// ---- prices and draws ----

int32_t MainBattleController::TakeOutCost(int32_t level) {
    if (level <= GlobalConstant::MaxStageNum) {
        const BattleStageDefine* s = Tables().GetBattleStageByID(level);
        return s ? s->TakeOutCardCost : 0;
    }
    const auto& rows = Tables().RandomStage;
    return rows.empty() ? 0 : rows.front()->TakeOutCardCost;
}

// Unlike the price, which moves on to the random stages, the draw past the last designed stage
// keeps using that stage's lists.
int64_t MainBattleController::TakeOutSoldierID(int32_t level) {
    const BattleStageDefine* s = Tables().GetBattleStageByID(std::min(level, GlobalConstant::MaxStageNum));
    // The two lists run in parallel: the rate at position i belongs to the unit at position i, so
    // unequal lengths cannot be paired.
    if (!s || s->DropKnightIDs.size() != s->DropKnightRates.size()) return 0;
    int sum = 0;
    // Rates are weights, not percentages: 5, 3 and 2 sum to 10 and give the first unit half of the
    // draws.
    for (int32_t r : s->DropKnightRates) sum += r;
    // Two empty lists pass the length check above and end here with a sum of 0.
    if (sum <= 0) return 0;
    return WeightedPick::Draw(s->DropKnightIDs, s->DropKnightRates, sum);
}

// ---- creation ----

void MainBattleController::Awake() {
    // Comes before the level, gold and camp counts are read from the player further down.
    BattleSupport::OpenSave();
    BattleSupport::SliceFramedImages(gameObject());
    // The squads' stars, under every bar and panel of the screen.
    GameObject* stars = GameObject::Create("GridStars", &transform());
    auto* starsRect = stars->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the layer over its whole parent.
    starsRect->anchorMin = engine::Vector2(0, 0);
    starsRect->anchorMax = engine::Vector2(1, 1);
    starsRect->sizeDelta = engine::Vector2(0, 0);
    stars->transform().SetAsFirstSibling();
    stars->AddComponent<GridStarsView>();
    // The subscriptions call into this object, so OnDestroy clears them.
    mEvents.Listen(MsgType::RECYCLE_INIT, this, &MainBattleController::HideBtn);
    mEvents.Listen(MsgType::RECYCLE_HIDE, this, &MainBattleController::ShowBtn);
    mEvents.Listen(MsgType::REFRESH_GOLD, this, &MainBattleController::RefreshGold);
    mEvents.Listen(MsgType::SHOW_BATTLE_BTN, this, &MainBattleController::ShowBattleBtn);
    mEvents.Listen(MsgType::BATTLE_INFO, this, &MainBattleController::SetBattleInfo);
    mEvents.Listen(MsgType::KILL_ENEMY_GOLD, this, &MainBattleController::ShowKillEnemyGold);
    mEvents.Listen(MsgType::SHOW_MERGE_SOLDIER, this, &MainBattleController::ShowGuideMerge);
    mEvents.Listen(MsgType::REFRESH_TEMP_BATTLE_GOLD, this, &MainBattleController::RefreshTempGold);
    mEvents.Listen(MsgType::CAMP_PANEL_MOVE_DOWN, this, &MainBattleController::CampMoveDown);
    mEvents.Listen(MsgType::CAMP_REFRESH_SOLDIER_COUNT, this, &MainBattleController::RefreshCampSoldierCount);
    mEvents.Listen(MsgType::AFTER_VS_BEGIN_BATTLE, this, &MainBattleController::ShowVSInfo);

    // The screen opens in its placement state. The battle button stays hidden until
    // SHOW_BATTLE_BTN, ShowBtn or the closing camp brings it up.
    ShowGroupOf(curLevelText, false);
    ShowGroupOf(tempGoldText, false);
    ShowOf(backBtn, true);
    ShowOf(pauseBtn, false);
    ShowOf(battleBtn, false);
    Show(battleState.Get(), false);

    if (auto* b = buyBtn.Get()) b->onClick.AddListener([this] { OnClickBuyBtn(); });
    if (auto* b = battleBtn.Get()) b->onClick.AddListener([this] { BeginBattle(); });
    if (auto* b = backBtn.Get()) b->onClick.AddListener([this] { OnClickBack(); });
    if (auto* b = pauseBtn.Get()) b->onClick.AddListener([this] { OnClickPauseBtn(); });
    if (auto* b = battleBtn.Get()) b->mainButton = true;  // Space starts the battle
    // The toggle reads the engine's speed instead of keeping a copy, so the button follows the
    // speed really in force.
    if (auto* b = speedBtn.Get())
        b->onClick.AddListener([this] { SetBattleSpeed(engine::Engine::speed() >= 2 ? 1 : 2); });
    SetBattleSpeed(static_cast<int>(engine::Prefs::GetInt(kPrefBattleSpeed, 1)));
    if (auto* b = campBtn.Get()) b->onClick.AddListener([this] { OnClickCampBtn(); });

    const int32_t level = BattleSupport::Player().NextLevel();
    // TRANSLATORS: the stage being played, on the battle screen's top bar.
    if (auto* t = stageNum.Get()) t->SetLocalized(N_("Level {0}"), {std::to_string(level)});
    if (auto* t = tempGoldText.Get()) t->text = "0";
    if (auto* t = curLevelText.Get()) t->SetLocalized(N_("Level {0}"), {std::to_string(level)});
    // Must be set before RefreshGold below, which compares the gold with it. It is not worked out
    // again while the screen lives.
    mTakeOutCost = TakeOutCost(level);
    if (auto* t = buyCost.Get()) t->text = engine::FormatNumber(mTakeOutCost);
    // Pulses without end, half a second each way; RefreshGold decides whether the marker is
    // visible.
    if (GameObject* r = red.Get()) engine::tw::Scale(&r->transform(), 1.1f, 0.5f)->SetEase(engine::Ease::Linear)->SetLoops(-1, engine::LoopType::Yoyo);
    RefreshGold();
    RefreshCampSoldierCount();
}

void MainBattleController::OnDestroy() {
    mEvents.Clear();
    // Goes straight to the engine, because SetBattleSpeed would also overwrite the player's stored
    // choice with 1.
    engine::Engine::SetSpeed(1);  // menus run at normal speed
}

void MainBattleController::SetBattleSpeed(int speed) {
    // Any number becomes one of the two speeds: 0 gives 1, and 5 gives 2.
    speed = speed >= 2 ? 2 : 1;
    engine::Engine::SetSpeed(speed);
    if (auto* t = speedText.Get()) t->text = speed == 2 ? "x2" : "x1";
    // Writes only on a change, so restoring the stored speed in Awake normally causes no save.
    if (engine::Prefs::GetInt(kPrefBattleSpeed, 1) != speed) {
        engine::Prefs::SetInt(kPrefBattleSpeed, speed);
        engine::Prefs::Save();
    }
}

engine::Canvas* MainBattleController::MainCanvas() const { return GetComponent<engine::Canvas>(); }

// ---- gold, counts ----

void MainBattleController::RefreshGold() {
    const int64_t gold = BattleSupport::Player().gold;
    if (auto* t = curGoldText.Get()) t->text = engine::FormatNumber(gold);
    // Gold equal to the price is enough: at a price of 100, 100 gold shows the marker and 99 shows
    // the strike-through. Both purchase steps use the same limit.
    const bool canPay = gold >= mTakeOutCost;
    Show(red.Get(), canPay);
    Show(noGold.Get(), !canPay);
    if (auto* t = buyCost.Get()) t->color = tolvane::Utils::ColorConvert(canPay ? "f2f2f2" : "e41b37");
}

void MainBattleController::RefreshCampSoldierCount() {
    if (auto* t = campInfo.Get()) t->text = fmt::format("{}/{}", BattleSupport::Player().GetSoldierInCampCount(), BattleSupport::Player().curUnlockCampCount);
}

void MainBattleController::RefreshTempGold(int64_t gold) {
    if (auto* t = tempGoldText.Get()) t->text = engine::FormatNumber(gold);
}

void MainBattleController::SetBattleInfo(int32_t enemies, int32_t knights) {
    if (auto* t = enemyNum.Get()) t->text = std::to_string(enemies);
    if (auto* t = knightNum.Get()) t->text = std::to_string(knights);
}

// ---- buying ----

std::vector<int> MainBattleController::FreeCells() {
    std::vector<int> free;
    const auto& cells = BattleSupport::Player().armyCells;
    // Collects cell indices in ascending order. If cell 0 is held, 1 and 3 are empty and 2 is
    // locked, the result starts with 1, 3.
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
        if (cells[static_cast<size_t>(i)].armyID < 1 && !cells[static_cast<size_t>(i)].isLock) free.push_back(i);
    return free;
}

// Reports the refusal under `key` and shows the tip; gold and grid stay untouched. Being void, it
// can be returned directly from a void handler.
void MainBattleController::Fail(const std::string& tip, const std::string& key) {
    BattleSupport::ReportEvent("TakeOut_Card", key);
    BattleSupport::ShowTip(tip);
}

void MainBattleController::OnClickBuyBtn() {
    engine::EventBus::Broadcast(MsgType::HIDE_GUIDE);
    // Set by ShowVSInfo when the armies march out, not by BeginBattle.
    if (mFightBegun) return;
    BattleSupport::PlaySound(GlobalConstant::ui_click);
    if (BattleSupport::Player().gold < mTakeOutCost) return Fail(N_("you are no gold"), "noGold");
    mHints.Done(BattleGuide::Buy);
    const std::vector<int> free = FreeCells();
    // -1 stands for the camp. It remains when the grid has no free cell, and the purchase stops
    // only if the camp is full too. Otherwise the draw picks a position in the list: position 1 of
    // {1, 3} means cell 3.
    int index = -1;
    if (!free.empty()) index = free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
    else if (BattleSupport::Player().IsCampFull()) return Fail(N_("no grid cell for new soldier"), "noGrid");
    // Drawn only after the checks for gold and room, so a refused click uses up no draw.
    const int64_t id = TakeOutSoldierID(BattleSupport::Player().NextLevel());
    if (id <= 0 || !BattleSupport::KnightArmy(id)) {
        // A stage whose drop lists give no unit sells nothing.
        engine::Log::Error("stage {} drop lists give no unit; nothing is sold", BattleSupport::Player().NextLevel());
        return;
    }
    // Nothing is charged or reserved here. The cell is only a proposal, which CompletePurchase
    // tests again.
    engine::EventBus::Broadcast(MsgType::SHOW_ARMY_INFO, id, static_cast<int32_t>(index));
}

bool MainBattleController::CompletePurchase(int64_t id, int32_t cell) {
    auto& p = BattleSupport::Player();
    // Time has passed since the click, so the unit, the fight, the gold and the room are all
    // checked again before anything changes.
    const KnightArmyDefine* rec = id > 0 ? BattleSupport::KnightArmy(id) : nullptr;
    if (!rec) return false;
    if (mFightBegun) {
        engine::Log::Warning("purchase of unit {} refused: the battle has begun; nothing is charged", id);
        return false;
    }
    if (p.gold < mTakeOutCost) {
        Fail(N_("you are no gold"), "noGold");
        return false;
    }
    // The cell picked at the purchase may have been taken since.
    const std::vector<int> free = FreeCells();
    // If cell 3 was taken and only 1 is free, the unit goes to 1; with none free, -1 sends it to
    // the camp. An index outside the grid is not in the list either, so the cell used as a
    // subscript below is valid. A unit meant for the camp stays meant for it.
    if (cell >= 0 && std::find(free.begin(), free.end(), cell) == free.end())
        cell = free.empty() ? -1 : free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
    if (cell < 0 && p.IsCampFull()) {
        Fail(N_("no grid cell for new soldier"), "noGrid");
        return false;
    }
    // The unit placed and the gold paid for it are one write.
    SaveManager::OneWrite oneWrite;
    // The broadcasts return no result, so success is read from the player's data. This relies on
    // the handler having done its work by the time Broadcast returns.
    bool placed = false;
    if (cell >= 0) {
        engine::EventBus::Broadcast(MsgType::BUY_SOLDIER, id, cell);
        // The cell was free, with an armyID below 1, so finding `id` there proves that this
        // purchase filled it.
        placed = p.armyCells[static_cast<size_t>(cell)].armyID == id;
    } else {
        // The camp has no cell to look at, so exactly one more soldier than before counts as
        // success.
        const int before = p.GetSoldierInCampCount();
        engine::EventBus::Broadcast(MsgType::CAMP_CREATE_SOLDIER, id);
        placed = p.GetSoldierInCampCount() == before + 1;
    }
    // Leaves before SubGold, so a unit that found no place costs nothing.
    if (!placed) return false;
    // The gold goes down before the save and before RefreshGold, which both need the new amount.
    p.SubGold(mTakeOutCost);
    BattleSupport::SavePlayer();
    RefreshGold();
    BattleSupport::AddUnlockCard(id);
    BattleSupport::ReportEvent("TakeOut_Card");
    return true;
}

// ---- the other buttons ----

void MainBattleController::BeginBattle() {
    ShowOf(battleBtn, false);
    ShowOf(buyBtn, false);
    ShowOf(campBtn, false);
    ShowGroupOf(curGoldText, false);
    ShowOf(backBtn, false);
    ShowOf(pauseBtn, true);
    ShowGroupOf(curLevelText, true);
    ShowGroupOf(tempGoldText, true);
    // Silences the hints only; purchases are stopped by mFightBegun.
    mFighting = true;
    mHints.Done(BattleGuide::Battle);
    // Sent after the bars and mFighting are switched. A battle refused for want of soldiers is
    // undone by ShowBtn, and switching afterwards could override that.
    engine::EventBus::Broadcast(MsgType::BEGIN_BATTLE);
    engine::EventBus::Broadcast(MsgType::HIDE_GUIDE);
}

void MainBattleController::ShowBattleBtn() {
    ShowOf(battleBtn, true);
    // The unlock panel is told where the buy button stands; without the button the message is not
    // sent.
    if (auto* b = buyBtn.Get()) engine::EventBus::Broadcast(MsgType::SHOW_UNLOCK_PANEL, b->transform().position());
}

void MainBattleController::HideBtn(Vector3 recyclePos) {
    mHolding = true;
    ShowOf(battleBtn, false);
    ShowOf(buyBtn, false);
    ShowOf(campBtn, false);
    if (engine::RectTransform* hint = recycleHint.Get()) {
        hint->gameObject()->SetActive(true);
        // The recycle area lies in the world and the sign on the canvas, so the position is
        // converted first.
        const Vector3 at = tolvane::Utils::World2Canvas(MainCanvas(), recyclePos);
        hint->setAnchoredPosition({at.x, at.y});
    }
}

void MainBattleController::ShowBtn() {
    mHolding = false;
    // Cleared here as well, because a refused battle also ends in this method after BeginBattle
    // set it.
    mFighting = false;
    if (engine::RectTransform* hint = recycleHint.Get()) hint->gameObject()->SetActive(false);
    ShowOf(buyBtn, true);
    ShowOf(campBtn, true);
    // With the camp open the battle button stays hidden; CampMoveDown shows it once the bar is
    // back.
    if (!mOpenCamp) ShowOf(battleBtn, true);
    // This comes only before the fight (a drop, or a battle refused for want of soldiers): the top
    // bar shows the player's gold and the way back again, not the fight's kill gold and pause.
    ShowGroupOf(curGoldText, true);
    ShowOf(backBtn, true);
    ShowOf(pauseBtn, false);
    ShowGroupOf(curLevelText, false);
    ShowGroupOf(tempGoldText, false);
}

void MainBattleController::OnClickCampBtn() {
    // The bar moves by a relative distance, so a second click would lift it twice. The flag stays
    // set until the closing move has ended.
    if (mOpenCamp) return;
    BattleSupport::PlaySound(GlobalConstant::ui_click);
    mHints.Done(BattleGuide::Camp);
    mOpenCamp = true;
    ShowOf(battleBtn, false);
    if (engine::RectTransform* b = bottom.Get()) {
        // A running move is finished, not just stopped, because the next one starts from where the
        // bar stands. With a lift of 300, stopping at 150 and moving down 300 would leave the bar
        // 150 too low.
        if (mBarMove && mBarMove->IsPlaying()) mBarMove->Kill(true);
        mBarMove = engine::tw::AnchorPosBy(b, {0, GlobalConstant::MaxCampBtnMoveUpY}, 0.3f);
    }
    engine::EventBus::Broadcast(MsgType::CAMP_PANEL_MOVE_UP);
}

void MainBattleController::CampMoveDown() {
    engine::RectTransform* b = bottom.Get();
    // Without a bar there is no move whose end could clear the flag, so it is cleared at once and
    // the camp can be opened again.
    if (!b) {
        mOpenCamp = false;
        return;
    }
    if (mBarMove && mBarMove->IsPlaying()) mBarMove->Kill(true);
    // The flag and the battle button wait for the end of the move, so the camp cannot be reopened
    // while the bar is sliding.
    mBarMove = engine::tw::AnchorPosBy(b, {0, -GlobalConstant::MaxCampBtnMoveUpY}, 0.3f)->OnComplete([this] {
        ShowOf(battleBtn, true);
        mOpenCamp = false;
    });
}

void MainBattleController::OnClickPauseBtn() {
    BattleSupport::PlaySound(GlobalConstant::ui_click);
    engine::EventBus::Broadcast(MsgType::SHOW_PAUSE_PANEL);
}

void MainBattleController::OnClickSettingBtn() {
    BattleSupport::PlaySound(GlobalConstant::ui_click);
    engine::EventBus::Broadcast(MsgType::SHOW_SETTING_PANEL);
}

void MainBattleController::OnClickBack() {
    BattleSupport::PlaySound(GlobalConstant::ui_click);
    engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city);
}

// ---- banner, kill gold, hints ----

void MainBattleController::ShowVSInfo(bool show) {
    // Set before the banner is looked up, so purchases end even on a screen without one. Hiding
    // the banner does not clear it.
    if (show) mFightBegun = true;
    GameObject* banner = battleState.Get();
    if (!banner) return;
    banner->SetActive(show);
    if (show) {
        if (engine::Animation* anim = battleStateAnim.Get()) anim->Play(kBannerClip);
    } else {
        Show(battleCoin.Get(), false);
    }
}

// The battle points out a pair that can merge; the hint shows when its turn comes (after Buy, and
// once no panel is in front of it), not at once.
void MainBattleController::ShowGuideMerge(Vector3 from, Vector3 to) {
    // Only the positions are kept. GuideTargets checks them against the current cells each time,
    // and a pair that no longer matches gives way to its own search.
    mMergeAsked = true;
    mMergeFrom = from;
    mMergeTo = to;
}

void MainBattleController::ShowKillEnemyGold(Vector3 worldPos, int32_t gold) {
    if (gold <= 0) return;
    // Loaded at the first kill that pays and kept for later ones. If loading fails, the reference
    // stays empty and the next kill tries again.
    if (!mShowGoldTpl) mShowGoldTpl = engine::Resources::LoadTemplate(BattleShowGoldController::kPath);
    GameObject* tpl = mShowGoldTpl.Get();
    if (!tpl) return;
    BattleShowGoldController::Show(tpl, &transform(), tolvane::Utils::World2Canvas(MainCanvas(), worldPos), gold);
}

// ---- first-session hints ----

namespace {

// One bit for each step: a StepCount of 4 would give 16 − 1 = 15, the bits 0 to 3.
constexpr int32_t kAllHints = (1 << BattleGuide::StepCount) - 1;

// A ray often hits a child such as a button's label, so the search climbs from the hit through its
// parents. No hit gives false.
bool IsWithin(const GameObject* hit, const GameObject* target) {
    for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == target) return true;
    return false;
}

/// A tap on a shown button: its middle, clear when the button is the topmost touchable thing there.
BattleGuide::Target TapOn(const engine::Button* b) {
    // An empty target means the hint has nothing to point at now, as when the button is hidden or
    // disabled.
    if (!b || !b->gameObject()->activeInHierarchy() || !b->IsInteractable()) return {};
    auto* rt = b->GetComponent<engine::RectTransform>();
    if (!rt) return {};
    Vector3 w[4];
    rt->GetWorldCorners(w);
    // Corners 0 and 2 are opposite, so their average is the middle: (100, 40) and (300, 120) give
    // (200, 80).
    const engine::Vector2 c((w[0].x + w[2].x) * 0.5f, (w[0].y + w[2].y) * 0.5f);
    const auto hits = engine::EventSystem::RaycastAll(c);
    return BattleGuide::Target::Tap(c, !hits.empty() && IsWithin(hits.front().gameObject, b->gameObject()));
}

// Two squads merge when they hold the same unit and that unit has a next level with a record of
// its own. Empty cells, with id 0, do not match each other.
bool MergeableSame(int64_t a, int64_t b) {
    if (a <= 0 || a != b) return false;
    const KnightArmyDefine* k = BattleSupport::KnightArmy(a);
    return k && k->LevelUpId > 0 && BattleSupport::KnightArmy(k->LevelUpId);
}

}  // namespace

BattleGuide::Targets MainBattleController::GuideTargets(int32_t followed) const {
    BattleGuide::Targets t{};
    // With a unit in hand or the fight on, all targets are left absent.
    if (mHolding || mFighting) return t;
    auto wanted = [followed](BattleGuide::Step s) { return !BattleGuide::Seen(followed, s); };
    // Brings the layout up to date before TapOn reads the buttons' corners.
    engine::ui::UpdateLayout();
    const PlayerConfig& p = BattleSupport::Player();
    if (wanted(BattleGuide::Buy) && p.gold >= mTakeOutCost) t[BattleGuide::Buy] = TapOn(buyBtn.Get());
    if (wanted(BattleGuide::Battle)) t[BattleGuide::Battle] = TapOn(battleBtn.Get());
    if (wanted(BattleGuide::Camp) && p.curLevelID >= 1 && !mOpenCamp) t[BattleGuide::Camp] = TapOn(campBtn.Get());
    // The scene lookup and the pair search below serve the merge hint alone, so they are skipped
    // once it was followed.
    if (!wanted(BattleGuide::Merge)) return t;

    // Found by its name in the scene: renaming that object would quietly remove the merge hint.
    GameObject* go = GameObject::Find("Battle");
    const BattleController* battle = go ? go->GetComponent<BattleController>() : nullptr;
    const engine::Camera* cam = engine::Camera::main();
    if (!battle || !battle->isReady() || !cam || mOpenCamp) return t;
    const auto& cells = p.armyCells;
    const int n = static_cast<int>(cells.size());
    int from = -1, to = -1;
    // The pair the battle asked for has priority and keeps its direction. Both indices are checked
    // against the grid before use, since a position may lie outside it.
    if (mMergeAsked) {
        const int a = battle->PositionToGridIndex(mMergeFrom), b = battle->PositionToGridIndex(mMergeTo);
        if (a >= 0 && b >= 0 && a < n && b < n && a != b && MergeableSame(cells[a].armyID, cells[b].armyID)) from = a, to = b;
    }
    // Takes the first pair in index order. If cells 2, 7 and 9 hold the same unit, it finds 2 and
    // 7 and drags 7 onto 2. The break leaves only the inner loop; the test of `from` ends the
    // outer one.
    for (int i = 0; i < n && from < 0; ++i)
        for (int j = i + 1; j < n; ++j)
            if (MergeableSame(cells[i].armyID, cells[j].armyID)) {
                // The squad further back goes forward onto the other.
                from = j, to = i;
                break;
            }
    if (from < 0) return t;
    auto screen = [&](int index) {
        const Vector3 s = cam->WorldToScreenPoint(battle->GridIndexToPosition(index));
        return engine::Vector2(s.x, s.y);
    };
    const engine::Vector2 a = screen(from), b = screen(to);
    // The squads are not interface elements, so here any hit at either end means something covers
    // it, whereas TapOn needs the button itself to be hit.
    const bool clear = engine::EventSystem::RaycastAll(a).empty() && engine::EventSystem::RaycastAll(b).empty();
    t[BattleGuide::Merge] = BattleGuide::Target::Drag(a, b, clear);
    return t;
}

void MainBattleController::WatchMerges() {
    const auto& cells = BattleSupport::Player().armyCells;
    // The remembered grid starts with zeros, so the first pass only records what stands there. The
    // second bound keeps the index inside that array.
    for (size_t i = 0; i < cells.size() && i < mGridSeen.size(); ++i) {
        const int64_t before = mGridSeen[i], now = cells[i].armyID;
        // A merge shows as a cell changing from a unit to that unit's LevelUpId, for example from
        // 11 to 12 when 11 levels up to 12.
        if (before > 0 && now != before)
            if (const KnightArmyDefine* k = BattleSupport::KnightArmy(before); k && k->LevelUpId == now) mHints.Done(BattleGuide::Merge);
        mGridSeen[i] = now;
    }
}

void MainBattleController::Update() {
    // Runs ahead of the early return, so the remembered grid is kept current every frame.
    WatchMerges();
    const int32_t followed = BattleSupport::Player().guideSeen;
    // The mask compares only the bits of this screen's steps; other bits in the saved value make
    // no difference.
    if ((followed & kAllHints) == kAllHints) return;  // a player who has followed them all
    // Only the hints not yet followed can be shown: the others are not measured.
    const BattleGuide::Targets t = GuideTargets(followed);
    mHints.Update(t, MainCanvas());
}
