// The focus ring over a small interface: arrows to the nearest button that way, Tab in reading
// order, Enter pressing, a panel in front taking the ring and giving it back, a touch hiding it.
#include "platform/input/Hotkeys.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiSystem.h"
#include "support/UiTest.h"

#include <map>
#include <vector>
#include <string>

using namespace engine;

namespace {

class FocusNavigatorTest : public fmtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        FocusNavigator::Reset();
    }
    void TearDown() override {
        FocusNavigator::Reset();
        UiTest::TearDown();
    }
    Button* Btn(const char* name, GameObject* parent, Vector2 pos, Vector2 size = {160, 90}) {
        RectTransform* rt = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        rt->gameObject()->AddComponent<Image>();
        auto* b = rt->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([this, name] { ++clicks[name]; });
        return b;
    }
    void Key(KeyCode k) {
        ScriptedInput::Key(k);
        Step(2);
    }
    static std::string Focus() {
        Button* b = FocusNavigator::focused();
        return b ? b->gameObject()->name() : "";
    }
    std::map<std::string, int> clicks;
};

//   Top      Corner
// Left  Mid  Right        (Mid is the main button)
//   Bottom
TEST_F(FocusNavigatorTest, ArrowsGoToTheNearestButtonThatWayAndTabWalksInReadingOrder) {
    Btn("Top", canvas, {0, 300});
    Btn("Corner", canvas, {220, 300}, {90, 90});
    Btn("Left", canvas, {-220, 0});
    Btn("Mid", canvas, {0, 0})->mainButton = true;
    Btn("Right", canvas, {220, 0});
    Btn("Bottom", canvas, {0, -300});
    Step();
    EXPECT_FALSE(FocusNavigator::active());
    Key(KeyCode::Down);
    EXPECT_TRUE(FocusNavigator::active());
    EXPECT_EQ(Focus(), "Mid") << "the first key shows the ring on the main button without moving it";

    struct Case {
        KeyCode key;
        const char* to;
    };
    // Straight ahead beats a nearer button off to the side; nothing that way keeps the ring.
    const Case walk[] = {{KeyCode::Up, "Top"},         {KeyCode::Up, "Top"},         {KeyCode::Right, "Corner"}, {KeyCode::Down, "Right"},
                         {KeyCode::Left, "Mid"},       {KeyCode::Left, "Left"},      {KeyCode::Down, "Bottom"},  {KeyCode::Tab, "Top"},
                         {KeyCode::Tab, "Corner"},     {KeyCode::Tab, "Left"},       {KeyCode::ShiftTab, "Corner"}, {KeyCode::ShiftTab, "Top"},
                         {KeyCode::ShiftTab, "Bottom"}};
    for (const Case& c : walk) {
        Key(c.key);
        EXPECT_EQ(Focus(), c.to) << "key " << static_cast<int>(c.key);
    }
    Key(KeyCode::Enter);
    EXPECT_EQ(clicks["Bottom"], 1);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(FocusNavigator::focusRect().width == 0);
}

// Beside the button, far along the way, beats a nearer one well off to the side (the battle screen's
// Buy: Right is Battle at the screen's edge, not the grid cell up and to the right of Buy).
TEST_F(FocusNavigatorTest, AnArrowPrefersWhatLiesWithinItsWayOverANearerButtonOffToTheSide) {
    Btn("Buy", canvas, {0, -400})->mainButton = true;
    Btn("Battle", canvas, {300, -400});
    Btn("Cell", canvas, {50, -300}, {60, 40});
    Step();
    Key(KeyCode::Tab);
    ASSERT_EQ(Focus(), "Buy");
    Key(KeyCode::Right);
    EXPECT_EQ(Focus(), "Battle");
    Key(KeyCode::Left);
    Key(KeyCode::Up);
    EXPECT_EQ(Focus(), "Cell") << "off to the side, it is still reached when nothing lies within the way";
}

// A panel with a dim in front: the ring goes to its largest button and stays among its buttons; a
// button that is not interactable is passed over; when the panel goes the ring is back on the
// button it was on. A finger's touch hides the ring.
TEST_F(FocusNavigatorTest, APanelInFrontTakesTheRingAndGivesItBack) {
    Btn("Mid", canvas, {0, 0})->mainButton = true;
    Btn("Right", canvas, {220, 0});
    Step();
    Key(KeyCode::Right);
    ASSERT_EQ(Focus(), "Mid");
    Key(KeyCode::Right);
    ASSERT_EQ(Focus(), "Right");

    GameObject* panel = GameObject::Create("Panel");
    panel->AddComponent<Canvas>()->sortingOrder = 10;
    Element("Dim", panel, {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<Image>();
    Button* no = Btn("No", panel, {120, -200}, {220, 100});
    Btn("Yes", panel, {-120, -200}, {200, 100});
    Button* shut = Btn("Shut", panel, {0, 200}, {80, 80});
    shut->interactable = false;
    no->onClick.AddListener([panel] { panel->SetActive(false); });
    Step();
    EXPECT_EQ(Focus(), "No") << "the panel's largest button";
    Key(KeyCode::Up);
    EXPECT_EQ(Focus(), "No") << "the button that takes no touches is passed over, the dimmed screen too";
    Key(KeyCode::Left);
    EXPECT_EQ(Focus(), "Yes");
    Key(KeyCode::Right);
    Key(KeyCode::Enter);
    EXPECT_EQ(clicks["No"], 1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Focus(), "Right") << "back on the button the panel came over";

    ScriptedInput::Tap({10, 10});
    Step(3);
    EXPECT_FALSE(FocusNavigator::active()) << "a finger takes over";
    Key(KeyCode::Enter);
    EXPECT_EQ(clicks["Mid"], 0) << "the first key after a touch only shows the ring";
    EXPECT_TRUE(FocusNavigator::active());
}

// After a click, a panel that opens with a main button (the new cell's Great) is pressed by the
// first Enter: the player sees the panel's one way on, and one press acts on it, as Space does.
// What stood there at the click only gets the ring; so does a panel's button that is not its main one.
TEST_F(FocusNavigatorTest, TheFirstEnterAfterAClickPressesTheMainButtonOfAPanelOpenedSince) {
    Btn("Mid", canvas, {0, 0})->mainButton = true;
    Step();
    for (const bool main : {true, false}) {
        SCOPED_TRACE(main ? "the panel's main button" : "a plain button");
        clicks.clear();
        ScriptedInput::Tap({10, 10});
        Step(3);
        ASSERT_FALSE(FocusNavigator::active());
        GameObject* panel = GameObject::Create("Panel");
        panel->AddComponent<Canvas>()->sortingOrder = 10;
        Element("Dim", panel, {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<Image>();
        Button* great = Btn("Great", panel, {0, -200}, {220, 100});
        great->mainButton = main;
        great->onClick.AddListener([panel] { panel->SetActive(false); });
        Step(2);
        Key(KeyCode::Enter);
        EXPECT_TRUE(FocusNavigator::active());
        EXPECT_EQ(clicks["Great"], main ? 1 : 0);
        EXPECT_EQ(clicks["Mid"], 0);
        GameObject::Destroy(panel);
        Step();
    }
}

// A screen whose main button comes a moment later (its panel slides in): the ring first stands on
// what there is, then goes to the main button; once the player has moved it, it stays.
TEST_F(FocusNavigatorTest, AMainButtonThatComesLateTakesTheRingUnlessThePlayerMovedIt) {
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "not moved");
        FocusNavigator::Reset();
        GameObject* screen = GameObject::Create("Screen");
        screen->AddComponent<Canvas>()->sortingOrder = 1;
        Btn("Tab", screen, {-200, -400}, {150, 80});
        Btn("Tab2", screen, {200, -400}, {150, 80});
        Button* fight = Btn("Fight", screen, {0, 0}, {300, 120});
        fight->mainButton = true;
        fight->gameObject()->SetActive(false);
        Step();
        Key(KeyCode::Down);
        ASSERT_EQ(Focus(), "Tab2");
        if (moved) Key(KeyCode::Left);
        Step(10);
        fight->gameObject()->SetActive(true);
        Step(3);
        EXPECT_EQ(Focus(), moved ? "Tab" : "Fight");
        GameObject::Destroy(screen);
        Step();
    }
}

// A list longer than its view: the arrows walk on past its edge, each button scrolled into view as
// the ring reaches it, and Enter presses the one shown.
TEST_F(FocusNavigatorTest, TheRingScrollsAListToTheButtonItReaches) {
    RectTransform* v = Element("Scroll", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
    v->gameObject()->AddComponent<Image>();
    v->gameObject()->AddComponent<RectMask>();
    auto* view = v->gameObject()->AddComponent<ScrollView>();
    RectTransform* content = Element("Content", v->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 100}, {0.5f, 1});
    content->gameObject()->AddComponent<VerticalLayoutGroup>()->controlChildSize = true;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    const char* names[] = {"Row0", "Row1", "Row2", "Row3", "Row4", "Row5"};
    std::vector<Button*> rows;
    for (const char* n : names) rows.push_back(Btn(n, content->gameObject(), {0, 0}, {400, 100}));
    view->content = content;
    Step(2);
    Key(KeyCode::Down);
    EXPECT_EQ(Focus(), "Row0") << "the first of the largest in view";
    for (const char* to : {"Row1", "Row2", "Row3", "Row4", "Row5", "Row5"}) {
        Key(KeyCode::Down);
        ASSERT_EQ(Focus(), to);
        EXPECT_EQ(EventSystem::HandlerAt(FocusNavigator::focusRect().center()), FocusNavigator::focused()) << to << " is shown";
    }
    Key(KeyCode::Enter);
    EXPECT_EQ(clicks["Row5"], 1);
    for (int i = 0; i < 5; ++i) Key(KeyCode::Up);
    EXPECT_EQ(Focus(), "Row0");
    EXPECT_EQ(EventSystem::HandlerAt(FocusNavigator::focusRect().center()), FocusNavigator::focused()) << "scrolled back up";
}

// Space presses the main button as before, or what the ring is on while it shows.
TEST_F(FocusNavigatorTest, SpacePressesWhatTheRingIsOn) {
    Hotkeys::Install();
    Btn("Mid", canvas, {0, 0})->mainButton = true;
    Btn("Right", canvas, {220, 0});
    Step();
    Key(KeyCode::Space);
    EXPECT_EQ(clicks["Mid"], 1);
    Key(KeyCode::Right);
    Key(KeyCode::Right);
    Key(KeyCode::Space);
    EXPECT_EQ(clicks["Right"], 1);
    EXPECT_EQ(clicks["Mid"], 1);
    Hotkeys::Uninstall();
}

}  // namespace
