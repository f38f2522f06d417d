// One card of the collection.
#include "menus/CardItem.h"

#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "menus/ItemArmyInfo.h"
#include "menus/KnightStarInfoController.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/render/Material.h"
#include "platform/ui/SpriteAtlas.h"

using tolvane::Utils;

namespace {
void SetName(engine::Text* name, const char* color, const char* outline) {
    if (!name) return;
    name->color = Utils::ColorConvert(color);
    if (auto* o = name->GetComponent<engine::Outline>()) o->effectColor = Utils::ColorConvert(outline);
}

bool IsGreyMaterial(const engine::Image* img, const std::shared_ptr<engine::Material>& grey) {
    return img && img->material && grey && img->material->name == grey->name;
}

// The frame's tint of each rarity; rarities outside the table keep the template's.
engine::Color FrameColor(int rarity, engine::Color keep) {
    switch (rarity) {
    case 1: return Utils::ColorConvert("FFF6E0");
    case 2: return Utils::ColorConvert("BFE4FF");
    case 3: return Utils::ColorConvert("EBCBFF");
    default: return keep;
    }
}
}  // namespace

void CardItem::Awake() {
    if (!grayMat) grayMat = engine::Material::Grey();
}

void CardItem::SetCardInfo(const KnightArmyDefine& army, bool acquired) {
    isAcquired = acquired;
    armyId = army.ID;
    if (engine::Text* t = soldierName.Get()) t->text = army.SoldierName;
    engine::Image* icon = itemIcon.Get();
    // The card loads the portrait atlas itself and lets it go again.
    if (auto atlas = engine::Resources::Load<engine::SpriteAtlas>("ArmyIconAtlas")) {
        if (icon)
            if (auto sprite = atlas->GetSprite(army.Icon)) icon->setSprite(sprite);
        // The image keeps its sprite; the cache lets the atlas go with the scene. Without the atlas
        // (its load said why, once) the card has no portrait.
    }
    engine::Image* plate = frame.Get();
    if (plate) plate->color = FrameColor(army.Rarity, plate->color);
    if (acquired) {
        SetTextBgColor(army.Rarity);
        for (engine::Image* img : {icon, plate})
            if (IsGreyMaterial(img, grayMat)) img->material = nullptr;
    } else {
        for (engine::Image* img : {icon, plate})
            if (img && !IsGreyMaterial(img, grayMat)) img->material = grayMat;
        if (engine::Image* bg = textBg.Get()) bg->setSprite(textBgSprite_0);
        SetName(soldierName.Get(), "bcbcbc", "281902");
    }
    KnightStarInfoController::ShowStars(army.QualityLv, star1_5, star5.Get(), star6.Get(), star7.Get(), star8.Get());
    if (engine::Button* b = btn.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this] { OnClick(); });
    }
}

void CardItem::SetTextBgColor(int rarity) {
    engine::Image* bg = textBg.Get();
    if (rarity == 0) {
        if (bg) bg->setSprite(textBgSprite_0);
        SetName(soldierName.Get(), "B5CFE4", "281902");
    } else if (rarity == 2) {
        if (bg) bg->setSprite(textBgSprite_2);
        SetName(soldierName.Get(), "8cebff", "19384a");
    }
}

void CardItem::OnClick() {
    tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
    // Owned or not, the card opens the unit's details; one detail panel at a time.
    ItemArmyInfo::Open(armyId);
}
