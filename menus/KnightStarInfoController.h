// The star badge that follows a unit while it is dragged, with the merge, swap and sell signs.
#pragma once

#include "platform/Component.h"
#include "platform/EventSubscriptions.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <vector>

class KnightStarInfoController : public engine::Behaviour {
    ENGINE_COMPONENT(KnightStarInfoController)
public:
    engine::Ref<engine::RectTransform> infoBg;
    std::vector<engine::Ref<engine::GameObject>> stars;
    engine::Ref<engine::GameObject> star1_5;
    engine::Ref<engine::GameObject> star6;
    engine::Ref<engine::GameObject> star7;
    engine::Ref<engine::GameObject> star8;
    engine::Ref<engine::GameObject> mergeSign;
    engine::Ref<engine::GameObject> exchangeSign;
    engine::Ref<engine::GameObject> recycleGold;
    engine::Ref<engine::Text> goldNumber;
    engine::Ref<engine::Canvas> c;
    /// The bar the badge and its signs stay under (the top bar with the level and the gold).
    engine::Ref<engine::RectTransform> ceiling;
    /// Room kept between the highest sign and the ceiling, canvas units.
    static constexpr float kCeilingGap = 8.0f;

    static void Fields(engine::FieldList<KnightStarInfoController>& f) {
        f.Add("infoBg", &KnightStarInfoController::infoBg, "the badge's rectangle")
            .Add("stars", &KnightStarInfoController::stars, "the five stars")
            .Add("star1_5", &KnightStarInfoController::star1_5, "group of the five stars")
            .Add("star6", &KnightStarInfoController::star6, "emblem of level 6")
            .Add("star7", &KnightStarInfoController::star7, "emblem of level 7")
            .Add("star8", &KnightStarInfoController::star8, "emblem of level 8")
            .Add("mergeSign", &KnightStarInfoController::mergeSign, "shown over a unit it merges with")
            .Add("exchangeSign", &KnightStarInfoController::exchangeSign, "shown over a unit it swaps with")
            .Add("recycleGold", &KnightStarInfoController::recycleGold, "shown over the recycle area")
            .Add("goldNumber", &KnightStarInfoController::goldNumber, "gold paid for selling")
            .Add("c", &KnightStarInfoController::c, "the screen's canvas")
            .Add("ceiling", &KnightStarInfoController::ceiling, "the badge stays under this bar");
    }

    KnightStarInfoController() = default;
    KnightStarInfoController(const KnightStarInfoController& o) = default;

    void ShowStarInfo(engine::GameObject* unit, int32_t starLv);
    void HideStarInfo();
    void ShowMergeInfo(bool canMerge);
    // Clears the signs but keeps the unit, so the stars go on following it.
    void HideMergeInfo();
    void ShowGoldInfo(int32_t number);
    /// The stars of a level: 1..5 of the group, or the one emblem of 6, 7 or 8.
    static void ShowStars(int level, const std::vector<engine::Ref<engine::GameObject>>& five, engine::GameObject* group, engine::GameObject* s6,
                          engine::GameObject* s7, engine::GameObject* s8);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Follow();
    // Filled in Awake and cleared in OnDestroy, since the handlers are bound to this object.
    engine::EventSubscriptions mEvents;
    // Set at the end of ShowStarInfo and cleared by HideStarInfo; Update does nothing while it is
    // false.
    bool IsUpdate = false;
    // The unit being followed, held as a Ref and tested before each use. It also decides whether
    // merge and gold messages are obeyed.
    engine::Ref<engine::GameObject> mDragAllyTran;
};
