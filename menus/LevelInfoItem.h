// One stage on the home panel's map: a plain or castle marker coloured by whether the stage is
// won, next or coming, its number, and a floating hint with the stage's reward.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

#include <string>

class LevelInfoItem final : public engine::Behaviour {
    ENGINE_COMPONENT(LevelInfoItem)
public:
    engine::Ref<engine::GameObject> lvbg, lvbgBlue, lvbgRed, lvbgGray;
    engine::Ref<engine::GameObject> castle, castleBlue, castleRed, castleGray;
    engine::Ref<engine::Text> displayLv;
    engine::Ref<engine::GameObject> tips;
    engine::Ref<engine::Image> tipIcon;
    engine::Ref<engine::GameObject> wonMark, nextMark, comingMark;
    engine::Ref<engine::GameObject> boxEndPos;

    static void Fields(engine::FieldList<LevelInfoItem>& f) {
        f.Add("lvbg", &LevelInfoItem::lvbg, "plain marker").Add("lvbgBlue", &LevelInfoItem::lvbgBlue, "plain, won")
            .Add("lvbgRed", &LevelInfoItem::lvbgRed, "plain, next").Add("lvbgGray", &LevelInfoItem::lvbgGray, "plain, coming")
            .Add("castle", &LevelInfoItem::castle, "castle marker").Add("castleBlue", &LevelInfoItem::castleBlue, "castle, won")
            .Add("castleRed", &LevelInfoItem::castleRed, "castle, next").Add("castleGray", &LevelInfoItem::castleGray, "castle, coming")
            .Add("displayLv", &LevelInfoItem::displayLv, "the stage number")
            .Add("tips", &LevelInfoItem::tips, "the floating hint above the marker")
            .Add("tipIcon", &LevelInfoItem::tipIcon, "the hint's reward icon")
            .Add("wonMark", &LevelInfoItem::wonMark, "the sign of a won stage (a check)")
            .Add("nextMark", &LevelInfoItem::nextMark, "the sign of the next stage (swords)")
            .Add("comingMark", &LevelInfoItem::comingMark, "the sign of a stage still to come (a lock)");
    }

    /// Shows stage `level` of the map against the player's progress.
    void OnInIt(int level);
    void ShowIconRed(bool isCastle);
    void ShowIconBlue(bool isCastle);
    void ShowIconGray(bool isCastle);
    void InitTipInfo(int level);
    /// Loads the hint's icon from the unit icon atlas; the hint shows (and bobs) only when found.
    void SetTipIcon(const std::string& iconName);

    int level() const { return mLevel; }
    bool isCastle() const { return mIsCastle; }

private:
    void ShowMarker(bool isCastle, int colour);

    engine::Vector3 vecEnds{0, 0, 0};
    int mLevel = 0;
    bool mIsCastle = false;
};
