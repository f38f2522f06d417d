// One unit card of the collection: figure, name on its rarity plate, level stars; tapping it opens
// the unit's detail panel. Cards not owned yet are drawn in grey.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KnightArmyDefine;

class CardItem final : public engine::Behaviour {
    ENGINE_COMPONENT(CardItem)
public:
    static constexpr const char* kArmyInfo = "Prefabs/UI/ArmyInfo";

    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::Text> soldierName;
    engine::Ref<engine::Image> textBg;
    engine::Ref<engine::Button> btn;
    /// The card's frame, tinted by rarity; greyed with the icon when not owned.
    engine::Ref<engine::Image> frame;
    /// Level display: the five stars, their group and the emblems of levels 6, 7 and 8.
    std::vector<engine::Ref<engine::GameObject>> star1_5;
    engine::Ref<engine::GameObject> star5, star6, star7, star8;
    /// Name plates for rarity 0 and 2 ("Atlas:sprite").
    std::string textBgSprite_0, textBgSprite_2;
    bool isAcquired = false;
    int64_t armyId = 0;
    std::shared_ptr<engine::Material> grayMat;

    static void Fields(engine::FieldList<CardItem>& f) {
        f.Add("itemIcon", &CardItem::itemIcon, "the unit's figure")
            .Add("soldierName", &CardItem::soldierName, "the unit's name, with an Outline")
            .Add("textBg", &CardItem::textBg, "plate behind the name")
            .Add("btn", &CardItem::btn, "opens the detail panel")
            .Add("frame", &CardItem::frame, "the card's frame")
            .Add("star1_5", &CardItem::star1_5, "the five stars of levels 1 to 5")
            .Add("star5", &CardItem::star5, "group of the five stars")
            .Add("star6", &CardItem::star6, "emblem of level 6")
            .Add("star7", &CardItem::star7, "emblem of level 7")
            .Add("star8", &CardItem::star8, "emblem of level 8")
            .Add("textBgSprite_0", &CardItem::textBgSprite_0, "name plate of rarity 0")
            .Add("textBgSprite_2", &CardItem::textBgSprite_2, "name plate of rarity 2");
    }

    void SetCardInfo(const KnightArmyDefine& army, bool isAcquired);
    void SetTextBgColor(int rarity);
    void OnClick();

protected:
    void Awake() override;
};
