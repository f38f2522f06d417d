// A stage marker of the map, its colours and its reward hint (and the box a won box stage gives).
#include "menus/LevelInfoItem.h"

#include "data/BattleStageDefine.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/KnightArmyDefine.h"
#include "data/SaveManager.h"
#include "data/StageRewards.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/tween/Tweens.h"

#include <fmt/format.h>

#include <charconv>

using tolvane::MsgType;
using tolvane::SoundManager;
using tolvane::Utils;

namespace {
// The values index the arrays in ShowMarker, so their order must match the order there.
enum Colour { kBlue, kRed, kGray };
}  // namespace

// Compares the stage with the player's next one to pick the colours: later stages are gray, the
// next one is red and slightly larger, earlier ones are blue. InitTipInfo comes last because the
// hint's bobbing needs vecEnds, which is set here.
void LevelInfoItem::OnInIt(int level) {
    mLevel = level;
    const TableData& tables = DataManager::Instance().csvData;
    const BattleStageDefine* stage = tables.GetBattleStageByID(level);
    // The last designed stage keeps the plain marker whatever its fight time.
    mIsCastle = level < GlobalConstant::MaxStageNum && stage && stage->TeamFightTime > 0;
    // The bubble's place is its anchored position (the layout's, before any layout pass has run).
    if (auto* rt = tips.Get() ? tips.Get()->GetComponent<engine::RectTransform>() : nullptr) {
        if (mIsCastle) rt->setAnchoredPosition(rt->anchoredPosition() + engine::Vector2(14, 12));  // clear of the tower
        // The upper end of the bob, 5 units above the resting place. A castle hint laid out at (0,
        // 40) rests at (14, 52) and rises to 57.
        vecEnds = engine::Vector3(rt->anchoredPosition(), 0) + engine::Vector3(0, 5, 0);
    }
    if (auto* text = displayLv.Get()) text->text = std::to_string(level);
    const int next = SaveManager::Instance().playerConfig.NextLevel();
    if (level > next) {
        ShowIconGray(mIsCastle);
        if (auto* text = displayLv.Get()) text->color = Utils::ColorConvert("6c6c6c");
    } else if (level == next) {
        ShowIconRed(mIsCastle);
        if (auto* text = displayLv.Get()) text->color = Utils::ColorConvert("f2f2f2");
        if (engine::GameObject* bg = lvbg.Get()) bg->transform().setLocalScale({1.1f, 1.1f, 1.1f});
    } else {
        ShowIconBlue(mIsCastle);
        if (auto* text = displayLv.Get()) text->color = Utils::ColorConvert("27292c");
    }
    InitTipInfo(level);
}

// Picks the plain or castle family, then lights one of its three variants and the matching sign.
// For kRed, index 1, on a plain stage that is lvbgRed and nextMark. The other family's variants
// are not touched, as its main object is switched off.
void LevelInfoItem::ShowMarker(bool isCastle, int colour) {
    if (auto* g = lvbg.Get()) g->SetActive(!isCastle);
    if (auto* g = castle.Get()) g->SetActive(isCastle);
    engine::Ref<engine::GameObject>* plain[] = {&lvbgBlue, &lvbgRed, &lvbgGray};
    engine::Ref<engine::GameObject>* castles[] = {&castleBlue, &castleRed, &castleGray};
    engine::Ref<engine::GameObject>* marks[] = {&wonMark, &nextMark, &comingMark};
    for (int i = 0; i < 3; ++i) {
        if (auto* g = (isCastle ? castles : plain)[i]->Get()) g->SetActive(i == colour);
        if (auto* g = marks[i]->Get()) g->SetActive(i == colour);
    }
}

void LevelInfoItem::ShowIconRed(bool isCastle) { ShowMarker(isCastle, kRed); }
void LevelInfoItem::ShowIconBlue(bool isCastle) { ShowMarker(isCastle, kBlue); }
void LevelInfoItem::ShowIconGray(bool isCastle) { ShowMarker(isCastle, kGray); }

// Shows what a coming stage will give and, on the stage just won, hands the gold or box over. The
// hint starts hidden, so each early return leaves it hidden unless SetTipIcon has turned it on.
void LevelInfoItem::InitTipInfo(int level) {
    engine::GameObject* hint = tips.Get();
    if (hint) hint->SetActive(false);
    PlayerConfig& player = SaveManager::Instance().playerConfig;
    const int won = player.curLevelID;
    if (won < 1 || won > 79) return;  // no hints on a fresh game or past stage 79
    const TableData& tables = DataManager::Instance().csvData;
    // Rows are taken by position, stage 1 at index 0, so the level must lie within the table.
    // Stages before the last won one get no hint.
    if (level < 1 || level > static_cast<int>(tables.BattleStage.size()) || level < won) return;
    const BattleStageDefine& stage = *tables.BattleStage[static_cast<size_t>(level - 1)];
    const StageReward reward = StageRewards::Of(stage);
    switch (reward.kind) {
        case StageRewardKind::Gold: {
            SetTipIcon(GlobalConstant::STAGE_TYPE_ICON_GOLD);
            if (level != won) return;  // a preview of a coming reward
            SoundManager::Instance().PlaySoundByName(GlobalConstant::goldBreakout);
            // Progress already recorded up to this stage means no second handover, and the hint
            // that SetTipIcon has just shown must go again.
            if (player.maxUnlockLvOutBattle >= level) {
                if (hint) hint->SetActive(false);
                return;
            }
            const int64_t gold = reward.gold;
            const engine::Vector3 from = hint ? hint->transform().position() : transform().position();
            // The callback may run after this marker is gone, so it holds a Ref and checks it
            // instead of keeping the raw pointer.
            engine::Ref<engine::GameObject> hintRef(hint);
            engine::EventBus::Broadcast(MsgType::GOLD_LEVEL_FLY_ICON, gold, from, std::function<void()>([hintRef] {
                                            if (engine::GameObject* h = hintRef.Get()) h->SetActive(false);
                                        }));
            return;
        }
        case StageRewardKind::Box: {
            SetTipIcon(GlobalConstant::STAGE_TYPE_ICON_BOX);
            if (level != won) return;
            if (player.maxUnlockLvOutBattle >= level) {
                if (hint) hint->SetActive(false);
                return;
            }
            // Paid before the flight starts, so the reward does not depend on the animation
            // reaching its end.
            StageRewards::PayOnMap(reward, level);
            engine::Image* icon = tipIcon.Get();
            if (hint) hint->SetActive(false);
            SoundManager::Instance().PlaySoundByName(GlobalConstant::mainChestObtain);
            // With no icon to fly, the box button is told at once; otherwise it hears only when
            // the flight ends. The false marks a box gained, not one opened.
            if (!icon) {
                engine::EventBus::Broadcast(MsgType::REFRESH_REWARD_BOX_STATE, false);
                return;
            }
            // The icon leaves the hint, which has just been hidden, so that it can be seen on its
            // own while it flies. It keeps its place in the world.
            icon->transform().SetParent(&transform(), true);
            icon->gameObject()->SetActive(true);
            // Without a target the icon moves to where it already is, so the tween still completes
            // and the refresh is still sent.
            const engine::Vector3 to = boxEndPos ? boxEndPos.Get()->transform().position() : icon->transform().position();
            engine::Ref<engine::Image> iconRef(icon);
            engine::tw::Move(&icon->transform(), to, 1.0f)->OnComplete([iconRef] {
                if (engine::Image* i = iconRef.Get()) i->gameObject()->SetActive(false);
                engine::EventBus::Broadcast(MsgType::REFRESH_REWARD_BOX_STATE, false);
            });
            return;
        }
        // Cells and units are only previewed for stages beyond the last won one; nothing is handed
        // over here.
        case StageRewardKind::Cells:
            if (level > won) SetTipIcon(GlobalConstant::STAGE_TYPE_ICON_GRID);
            return;
        case StageRewardKind::Unit: {
            if (level <= won || reward.unitId <= 0) return;
            if (const KnightArmyDefine* k = tables.GetKnightArmyByID(reward.unitId)) SetTipIcon(fmt::format("tip_{0}", k->Icon));
            return;
        }
        case StageRewardKind::None: return;
    }
}

// A sprite that is not found hides the hint. When found, the hint moves in a straight, even motion
// to vecEnds.y in one second and back in the next, without end.
void LevelInfoItem::SetTipIcon(const std::string& iconName) {
    engine::GameObject* hint = tips.Get();
    const bool found = tipIcon && Utils::LoadSpriteFromAltas(GlobalConstant::ARMY_ICON_ATLA, iconName, tipIcon.Get());
    if (!hint) return;
    hint->SetActive(found);
    if (auto* rt = hint->GetComponent<engine::RectTransform>(); found && rt)
        engine::tw::AnchorPosY(rt, vecEnds.y, 1.0f)->SetEase(engine::Ease::Linear)->SetLoops(-1, engine::LoopType::Yoyo);
}
