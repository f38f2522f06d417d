// Every panel in every shipped language, at the normal and the largest text size, portrait and
// landscape: no label's text may overflow its box (the interface check's clipped-text finding).
// Also the settings panel's own choices: language, text size and effects, applied and saved.
// With FM_TEXT_SHOTS=DIR set and a GL context to be had, each screen is also written there as
// DIR/<language>_<size>_<screen>_<w>x<h>.png.
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "menus/GameSettingController.h"
#include "menus/ItemArmyInfo.h"
#include "menus/MainMenuController.h"
#include "menus/MainMenuTabsContrl.h"
#include "menus/TabsBtnItem.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Translation.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRectCheck.h"
#include "platform/ui/UiSystem.h"
#include "support/BattleSceneTest.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace {

using engine::EventBus;
using engine::GameObject;
using engine::Translation;
using tolvane::MsgType;

// Opens real scenes through the save and the scene loader, then inspects the labels and boxes laid
// out on them. Battle and Town write the player's progress and load a scene; Screens builds on
// them with button presses and events to reach each panel; Overflows reports what is clipped
// there. The language, text scale, screen size and LANGUAGE variable belong to the whole process,
// so tests set them before opening a screen and TearDown puts them back. Some tests walk the
// object tree themselves to compare boxes or drawn widths, which the overflow check does not
// cover.
class TextsFitTest : public fmtest::BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        // The system speaks English here, whatever the machine running the tests speaks.
        if (const char* v = std::getenv("LANGUAGE")) mLanguageVar = v;
        else mLanguageVar.reset();
        // Set before Translation is reset and initialised again, so that the new start sees it.
        // The last argument overwrites a value that is already there.
        setenv("LANGUAGE", "en", 1);
        Translation::Reset();
        Translation::Init("fortmerge", {std::string(FM_DATA_DIR) + "/locale"});
    }
    // The objects go first, while the renderer and translation they may use are still there.
    // Everything process-wide is then restored, and the base class is torn down last, the reverse
    // of SetUp.
    void TearDown() override {
        engine::World::Clear();
        if (mShots) engine::Renderer::Shutdown();
        engine::Screen::SetSize(540, 960);
        engine::Text::SetTextScale(1);
        Translation::Reset();
        if (mLanguageVar) setenv("LANGUAGE", mLanguageVar->c_str(), 1);
        else unsetenv("LANGUAGE");
        BattleSceneTest::TearDown();
    }
    // Empty when LANGUAGE was not set at all, so that TearDown removes the variable instead of
    // leaving it set to nothing.
    std::optional<std::string> mLanguageVar;
    // Only the part before the first slash is looked up globally; the rest is a path below that
    // object. "BattleScreen/Bottom/BuyBtn" finds "BattleScreen", then "Bottom/BuyBtn" under it.
    // Without a slash the whole string is the global name. Gives null when either step finds
    // nothing.
    static GameObject* Find(const std::string& path) {
        const size_t slash = path.find('/');
        GameObject* go = GameObject::Find(path.substr(0, slash));
        if (go && slash != std::string::npos) {
            engine::Transform* t = go->transform().Find(path.substr(slash + 1));
            go = t ? t->gameObject() : nullptr;
        }
        return go;
    }
    // A failed assertion here leaves only this function, so a caller that must not go on has to
    // ask HasFatalFailure. No frame is run either: callers step afterwards to let the click take
    // effect.
    static void Press(const std::string& path) {
        GameObject* go = Find(path);
        ASSERT_TRUE(go && go->activeInHierarchy()) << path << " shows";
        auto* b = go->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Click();
    }
    // A missing label gives a text that names its path, so the comparison in the test fails with a
    // useful message instead of a crash.
    static std::string Shown(const std::string& path) {
        GameObject* go = Find(path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->shownText() : "(no label " + path + ")";
    }
    // The progress is saved before the scene loads, so the save and the player in memory agree
    // when the scene starts.
    void Battle(int won, int64_t gold) {
        Player().curLevelID = won;
        Player().gold = gold;
        ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
        ASSERT_TRUE(engine::SceneManager::LoadScene("Battle_Grass"));
        StepSeconds(1.0f);
    }
    void Town(int won) {
        Player().curLevelID = won;
        Player().gold = 1234567;  // the widest counter a player reaches
        Player().boxCount = 1;
        Player().openBoxTime = 1;
        ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
        ASSERT_TRUE(engine::SceneManager::LoadScene("MainCity"));
        Step(3);
        if (auto* go = GameObject::Find("MenuCanvas"))
            if (auto* m = go->GetComponent<MainMenuController>()) m->autoPlayDelay = -1;
        StepSeconds(1.0f);
    }
    /// Texts that overflow on the screen that shows now, one a line.
    static std::string Overflows() {
        // The check also finds other kinds of layout problem; those are dropped so that only
        // clipped text can fail these tests. Callers compare the description with an empty string.
        auto problems = engine::UiRectCheck::Run();
        std::erase_if(problems, [](const engine::UiRectProblem& p) { return p.kind != engine::UiRectProblem::Kind::TextClipped; });
        return engine::UiRectCheck::Describe(problems);
    }

    /// A picture of the screen when FM_TEXT_SHOTS names a folder.
    void Shoot(std::string name, int w, int h) {
        const char* dir = std::getenv("FM_TEXT_SHOTS");
        if (!dir || !*dir) return;
        std::replace(name.begin(), name.end(), ' ', '_');
        // The context is made once, at the first picture, and kept for the later ones. If that
        // fails, mShots stays false, no picture is written, and the next call tries again.
        if (!mShots) mShots = engine::Renderer::EnsureOffscreenContext(w, h);
        engine::Screen::SetSize(w, h);
        if (mShots) engine::Renderer::Screenshot(std::string(dir) + "/" + name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    }
    // True once a drawing context exists; TearDown shuts the renderer down only then.
    bool mShots = false;

    // The name serves as trace text, as part of the picture's file name and as the key by which
    // the ribbon test picks its screens. The fixture is passed to open because the list is shared
    // by all tests and cannot hold on to one of them.
    struct Screen {
        const char* name;
        std::function<void(TextsFitTest&)> open;
    };
    /// Every screen and panel a player meets, each opened from a fresh scene.
    static const std::vector<Screen>& Screens() {
        static const std::vector<Screen> screens = {
            {"battle", [](TextsFitTest& t) { t.Battle(0, 1234567); }},
            {"new unit card",
             [](TextsFitTest& t) {
                 t.Battle(0, 1000);
                 Press("BattleScreen/Bottom/BuyBtn");
                 t.StepSeconds(1.0f);
             }},
            {"camp",
             [](TextsFitTest& t) {
                 t.Battle(0, 1000);
                 Press("BattleScreen/Bottom/CampBtn");
                 t.StepSeconds(1.0f);
             }},
            {"battle settings",
             [](TextsFitTest& t) {
                 t.Battle(0, 1000);
                 EventBus::Broadcast(MsgType::SHOW_SETTING_PANEL);
                 t.StepSeconds(0.5f);
             }},
            {"vs and pause",
             [](TextsFitTest& t) {
                 // The five cells are filled before Battle, which saves the player and then loads
                 // the scene.
                 Player().InitArmyCells();
                 for (size_t i = 0; i < 5; ++i) Player().armyCells[i] = {1, 1, false};
                 t.Battle(0, 1000);
                 Press("BattleScreen/Bottom/BattleBtn");
                 t.StepSeconds(0.5f);
                 // Checked here because the screen moves on to the pause panel, and the caller
                 // only looks at what shows at the end.
                 ASSERT_EQ(Overflows(), "") << "the VS panel";
                 t.StepSeconds(3.0f);
                 Press("BattleScreen/TopBar/PauseBtn");
                 t.StepSeconds(0.5f);
             }},
            {"end won",
             [](TextsFitTest& t) {
                 t.Battle(1, 1000);
                 // The result is announced directly, so no fight has to be played out. The cast
                 // fixes the type of the number sent with the event.
                 EventBus::Broadcast(MsgType::BATTLE_WIN, int32_t(1234));
                 t.StepSeconds(1.0f);
             }},
            {"end lost",
             [](TextsFitTest& t) {
                 t.Battle(1, 1000);
                 EventBus::Broadcast(MsgType::BATTLE_LOSE, int32_t(0));
                 t.StepSeconds(1.0f);
             }},
            {"new cell",
             [](TextsFitTest& t) {
                 t.Battle(1, 1000);
                 EventBus::Broadcast(MsgType::SHOW_UNLOCK_GRID_PANEL);
                 t.StepSeconds(1.0f);
             }},
            {"new unit unlocked",
             [](TextsFitTest& t) {
                 t.Battle(2, 1000);
                 EventBus::Broadcast(MsgType::SHOW_UNLOCK_PANEL, engine::Vector3(0, 0, 0));
                 t.StepSeconds(1.0f);
             }},
            {"town", [](TextsFitTest& t) { t.Town(3); }},
            {"troops and a unit",
             [](TextsFitTest& t) {
                 t.Town(3);
                 GameObject::Find("MenuCanvas")->GetComponent<MainMenuTabsContrl>()->OnClickTroops();
                 t.StepSeconds(1.0f);
                 ASSERT_EQ(Overflows(), "") << "the troops tab";
                 for (int64_t unit : {1, 5, 13}) {
                     ItemArmyInfo::Open(unit);
                     t.StepSeconds(1.0f);
                     // Each unit is checked before the next one is opened, as the caller would see
                     // only the last.
                     ASSERT_EQ(Overflows(), "") << "unit " << unit;
                 }
             }},
            {"warehouse",
             [](TextsFitTest& t) {
                 t.Town(3);
                 EventBus::Broadcast(MsgType::ON_CLICK_WAREROOM);
                 t.StepSeconds(1.0f);
             }},
            {"box",
             [](TextsFitTest& t) {
                 t.Town(3);
                 Press("MainMenuHome/UIRoot/BoxBtn");
                 t.StepSeconds(1.0f);
             }},
            {"quit question",
             [](TextsFitTest& t) {
                 t.Town(3);
                 engine::Input::Install();
                 engine::ScriptedInput::Back();
                 t.Step(2);
                 // Without this, a question that failed to open would leave the plain town to be
                 // checked under this name, and it could pass.
                 ASSERT_TRUE(Find("GameQuit/Panel") && Find("GameQuit/Panel")->activeInHierarchy()) << "the back key asks first";
             }},
            {"town settings",
             [](TextsFitTest& t) {
                 t.Town(3);
                 EventBus::Broadcast(MsgType::SHOW_SETTING_PANEL);
                 t.StepSeconds(0.5f);
             }},
        };
        return screens;
    }
};

// A class of its own, so that only the tests written against it repeat for each language; those on
// TextsFitTest run once and choose their language themselves.
class TextsFitEveryLanguage : public TextsFitTest, public ::testing::WithParamInterface<const char*> {};

// For one language this opens 60 screens: 15 entries, two screen shapes and two text sizes.
TEST_P(TextsFitEveryLanguage, NoTextOverflowsItsBoxOnAnyScreenAtAnyTextSize) {
    Translation::SetLanguage(GetParam());
    // If the language could not be set, the whole run would check some other language's texts and
    // say nothing about this one.
    ASSERT_EQ(Translation::Language(), GetParam());
    struct Shape {
        int w, h;
    };
    for (const Shape shape : {Shape{540, 960}, Shape{1280, 720}})
        for (const float size : {1.0f, 1.5f}) {
            // Set before the screens are opened, so their labels are laid out at this size from
            // the start.
            engine::Text::SetTextScale(size);
            for (const Screen& s : Screens()) {
                SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(shape.w) + " x " + std::to_string(shape.h) + ", text " +
                             std::to_string(static_cast<int>(size * 100)) + " %");
                engine::Screen::SetSize(shape.w, shape.h);
                s.open(*this);
                // A failed assertion inside open leaves only that lambda, so the test has to stop
                // itself here. An overflow on the final screen, by contrast, is only an
                // expectation, and the loop goes on to list the others.
                if (HasFatalFailure()) return;
                EXPECT_EQ(Overflows(), "");
                Shoot(std::string(GetParam()) + "_" + std::to_string(static_cast<int>(size * 100)) + "_" + s.name, shape.w, shape.h);
            }
        }
}

// The language code becomes the end of the test's name. GoogleTest takes only letters, digits and
// underscores there, so "pt_BR" works where "pt-BR" would be rejected.
INSTANTIATE_TEST_SUITE_P(Languages, TextsFitEveryLanguage, ::testing::Values("en", "de", "es", "fr", "pt_BR", "ru"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A title too long for its ribbon is drawn smaller until it fills its box, so the box itself must keep
// clear of the panel's close button ("Настройки" at 150 % ran under the town settings' red X).
TEST_F(TextsFitTest, APanelsTitleBoxKeepsClearOfItsCloseButton) {
    const auto screenRect = [](const std::string& path) {
        GameObject* go = Find(path);
        engine::Vector3 c[4];
        go->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        // Taking the smallest and largest of all four corners gives an upright rectangle whatever
        // order the corners come in.
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const auto& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        return engine::Rect{x0, y0, x1 - x0, y1 - y0};
    };
    for (const char* root : {"BattleScreen/GameSetting/Panel/Box/", "MenuCanvas/GameSetting/Panel/Box/"}) {
        SCOPED_TRACE(root);
        // The start of the path decides which scene holds the panel: the battle's settings for
        // "BattleScreen", the town's for the other.
        if (std::string(root).starts_with("Battle")) Battle(0, 1000);
        else Town(3);
        EventBus::Broadcast(MsgType::SHOW_SETTING_PANEL);
        StepSeconds(0.5f);
        // screenRect uses what Find gives it without asking, so both objects must be known to
        // exist first.
        ASSERT_TRUE(Find(std::string(root) + "Ribbon/Title") && Find(std::string(root) + "CloseBtn"));
        const engine::Rect title = screenRect(std::string(root) + "Ribbon/Title"), close = screenRect(std::string(root) + "CloseBtn");
        // Only the horizontal positions count: a title ending at 400 passes against a button
        // starting at 410, but one ending at 410 fails.
        EXPECT_LT(title.xMax(), close.xMin()) << "the title's box reaches under the close button";
    }
}

// A button with an icon beside its caption keeps the caption's box beside the icon: a caption
// drawn as wide as its box ("Kämpfen" at 150 %) covered the town's crossed swords.
TEST_F(TextsFitTest, AButtonsCaptionBoxLeavesItsIconUncovered) {
    const auto screenRect = [](engine::Transform& t) {
        engine::Vector3 c[4];
        t.gameObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const auto& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        return engine::Rect{x0, y0, x1 - x0, y1 - y0};
    };
    std::vector<std::string> checked;
    // Paths are gathered here, so a single failure at the end names each covered icon.
    std::string covered;
    // A std::function held by reference lets the lambda call itself for the children.
    std::function<void(engine::Transform&)> visit = [&](engine::Transform& t) {
        engine::Transform* icon = t.Find("Icon");
        engine::Transform* label = t.Find("Label");
        // The parent checks keep to an icon and label that sit directly under the button, so two
        // from different depths are never paired.
        if (t.gameObject()->GetComponent<engine::Button>() && icon && label && icon->parent() == &t && label->parent() == &t) {
            checked.push_back(t.gameObject()->name());
            const engine::Rect i = screenRect(*icon), l = screenRect(*label);
            // The boxes overlap when each starts before the other ends, on both axes. Touching is
            // allowed: an icon from 10 to 30 and a label from 30 to 90 fail the first comparison,
            // as 30 is not less than 30.
            if (l.xMin() < i.xMax() && i.xMin() < l.xMax() && l.yMin() < i.yMax() && i.yMin() < l.yMax())
                covered += engine::UiRectCheck::PathOf(t) + " ";
        }
        for (engine::Transform* c : t.children()) visit(*c);
    };
    Town(3);
    EventBus::Broadcast(MsgType::ON_CLICK_WAREROOM);
    StepSeconds(1.0f);
    for (engine::Canvas* c : engine::Canvas::RootCanvasesInOrder()) visit(c->gameObject()->transform());
    // Guards against a walk that finds nothing: were the children renamed, no button would be
    // compared and the check on covered would pass.
    EXPECT_NE(std::find(checked.begin(), checked.end(), "BtnFight"), checked.end());
    EXPECT_NE(std::find(checked.begin(), checked.end(), "BtnReceive"), checked.end()) << "the warehouse's collect button";
    EXPECT_EQ(covered, "");
}

// A ribbon's title keeps to the ribbon's flat middle: "Карта уровней" at 150 % ran onto the tails.
TEST_F(TextsFitTest, RibbonTitlesKeepOffTheRibbonsTails) {
    Translation::SetLanguage("ru");
    engine::Text::SetTextScale(1.5f);
    for (const Screen& screen : Screens()) {
        const std::string name = screen.name;
        // These must match the names in Screens exactly; an entry renamed there would be skipped
        // here without a failure.
        if (name != "town" && name != "troops and a unit" && name != "warehouse" && name != "box") continue;
        SCOPED_TRACE(name);
        screen.open(*this);
        if (HasFatalFailure()) return;
        engine::UiDrawList list;
        // The list itself is not read. Building it measures the labels, which DrawnSize below
        // relies on.
        engine::ui::BuildDrawList(list);
        int ribbons = 0;
        std::function<void(engine::Transform&)> visit = [&](engine::Transform& t) {
            auto* image = t.gameObject()->GetComponent<engine::Image>();
            if (image && t.gameObject()->activeInHierarchy() && image->sprite() && image->sprite()->name == "ribbon")
                for (engine::Transform* c : t.children()) {
                    auto* text = c->gameObject()->GetComponent<engine::Text>();
                    engine::Vector2 drawn;
                    // Children that are not labels, were not drawn or show no text have no width
                    // to compare, and they do not count as a ribbon found.
                    if (!text || !text->DrawnSize(drawn) || text->shownText().empty()) continue;
                    ++ribbons;
                    const float width = t.gameObject()->GetComponent<engine::RectTransform>()->rect().width;
                    // A ribbon 400 units wide leaves room for a title of up to 312. The drawn
                    // width is compared, not the label's box, which may itself be wider.
                    EXPECT_LE(drawn.x, 0.78f * width) << engine::UiRectCheck::PathOf(*c) << ": " << text->shownText();
                }
            for (engine::Transform* c : t.children()) visit(*c);
        };
        for (engine::Canvas* c : engine::Canvas::RootCanvasesInOrder()) visit(c->gameObject()->transform());
        // Each chosen screen must yield at least one measured title, otherwise the width check
        // would never have run.
        EXPECT_GT(ribbons, 0);
    }
}

// A unit's stats at the largest text size: each value is drawn right of its caption, not over it
// ("200" lay over the end of "Lebenspunkte" at 150 %); the top level has the widest numbers.
TEST_F(TextsFitTest, AStatsValueIsDrawnClearOfItsCaption) {
    Translation::SetLanguage("de");
    engine::Text::SetTextScale(1.5f);
    Town(3);
    ItemArmyInfo* info = ItemArmyInfo::Open(48);
    ASSERT_NE(info, nullptr);
    for (int i = 1; i < 8; ++i) info->OnClickNextLevel();
    StepSeconds(0.5f);
    engine::UiDrawList list;
    engine::ui::BuildDrawList(list);  // lays out and measures every label that shows
    // Gives the inner edge of the drawn text on the screen: the right end of a caption that starts
    // at its box's left, or the left end of a value that ends at its box's right. With a box from
    // 100 to 250, a rect width of 200 and a text 80 wide, the scale is 0.75 and the text covers
    // 60, so the edge is 160 for a caption and 190 for a value.
    const auto drawn = [](engine::Transform& t, bool fromRight) {
        engine::Vector3 c[4];
        t.gameObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        engine::Vector2 size;
        // An expectation rather than an assertion, because GoogleTest's fatal assertions cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(t.gameObject()->GetComponent<engine::Text>()->DrawnSize(size)) << t.gameObject()->name();
        const float scale = (c[2].x - c[0].x) / t.gameObject()->GetComponent<engine::RectTransform>()->rect().width;
        return fromRight ? c[2].x - size.x * scale : c[0].x + size.x * scale;
    };
    for (const char* stat : {"Hp", "Attack", "Defense", "AttackSpeed", "Load"}) {
        engine::Transform* row = info->transform().Find(std::string("Board/Stats/") + stat);
        ASSERT_NE(row, nullptr) << stat;
        engine::Transform *label = row->Find("Label"), *value = row->Find("Value");
        ASSERT_TRUE(label && value) << stat;
        EXPECT_LT(drawn(*label, false), drawn(*value, true)) << stat << ": " << value->gameObject()->GetComponent<engine::Text>()->shownText();
    }
}

TEST_F(TextsFitTest, TheSettingsPanelChangesTheLanguageTextSizeAndEffectsAtOnceAndSavesThem) {
    Town(3);
    EventBus::Broadcast(MsgType::SHOW_SETTING_PANEL);
    StepSeconds(0.5f);
    const std::string box = "MenuCanvas/GameSetting/Panel/Box/";
    // System, English, Deutsch, Español, Français, Português (Brasil), Русский, and round again.
    const struct {
        const char* value;
        const char* title;
        const char* tab;
    } steps[] = {{"English", "Settings", "Troops"},
                 {"Deutsch", "Einstellungen", "Truppen"},
                 {"Español", "Ajustes", "Tropas"},
                 {"Français", "Réglages", "Troupes"},
                 {"Português (Brasil)", "Ajustes", "Tropas"},
                 {"Русский", "Настройки", "Войска"}};
    // Each press moves on by one language, so the table must keep the panel's own order. The
    // labels are read again without reopening anything, which shows that texts already on the
    // screen change too.
    for (const auto& s : steps) {
        Press(box + "Language/ValueBtn");
        Step(2);
        EXPECT_EQ(Shown(box + "Language/ValueBtn/Value"), s.value);
        EXPECT_EQ(Shown(box + "Ribbon/Title"), s.title) << "the panel itself";
        EXPECT_EQ(Shown("MenuCanvas/TabBar/Troops/Label"), s.tab) << "the screen behind it";
    }
    // Town set the gold to 1234567; the groups are parted by no-break spaces, so ordinary spaces
    // would not match.
    EXPECT_EQ(Shown("MenuCanvas/GoldBar/Gold"), "1\u00a0234\u00a0567") << "the gold counter groups its digits the Russian way";
    EXPECT_EQ(Global().language, "ru");
    Press(box + "TextSize/ValueBtn");
    Step(2);
    EXPECT_EQ(Shown(box + "TextSize/ValueBtn/Value"), "125 %");
    EXPECT_FLOAT_EQ(engine::Text::TextScale(), 1.25f);
    Press(box + "Effects/ValueBtn");
    Step(2);
    EXPECT_EQ(Shown(box + "Effects/ValueBtn/Value"), "Выкл.");

    // A restart reads them back and applies them before anything is drawn.
    Translation::SetLanguage("");
    // Put back to 1 by hand, so that the 1.25 found after Init can only have come from the save.
    engine::Text::SetTextScale(1);
    // Closing and opening the save stands in for the restart. The scene and its panel stay open,
    // which is why the language button can still be pressed at the end.
    SaveManager::Instance().Close();
    SaveManager::Instance().Init();
    EXPECT_EQ(Global().language, "ru");
    // The save holds the size in percent, while Text works with a factor: 125 here is 1.25 there.
    EXPECT_EQ(Global().textSize, 125);
    EXPECT_EQ(Global().effects, 0);
    EXPECT_EQ(Translation::Language(), "ru");
    EXPECT_FLOAT_EQ(engine::Text::TextScale(), 1.25f);

    // Round to the system's language again.
    Press(box + "Language/ValueBtn");
    Step(2);
    EXPECT_EQ(Global().language, "");
    // The word is English because SetUp made English the system's language.
    EXPECT_EQ(Shown(box + "Language/ValueBtn/Value"), "System");
}

}  // namespace
