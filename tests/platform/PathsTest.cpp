// The engine's folders and files carry the name the application gives it, never one of its own.
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using engine::Paths;

// Points the data, state and share locations at a temporary folder named after the process id,
// renames the application, and checks that the paths and the lookup error follow the new name.
// Paths holds this state for the whole process, so the old name is saved first and put back at the
// end.
TEST(Paths, FoldersAndShareVariableFollowTheApplicationName) {
    const std::string oldId = Paths::AppId(), oldTitle = Paths::AppTitle();
    const auto tmp = std::filesystem::temp_directory_path() / ("paths-test-" + std::to_string(::getpid()));
    ::setenv("XDG_DATA_HOME", (tmp / "share").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (tmp / "state").c_str(), 1);
    ::setenv("MY_GAME_SHARE_DIR", (tmp / "nothing").c_str(), 1);

    Paths::SetApp("my-game", "My Game");
    Paths::Init({});
    EXPECT_EQ(Paths::DataDir(), (tmp / "share" / "my-game").string());
    EXPECT_EQ(Paths::StateDir(), (tmp / "state" / "my-game").string());
    EXPECT_EQ(Paths::AppTitle(), "My Game");
    std::string error;
    EXPECT_FALSE(Paths::LocateGameFiles(error));
    // "my-game" becomes MY_GAME in the variable's name.
    EXPECT_NE(error.find("MY_GAME_SHARE_DIR is " + (tmp / "nothing").string()), std::string::npos) << error;

    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("MY_GAME_SHARE_DIR");
    Paths::SetApp(oldId, oldTitle);
    Paths::Init({}, FM_CONTENT_DIR, FM_DATA_DIR);
}
