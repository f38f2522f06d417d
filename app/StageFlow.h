// Which scene plays which stage.
#pragma once

#include <cstdint>
#include <string>

class StageFlow {
public:
    /// Stages up to this number are designed; later ones draw their scene from the random stages.
    static constexpr std::int32_t kDesignedStages = 80;

    /// The battle scene of a stage: its own SceneName up to 80, above that a random entry of the first
    /// random-stage row's SceneName list. Empty (with an error line) when the tables have no answer.
    static std::string SceneOfStage(std::int32_t stage);
    /// Loads the scene of the player's next stage; false when there is none.
    static bool LoadNextBattle();
    /// A scene opened directly, without the splash (a debug start of the auto player): loads the
    /// tables and the save the loading screen would have, and gives a new player its starting army.
    static void PrepareDirectStart();
};
