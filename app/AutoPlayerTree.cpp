// The auto player's tree: its actions (waiting for the finger, taps and drags) and its shape.
#include "app/AutoPlayerTree.h"

#include "app/AutoPlayerPlanner.h"
#include "foundation/bt/BTAction.h"
#include "foundation/bt/BTPreconditionBool.h"
#include "foundation/bt/BTPreconditionNull.h"
#include "foundation/bt/BTPrioritySelector.h"

#include "platform/Time.h"

#include <memory>

using namespace tolvane::BT;

namespace {

using Null = BTPreconditionNull::NullFunction;

// Holds the tree while the finger is still playing its last gesture and the screen answers.
class WaitForHand : public BTAction {
public:
    // Keeps a reference, not a copy, so the hand must outlive the tree that owns this action.
    WaitForHand(AutoPlayerHand& hand, BTPreconditionPtr pre) : BTAction(std::move(pre)), mHand(hand) { name = "wait for the finger"; }

protected:
    // Asks the hand itself rather than the blackboard, whose kHandBusy entry is only as fresh as
    // the last Feed.
    BTResult Execute() override { return mHand.busy() ? BTResult::Running : BTResult::Ended; }

private:
    AutoPlayerHand& mHand;
};

// Taps the button stored on the blackboard under `key`.
class TapStored : public BTAction {
public:
    TapStored(AutoPlayerHand& hand, std::string key, std::string label, BTPreconditionPtr pre, std::function<void()> done = {})
        : BTAction(std::move(pre)), mHand(hand), mKey(std::move(key)), mDone(std::move(done)) {
        name = std::move(label);
    }

protected:
    void Enter() override {
        BTAction::Enter();
        if (auto b = database()->GetData<std::shared_ptr<SeenButton>>(mKey)) {
            mHand.Tap(b->centre, "tap " + b->path.substr(b->path.rfind('/') + 1), b->path);
            if (mDone) mDone();
        }
    }
    BTResult Execute() override { return BTResult::Ended; }

private:
    AutoPlayerHand& mHand;
    std::string mKey;
    std::function<void()> mDone;
};

// Taps a button of the screen by the end of its path.
class TapButton : public BTAction {
public:
    // `sight` is the tree's own mSight, which Feed overwrites in place, so the reference stays
    // valid and shows the newest look.
    TapButton(AutoPlayerHand& hand, const AutoPlayerSight& sight, std::string suffix, BTPreconditionPtr pre, std::function<void()> done = {})
        : BTAction(std::move(pre)), mHand(hand), mSight(sight), mSuffix(std::move(suffix)), mDone(std::move(done)) {
        name = "tap " + mSuffix;
    }

protected:
    void Enter() override {
        BTAction::Enter();
        if (const SeenButton* b = mSight.Button(mSuffix)) {
            mHand.Tap(b->centre, "tap " + b->path.substr(b->path.rfind('/') + 1), b->path);
            if (mDone) mDone();
        }
    }
    BTResult Execute() override { return BTResult::Ended; }

private:
    AutoPlayerHand& mHand;
    const AutoPlayerSight& mSight;
    std::string mSuffix;
    std::function<void()> mDone;
};

// Drags along the move stored on the blackboard under `key`.
class DragStored : public BTAction {
public:
    DragStored(AutoPlayerHand& hand, std::string key, BTPreconditionPtr pre, std::function<void()> done = {})
        : BTAction(std::move(pre)), mHand(hand), mKey(std::move(key)), mDone(std::move(done)) {
        name = "drag " + mKey;
    }

protected:
    void Enter() override {
        BTAction::Enter();
        if (auto m = database()->GetData<std::shared_ptr<AutoPlayerMove>>(mKey)) {
            mHand.Drag(m->from, m->to, "drag " + m->what);
            if (mDone) mDone();
        }
    }
    BTResult Execute() override { return BTResult::Ended; }

private:
    AutoPlayerHand& mHand;
    std::string mKey;
    std::function<void()> mDone;
};

// Does nothing for as long as its precondition holds (waiting for the warehouse to fill).
class Idle : public BTAction {
public:
    explicit Idle(BTPreconditionPtr pre) : BTAction(std::move(pre)) { name = "wait"; }

protected:
    // Never ends by itself: it gives way when its precondition turns false or a child of higher
    // priority takes over.
    BTResult Execute() override { return BTResult::Running; }
};

BTPreconditionPtr Is(const char* key, bool value = true) { return std::make_shared<BTPreconditionBool>(key, value); }
BTPreconditionPtr Has(const char* key) { return std::make_shared<BTPreconditionNull>(key, Null::NotNull); }

// Copies the button so that the blackboard does not point into mSight, which the next Feed
// overwrites. Null stays null, which is what Has tests for.
std::shared_ptr<SeenButton> Stored(const SeenButton* b) { return b ? std::make_shared<SeenButton>(*b) : nullptr; }

std::uint32_t FreeCellBits(const AutoPlayerSight& s) {
    std::uint32_t bits = 0;
    for (size_t i = 0; i < s.grid.size(); ++i)
        if (s.grid[i].open && s.grid[i].unit.empty()) bits |= 1u << i;
    return bits;
}

}  // namespace

std::optional<AutoPlayerProfile> ParseAutoPlayerProfile(std::string_view name) {
    if (name == "diligent") return AutoPlayerProfile::Diligent;
    if (name == "video") return AutoPlayerProfile::Video;
    if (name == "casual") return AutoPlayerProfile::Casual;
    return std::nullopt;
}

AutoPlayerTree::AutoPlayerTree(AutoPlayerHand& hand, AutoPlayerProfile profile) : BTTree(std::make_shared<Database>()), mHand(hand), mProfile(profile) {}

void AutoPlayerTree::Init() {
    BTTree::Init();
    auto root = std::make_shared<BTPrioritySelector>();
    root->name = "auto player";
    root->AddChild(std::make_shared<WaitForHand>(mHand, Is(kHandBusy)));
    root->AddChild(std::make_shared<TapStored>(mHand, kPanelButton, "settle the panel", Has(kPanelButton)));

    auto town = std::make_shared<BTPrioritySelector>(Is(kInTown));
    town->name = "town";
    town->interval = kGestureInterval;
    town->AddChild(std::make_shared<TapButton>(mHand, mSight, "UIRoot/Warehouse", Is(kCollect), [this] { lastCollect = engine::Time::timeAsDouble(); }));
    town->AddChild(std::make_shared<TapButton>(mHand, mSight, "UIRoot/BoxBtn", Is(kBoxReady), [this] { ++boxTaps; }));
    town->AddChild(std::make_shared<Idle>(Is(kWaitForGold)));
    town->AddChild(std::make_shared<TapStored>(mHand, kTownFight, "fight", Has(kTownFight)));
    root->AddChild(town);

    auto formation = std::make_shared<BTPrioritySelector>(Is(kOnFormation));
    formation->name = "battle screen";
    formation->interval = kGestureInterval;
    formation->AddChild(std::make_shared<DragStored>(mHand, kCampMove, Has(kCampMove)));
    formation->AddChild(std::make_shared<TapButton>(mHand, mSight, "CampPanel/Header/CloseBtn", Is(kCampOpen),
                                                    [this] {
                                                        campCountWhenClosed = mSight.campCount;
                                                        freeCellsWhenClosed = FreeCellBits(mSight);
                                                    }));
    formation->AddChild(std::make_shared<DragStored>(mHand, kGridMerge, Has(kGridMerge)));
    formation->AddChild(std::make_shared<DragStored>(mHand, kSell, Has(kSell), [this] { casualSold = true; }));
    formation->AddChild(std::make_shared<TapButton>(mHand, mSight, "Bottom/BuyBtn", Is(kCanBuy), [this] {
        if (mSight.FreeCells() == 0) ++campBuys;
    }));
    formation->AddChild(std::make_shared<TapButton>(mHand, mSight, "Bottom/CampBtn", Is(kOpenCamp)));
    formation->AddChild(std::make_shared<DragStored>(mHand, kFrontMove, Has(kFrontMove)));
    formation->AddChild(std::make_shared<TapStored>(mHand, kBattle, "fight", Has(kBattle), [this] {
        if (onFight) onFight();
    }));
    root->AddChild(formation);
    _root = root;
}

void AutoPlayerTree::Feed(const AutoPlayerSight& sight, bool waitForGold) {
    mSight = sight;
    Database& db = *_database;
    const AutoPlayerSight& s = mSight;
    using P = AutoPlayerSight::Place;
    const bool video = mProfile == AutoPlayerProfile::Video, casual = mProfile == AutoPlayerProfile::Casual;
    // While the view still slides (the camp panel rising moves the camera) a finger aimed at a
    // cell would land on another: the player waits until the grid stands still.
    bool sliding = false;
    if (s.place == P::Formation && mLastGrid)
        for (size_t i = 0; i < s.grid.size(); ++i) sliding |= glm::length(s.grid[i].screen - (*mLastGrid)[i].screen) > kStillPixels;
    if (s.place == P::Formation) mLastGrid = s.grid;
    else mLastGrid.reset();
    db.SetData(kHandBusy, mHand.busy() || sliding);
    const SeenButton* panel = AutoPlayerPlanner::PanelButton(s, video && !doubled, video);
    if (panel && video && panel->path.ends_with(AutoPlayerPlanner::kDoubleButton)) doubled = true;
    db.SetData(kPanelButton, Stored(panel));

    const bool town = s.place == P::Town;
    db.SetData(kInTown, town);
    db.SetData(kCollect, town && engine::Time::timeAsDouble() - lastCollect >= kCollectEvery && s.Button("UIRoot/Warehouse") != nullptr);
    if (s.place == P::Formation) boxTaps = 0;
    // A box still cooling down is worth a visit only to the player who shortens it by video.
    db.SetData(kBoxReady, town && (s.boxReady || (video && s.boxOwned)) && boxTaps < kBoxTapsPerVisit && s.Button("UIRoot/BoxBtn") != nullptr);
    db.SetData(kWaitForGold, town && waitForGold);
    db.SetData(kTownFight, Stored(town ? s.Button("UIRoot/BtnFight") : nullptr));

    const bool formation = s.place == P::Formation;
    if (!formation) casualPurse = -1;
    else if (casualPurse < 0 && s.gold >= 0) casualPurse = s.gold, doubled = false, casualSold = false;
    bool army = false;
    for (const SeenCell& c : s.grid) army |= c.open && !c.unit.empty();
    db.SetData(kOnFormation, formation);
    db.SetData(kCampMove, formation && !casual ? AutoPlayerPlanner::CampMove(s) : nullptr);
    db.SetData(kCampOpen, formation && s.campOpen);
    const bool closed = formation && !s.campOpen;
    if (!formation || s.FreeCells() > 0) campBuys = 0;
    bool canBuy = closed && AutoPlayerPlanner::CanBuy(s) && (s.FreeCells() > 0 || campBuys < s.campCapacity);
    bool roomless = false;
    if (casual) {
        // The casual player spends half of what it came with; with no squad at all it buys one anyway.
        bool affordable = closed && s.Button("Bottom/BuyBtn") && s.price > 0 && s.gold >= s.price;
        if (affordable && army && casualPurse >= 0) affordable = (casualPurse - s.gold) + s.price <= casualPurse / 2;
        // It never opens the camp, so a purchase is worth its gold only where a cell is free: with
        // the grid full it merges, and with nothing to merge it sells its weakest squad (once a
        // visit) to make room for the purchase its purse still allows.
        canBuy = affordable && s.FreeCells() > 0;
        roomless = affordable && s.FreeCells() == 0;
    }
    std::shared_ptr<AutoPlayerMove> merge = closed && (!casual || !canBuy) ? AutoPlayerPlanner::GridMerge(s) : nullptr;
    db.SetData(kSell, roomless && !merge && !casualSold ? AutoPlayerPlanner::SellWeakest(s) : nullptr);
    db.SetData(kGridMerge, merge);
    db.SetData(kCanBuy, canBuy);
    db.SetData(kOpenCamp, closed && !casual && s.campCount > 0 && s.Button("Bottom/CampBtn") != nullptr &&
                              (s.campCount != campCountWhenClosed || (s.FreeCells() > 0 && FreeCellBits(s) != freeCellsWhenClosed)));
    db.SetData(kFrontMove, closed && !casual ? AutoPlayerPlanner::FrontMove(s) : nullptr);
    db.SetData(kBattle, Stored(closed && army ? s.Button("Bottom/BattleBtn") : nullptr));
}
