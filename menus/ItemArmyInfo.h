// The unit detail panel: one unit family browsed level by level, with its stats, its skill and the
// unit's model turning on a turntable (a swipe spins it).
#pragma once

#include "battle/TouchHelp.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KnightArmyDefine;

class ItemArmyInfo final : public engine::Behaviour {
    ENGINE_COMPONENT(ItemArmyInfo)
public:
    static constexpr const char* kPanel = "Prefabs/UI/ArmyInfo";
    /// Where the model stands in the world: far under the town, out of every other camera's view.
    static constexpr float kStageDepth = -1000.0f;

    engine::Ref<engine::Text> titleArmyname, armyIconName, hp, defense, attack, attackSpeed, load, skillDesc, soldierDesc;
    engine::Ref<engine::Image> icon, skillIcon;
    engine::Ref<engine::Button> btnPreLevel, btnNextLevel, btnClose;
    engine::Ref<engine::GameObject> goPreBtnImg, goNextBtnImg;
    std::vector<engine::Ref<engine::GameObject>> star1_5;
    engine::Ref<engine::GameObject> star5, star6, star7, star8;
    /// The area of the panel the model is drawn in.
    engine::Ref<engine::RectTransform> modelView;

    int armyLevel = 1;
    const KnightArmyDefine* playerArmy = nullptr;
    std::map<int, int64_t> armyIdDic;
    std::shared_ptr<engine::Material> grayMat;

    static void Fields(engine::FieldList<ItemArmyInfo>& f) {
        f.Add("titleArmyname", &ItemArmyInfo::titleArmyname, "title: the unit's name")
            .Add("armyIconName", &ItemArmyInfo::armyIconName, "name under the portrait")
            .Add("hp", &ItemArmyInfo::hp, "hit points")
            .Add("defense", &ItemArmyInfo::defense, "defence")
            .Add("attack", &ItemArmyInfo::attack, "attack")
            .Add("attackSpeed", &ItemArmyInfo::attackSpeed, "attack speed")
            .Add("load", &ItemArmyInfo::load, "soldiers one card puts on the field")
            .Add("skillDesc", &ItemArmyInfo::skillDesc, "the skill's text")
            .Add("soldierDesc", &ItemArmyInfo::soldierDesc, "the unit's description")
            .Add("icon", &ItemArmyInfo::icon, "the unit's portrait")
            .Add("skillIcon", &ItemArmyInfo::skillIcon, "the skill's icon")
            .Add("btnPreLevel", &ItemArmyInfo::btnPreLevel, "previous level")
            .Add("btnNextLevel", &ItemArmyInfo::btnNextLevel, "next level")
            .Add("btnClose", &ItemArmyInfo::btnClose, "closes the panel")
            .Add("goPreBtnImg", &ItemArmyInfo::goPreBtnImg, "disabled look of the previous button")
            .Add("goNextBtnImg", &ItemArmyInfo::goNextBtnImg, "disabled look of the next button")
            .Add("star1_5", &ItemArmyInfo::star1_5, "the five stars of levels 1 to 5")
            .Add("star5", &ItemArmyInfo::star5, "group of the five stars")
            .Add("star6", &ItemArmyInfo::star6, "emblem of level 6")
            .Add("star7", &ItemArmyInfo::star7, "emblem of level 7")
            .Add("star8", &ItemArmyInfo::star8, "emblem of level 8")
            .Add("modelView", &ItemArmyInfo::modelView, "area the turning model is drawn in");
    }

    /// Opens the panel on a unit unless one is open already; the panel, or nullptr.
    static ItemArmyInfo* Open(int64_t armyId);
    /// The family's first level: the first row with the same name and level 1, else the row itself.
    static const KnightArmyDefine* GetBaseArmyData(int64_t armId);
    /// The skill icon of a row, else that of the first row of its family with a skill, else "".
    static std::string GetArmySkillIcon(const std::string& armyName, int64_t armyId);

    void OnInit(int64_t armyId);
    void InItArmyData();
    void RefreshPropertyValue();
    void SetBtnEnable(int qualityLv);
    void SetArmyLevel(int qualityLv);
    void OnClickPreLevel();
    void OnClickNextLevel();
    void OnClickClose();

    /// The turntable the model stands on, and the model's camera (both live while the panel does).
    TouchHelp* turntable() const { return mTurntable.Get(); }
    engine::Camera* modelCamera() const { return mCamera.Get(); }
    /// Name of the figure on the turntable ("" when none).
    const std::string& modelName() const { return mModelName; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    /// Shows the row of `armyLevel`, when the chain has one.
    void ShowLevelRow();
    /// Puts the row's figure on the turntable (keeping its turn), framed by the camera.
    void ShowModel();
    /// Keeps the camera's part of the screen on the model area of the panel.
    void FollowModelView();

    std::string mSkillIconName;
    std::string mModelName;
    engine::Ref<engine::GameObject> mStage, mModel;
    engine::Ref<TouchHelp> mTurntable;
    engine::Ref<engine::Camera> mCamera;
    int mBackKey = 0;  // the back key closes the panel while it is open
};
