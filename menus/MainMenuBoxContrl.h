// The home panel's reward-box button: the box count, the cool-down of the next box counting down,
// the ready look with its pointing hand, and the one opening panel it opens.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <string>

class BoxRewardPanel;
class PlayerConfig;

class MainMenuBoxContrl final : public engine::Behaviour {
    ENGINE_COMPONENT(MainMenuBoxContrl)
public:
    static constexpr const char* kPanel = "Prefabs/UI/BoxRewardPanel";
    static constexpr const char* kGuideHand = "Prefabs/UI/GuideHand";
    /// What a watched advertisement takes off the cool-down.
    static constexpr int64_t kAdSeconds = 3 * 3600;

    engine::Ref<engine::Text> textCount_yellow, textCount_Blue, countDownTime;
    engine::Ref<engine::GameObject> goYellow, goBlue, goPoint;
    engine::Ref<engine::Button> mButton;
    engine::Vector3 clickPos{0, 0, 0};
    bool isCountDown = false;
    float mDeltaTime = 0;
    BoxRewardPanel* rewardPanel = nullptr;
    engine::GameObject* guideHand = nullptr;

    static void Fields(engine::FieldList<MainMenuBoxContrl>& f) {
        f.Add("textCount_yellow", &MainMenuBoxContrl::textCount_yellow, "box count on the ready look")
            .Add("textCount_Blue", &MainMenuBoxContrl::textCount_Blue, "box count on the cooling look")
            .Add("countDownTime", &MainMenuBoxContrl::countDownTime, "the time left")
            .Add("goYellow", &MainMenuBoxContrl::goYellow, "look of a box that can be opened")
            .Add("goBlue", &MainMenuBoxContrl::goBlue, "look while the cool-down runs")
            .Add("goPoint", &MainMenuBoxContrl::goPoint, "the red dot")
            .Add("mButton", &MainMenuBoxContrl::mButton, "opens the box panel")
            .Add("clickPos", &MainMenuBoxContrl::clickPos, "where the pointing hand sits");
    }

    /// Seconds left of the cool-down of the player's next box at `now`, within 0..CoolTime of its row
    /// (a clock set back never makes it longer).
    static int64_t GetDeltaTime(const PlayerConfig& player, int64_t now);
    /// "hh:mm:ss" of a time left.
    static std::string FormatTime(float seconds);

    void OnInit();
    void CountDown();
    void OnBoxCanOpen();
    void OnClickBtn();
    void RefreshCountDownTime(bool isOpenBox);
    void SetCurrentBoxCountText(int count);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowLooks(bool yellow, bool blue);
    void DropGuideHand();
    engine::EventSubscriptions mEvents;
};
