// The unit detail panel and its turntable.
#include "menus/ItemArmyInfo.h"

#include "battle/TouchHelp.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "menus/KnightStarInfoController.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/anim/VertexAnimationPlayer.h"
#include "platform/input/BackKey.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Screen.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

using engine::GameObject;
using tolvane::Utils;

namespace {
const TableData& Tables() { return DataManager::Instance().csvData; }
void Click() { tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click); }
void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (engine::Text* label = t.Get()) label->text = s;
}
void Show(const engine::Ref<GameObject>& g, bool on) {
    if (GameObject* go = g.Get()) go->SetActive(on);
}
void Enable(const engine::Ref<engine::Button>& b, bool on) {
    if (engine::Button* button = b.Get()) button->interactable = on;
}
// A layer belongs to a single object and is not inherited, so the whole tree is walked; a part
// left out would be missed by the preview camera's mask.
void SetLayerTree(engine::Transform& t, int layer) {
    t.gameObject()->setLayer(layer);
    for (engine::Transform* c : t.children()) SetLayerTree(*c, layer);
}
}  // namespace

// Creates the panel, fills it and then registers the back key. The result is nullptr when a panel
// is already open and when the prefab cannot be used, so the caller has to check it.
ItemArmyInfo* ItemArmyInfo::Open(int64_t armyId) {
    // One detail panel at a time: a second tap while one is open does nothing.
    if (GameObject* open = GameObject::Find("ArmyInfo"))
        if (open->GetComponent<ItemArmyInfo>()) return nullptr;
    GameObject* go = Utils::CreateGameObjectWithName(kPanel, nullptr);
    ItemArmyInfo* panel = go ? go->GetComponent<ItemArmyInfo>() : nullptr;
    if (!panel) {
        engine::Log::Error("menu: the detail panel {} is missing", kPanel);
        // An object made without the component would have nothing to close it.
        if (go) GameObject::Destroy(go);
        return nullptr;
    }
    panel->OnInit(armyId);
    // Opened over the town and its other panels: the back key closes it first.
    panel->mBackKey = engine::BackKey::Add([panel] {
        panel->OnClickClose();
        return true;
    });
    return panel;
}

// Levels of one family share their SoldierName, so the first level is the row of that name with
// QualityLv 1. A family without such a row gives back the row asked for; an unknown id gives
// nullptr.
const KnightArmyDefine* ItemArmyInfo::GetBaseArmyData(int64_t armId) {
    const KnightArmyDefine* row = Tables().GetKnightArmyByID(armId);
    if (!row) return nullptr;
    for (const auto& r : Tables().KnightArmy)
        if (r && r->SoldierName == row->SoldierName && r->QualityLv == 1) return r.get();
    return row;
}

// The level's own skill comes first, then the first skill found in the family; the name is empty
// when neither exists.
std::string ItemArmyInfo::GetArmySkillIcon(const std::string& armyName, int64_t armyId) {
    auto iconOf = [](int64_t skillId) -> std::string {
        const ArmySkillDefine* skill = Tables().GetArmySkillByID(skillId);
        return skill ? skill->SkillIcon : std::string();
    };
    if (const KnightArmyDefine* row = Tables().GetKnightArmyByID(armyId); row && row->SkillID > 0) return iconOf(row->SkillID);
    // A level without the skill shows the family's skill to come.
    for (const auto& r : Tables().KnightArmy)
        if (r && r->SoldierName == armyName && r->SkillID > 0) return iconOf(r->SkillID);
    return {};
}

void ItemArmyInfo::Awake() {
    if (!grayMat) grayMat = engine::Material::Grey();
}

void ItemArmyInfo::Start() {
    if (engine::Button* b = btnPreLevel.Get()) b->onClick.AddListener([this] { OnClickPreLevel(); });
    if (engine::Button* b = btnNextLevel.Get()) b->onClick.AddListener([this] { OnClickNextLevel(); });
    if (engine::Button* b = btnClose.Get()) b->onClick.AddListener([this] { OnClickClose(); });
}

void ItemArmyInfo::OnDestroy() {
    armyIdDic.clear();
    // The handler captures the panel, so it must not outlive it. After OnClickClose the id is
    // already 0 and nothing is removed twice.
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
    // The stage is a root object of its own, not a child of the panel, and would otherwise stay in
    // the scene.
    if (GameObject* stage = mStage.Get()) GameObject::Destroy(stage);
}

void ItemArmyInfo::OnInit(int64_t armyId) {
    playerArmy = Tables().GetKnightArmyByID(armyId);
    // With an unknown id the panel stays unfilled; playerArmy is null then, and the methods that
    // read it return early.
    if (!playerArmy) return;
    // The panel always opens at the family's first level.
    if (playerArmy->QualityLv != 1) playerArmy = GetBaseArmyData(armyId);
    Utils::LoadSpriteFromAltas("ArmyIconAtlas", "head_" + playerArmy->Icon, icon.Get());
    armyLevel = playerArmy->QualityLv;
    SetText(titleArmyname, playerArmy->SoldierName);
    SetText(armyIconName, playerArmy->SoldierName);
    InItArmyData();
    RefreshPropertyValue();
}

// Follows LevelUpId from the first row and numbers the ids by level. Rows 101, 102 and 103, the
// last with LevelUpId 0, give 1: 101, 2: 102, 3: 103.
void ItemArmyInfo::InItArmyData() {
    armyIdDic.clear();
    if (!playerArmy) return;
    int level = 1;
    armyIdDic[level] = playerArmy->ID;
    const KnightArmyDefine* row = playerArmy;
    // Levels end at 8: a chain that loops back on itself stops there.
    while (row && row->LevelUpId != 0 && level < 8) {
        armyIdDic[++level] = row->LevelUpId;
        // An id without a row is still entered, but the walk ends there; ShowLevelRow looks the
        // row up again before using it.
        row = Tables().GetKnightArmyByID(row->LevelUpId);
    }
}

void ItemArmyInfo::RefreshPropertyValue() {
    if (!playerArmy) return;
    const KnightArmyDefine& a = *playerArmy;
    const std::string iconName = GetArmySkillIcon(a.SoldierName, a.ID);
    // Levels often differ in numbers only, so the sprite is loaded again just when its name
    // changes.
    if (iconName != mSkillIconName) {
        Utils::LoadSpriteFromAltas("ArmyIconAtlas", iconName, skillIcon.Get());
        mSkillIconName = iconName;
    }
    SetText(hp, std::to_string(a.MaxHp));
    SetText(defense, std::to_string(a.Def));
    SetText(attack, std::to_string(a.Atk));
    // fmt writes a floating-point value in its shortest form, 1.5, where std::to_string would give
    // 1.500000.
    SetText(attackSpeed, fmt::format("{}", a.AttackSpeed));
    SetText(load, std::to_string(a.ArmyNum));
    SetText(soldierDesc, a.SoldierDesc);
    SetBtnEnable(a.QualityLv);
    engine::Image* skill = skillIcon.Get();
    const ArmySkillDefine* row = a.SkillID > 0 ? Tables().GetArmySkillByID(a.SkillID) : nullptr;
    // A level without a skill still shows the icon GetArmySkillIcon found for the family, but
    // greyed and with the unlock text.
    if (a.SkillID <= 0) {
        SetText(skillDesc, GlobalConstant::SKILL_UNLOCK_INFO);
        if (skill) skill->material = grayMat;
    } else {
        SetText(skillDesc, row ? row->SkillDesc : std::string());
        // Only the grey material is taken off again, recognised by its name; another material on
        // the icon is left alone.
        if (skill && skill->material && grayMat && skill->material->name == grayMat->name) skill->material = nullptr;
    }
    ShowModel();
}

// Takes the shown row's QualityLv: 1 disables the previous button, 8 the next one, and 2 to 7
// leave both live.
void ItemArmyInfo::SetBtnEnable(int q) {
    // Only the ends of the chain switch a button off; the other button is live again.
    Show(goNextBtnImg, q == 8);
    Enable(btnNextLevel, q != 8);
    Show(goPreBtnImg, q == 1);
    Enable(btnPreLevel, q != 1);
    SetArmyLevel(q);
}

void ItemArmyInfo::SetArmyLevel(int q) {
    KnightStarInfoController::ShowStars(q, star1_5, star5.Get(), star6.Get(), star7.Get(), star8.Get());
}

void ItemArmyInfo::OnClickPreLevel() {
    // Keeps armyLevel from being stepped below 1, as the test in OnClickNextLevel keeps it from
    // passing 8.
    if (!playerArmy || armyLevel < 2) return;
    --armyLevel;
    Click();
    ShowLevelRow();
}

void ItemArmyInfo::OnClickNextLevel() {
    if (!playerArmy || armyLevel > 7) return;
    ++armyLevel;
    Click();
    ShowLevelRow();
}

void ItemArmyInfo::ShowLevelRow() {
    // A family shorter than 8 levels keeps showing its last row found.
    auto it = armyIdDic.find(armyLevel);
    if (it == armyIdDic.end()) return;
    // When the id has no row, playerArmy and the values on screen stay as they were.
    if (const KnightArmyDefine* row = Tables().GetKnightArmyByID(it->second)) {
        playerArmy = row;
        RefreshPropertyValue();
    }
}

void ItemArmyInfo::OnClickClose() {
    // Removed now and not left to OnDestroy, so that another press of the key cannot close the
    // panel a second time.
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
    Click();
    GameObject::Destroy(gameObject());
}

void ItemArmyInfo::ShowModel() {
    if (!playerArmy || playerArmy->ModelPrefab.empty()) return;
    // The stage is built when the first figure is needed and then serves every level; later calls
    // change only the figure on the turntable.
    if (!mStage) {
        GameObject* stage = GameObject::Create("ArmyPreview");
        stage->transform().setPosition({0, kStageDepth, 0});
        GameObject* camGo = GameObject::Create("PreviewCamera", &stage->transform());
        auto* cam = camGo->AddComponent<engine::Camera>();
        cam->overInterface = true;
        // The mask is a bit set: one bit for the Preview layer, so this camera draws nothing but
        // the figure.
        cam->cullingMask = 1 << engine::Layers::Preview;
        cam->fieldOfView = 30;
        GameObject* table = GameObject::Create("Turntable", &stage->transform());
        // The figure shows its front, turned a little, as on its card.
        table->transform().setLocalRotation(engine::Quat::Euler(0, 205, 0));
        mTurntable = table->AddComponent<TouchHelp>();
        mCamera = cam;
        mStage = stage;
    }
    // Levels that share a prefab keep the figure they have, with its clip running on undisturbed.
    if (mModelName == playerArmy->ModelPrefab && mModel) return;
    const GameObject* figure = engine::Resources::LoadTemplate("Prefabs/Character/" + playerArmy->ModelPrefab);
    // Checked before the old figure is destroyed, so a missing prefab leaves the last one
    // standing.
    if (!figure) {
        engine::Log::Error("menu: no figure Prefabs/Character/{}", playerArmy->ModelPrefab);
        return;
    }
    if (GameObject* old = mModel.Get()) GameObject::Destroy(old);
    // Only the figure's looks and its clips come along: the fighting parts of a unit stay behind.
    GameObject* model = GameObject::Create(figure->name(), &mTurntable.Get()->transform());
    // The root is made new and not cloned, so its scale has to be carried over by hand.
    model->transform().setLocalScale(figure->transform().localScale());
    for (const engine::Transform* part : figure->transform().children()) GameObject::Instantiate(part->gameObject(), &model->transform());
    if (auto* clips = figure->GetComponent<engine::VertexAnimationPlayer>()) model->AddComponent(clips->CloneComponent());
    SetLayerTree(model->transform(), engine::Layers::Preview);
    mModel = model;
    mModelName = playerArmy->ModelPrefab;
    // Framed from the health bar's height, which grows with the figure.
    const float h = std::max(playerArmy->HpBarHeight, 1.0f);
    // 15 degrees is half the camera's fieldOfView of 30, so h * 0.5 / tan(15) is the distance at
    // which a height h just fills the view, and 1.6 adds room around it. For h = 2 that is 1 /
    // 0.268 * 1.6, about 5.97. Change the angle here together with fieldOfView.
    const float dist = h * 0.5f / std::tan(15.0f * 3.14159265f / 180.0f) * 1.6f;
    if (engine::Camera* cam = mCamera.Get()) {
        cam->transform().setLocalPosition({0, h * 0.8f, -dist});
        // LookAt is given a world point, hence the stage's position, while the line above is local
        // to the stage. The camera at 0.8 h looks slightly down at 0.62 h.
        cam->transform().LookAt(mStage.Get()->transform().position() + engine::Vector3(0, h * 0.62f, 0));
    }
    // Places the picture now, without waiting for the next LateUpdate.
    FollowModelView();
}

// Repeated every frame, because the view can move, be hidden or change with the screen's size.
void ItemArmyInfo::LateUpdate() { FollowModelView(); }

void ItemArmyInfo::FollowModelView() {
    engine::Camera* cam = mCamera.Get();
    engine::RectTransform* view = modelView.Get();
    if (!cam) return;
    // The figure is drawn by a camera and not by the panel, so hiding the view would not hide it.
    // The size tests also keep the divisions below from dividing by zero.
    if (!view || !view->gameObject()->activeInHierarchy() || engine::Screen::width() <= 0 || engine::Screen::height() <= 0) {
        cam->setEnabled(false);
        return;
    }
    engine::Vector3 c[4];
    view->GetWorldCorners(c);
    const float w = static_cast<float>(engine::Screen::width()), hgt = static_cast<float>(engine::Screen::height());
    // Corners 0 and 2 are opposite each other, and the camera's rect is in fractions of the
    // screen: a view from x 480 to 960 on a screen 1920 wide gives x 0.25 and width 0.25.
    cam->rect = {c[0].x / w, c[0].y / hgt, (c[2].x - c[0].x) / w, (c[2].y - c[0].y) / hgt};
    cam->setEnabled(true);
}
