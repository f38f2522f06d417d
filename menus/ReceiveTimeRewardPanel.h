// The warehouse's stored gold: it grows with real time since the last collection, up to the
// warehouse's capacity, and this panel shows it and pays it out.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "menus/FlyIconAnim.h"

#include <functional>

#include <cstdint>

class PlayerConfig;

class ReceiveTimeRewardPanel final : public engine::Behaviour {
    ENGINE_COMPONENT(ReceiveTimeRewardPanel)
public:
    static constexpr const char* kPrefab = "Prefabs/UI/ReceiveRewardPanel";
    /// Where the paid coins land: the menu's gold counter.
    static constexpr const char* kGoldCounter = "GoldBar";

    engine::Ref<engine::Button> btnReceive, btnClose;
    engine::Ref<engine::Text> mText;
    engine::Ref<engine::Slider> mSlider;
    engine::Ref<engine::GameObject> goBg;
    engine::Ref<FlyIconAnim> flyCoin;
    int64_t tempGolds = 0;
    int64_t limit = 0;

    static void Fields(engine::FieldList<ReceiveTimeRewardPanel>& f) {
        f.Add("btnReceive", &ReceiveTimeRewardPanel::btnReceive, "collects the stored gold")
            .Add("btnClose", &ReceiveTimeRewardPanel::btnClose, "closes without collecting")
            .Add("mText", &ReceiveTimeRewardPanel::mText, "the stored amount")
            .Add("mSlider", &ReceiveTimeRewardPanel::mSlider, "how full the warehouse is")
            .Add("goBg", &ReceiveTimeRewardPanel::goBg, "the panel's backdrop")
            .Add("flyCoin", &ReceiveTimeRewardPanel::flyCoin, "coins flying from the warehouse to the gold counter");
    }

    /// The gold stored after `now - saveTime` seconds at `speed` gold an hour, within 0..limit. A
    /// clock that went back (now before saveTime) stores nothing; a clock that jumped forward stores
    /// at most the capacity.
    static int64_t StoredGold(int64_t now, int64_t saveTime, int64_t speed, int64_t limit);
    /// The speed and capacity of the player's current stage: (speed, limit).
    static std::pair<int64_t, int64_t> Production(const PlayerConfig& player);
    /// Pays the stored gold at `now` and restarts the storage from `now` (saved at once); nothing
    /// and no restart when nothing is stored. Returns the amount paid.
    static int64_t Collect(PlayerConfig& player, int64_t now);
    /// The same for the amount the panel shows: `shown`, never more than is stored at `now`.
    static int64_t Collect(PlayerConfig& player, int64_t now, int64_t shown);

    void OnInit();
    void SetSliderValue();
    void OnClickReceive();
    void OnClickClose();

protected:
    void Awake() override;
    void Start() override;
    /// The stored amount follows the clock while the panel is open.
    void Update() override;
    void OnDestroy() override;

private:
    int mBackKey = 0;  // the back key closes the panel
    /// Sends the coins from the warehouse building to the gold counter; `arrived` runs when they land.
    void FlyCoins(std::function<void()> arrived);
    bool mReceived = false;
};
