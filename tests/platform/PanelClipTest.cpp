// Curves and panel clips: values between keys, clip files with their errors, playing by name with
// events and the end on the fixed clock.
#include "platform/Time.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/ui/Canvas.h"
#include "support/UiTest.h"

#include <nlohmann/json.hpp>

namespace {

using namespace engine;

// Checks panel animation from the bottom up: curve values, then clip text and its error messages,
// then a clip playing on real interface elements. Clips parsed from JSON go into an Animation,
// which looks them up by name and writes their tracks to the object and its children as frames are
// stepped. Listeners record the frame of each callback, so timing is checked to the exact frame.
class PanelClipTest : public fmtest::UiTest {};

TEST_F(PanelClipTest, CurvesFollowTheirKeysAndTangents) {
    // The expected values follow cubic Hermite interpolation. With flat tangents at 0.25, 3t² -
    // 2t³ = 0.1875 - 0.03125 = 0.15625. In the bump both values are 0, so the slopes 2 and -2
    // supply the height at the middle: 0.25 + 0.25 = 0.5.
    struct Case {
        const char* json;
        float at, want;
    } cases[] = {
        {"[[0, 0], [1, 1]]", 0.25f, 0.25f},                   // two plain keys: a straight ramp
        {"[[0, 0, 0, 0], [1, 1, 0, 0]]", 0.25f, 0.15625f},    // flat tangents: an S
        {"[[0, 0, 0, 0], [1, 1, 0, 0]]", 0.5f, 0.5f},
        {"[[0, 0, 2, 2], [1, 0, -2, -2]]", 0.5f, 0.5f},       // up and back: a bump
        {"[[0, 5], [1, 9]]", -3.0f, 5.0f},                    // holds before the first key
        {"[{\"t\": 0, \"v\": 1}, {\"t\": 2, \"v\": 3}]", 9.0f, 3.0f},
        {"[[0, 0], [0.5, 1], [1, 0]]", 0.5f, 1.0f},           // smooth through the middle key
    };
    for (const auto& c : cases) {
        AnimationCurve curve;
        std::string error;
        ASSERT_TRUE(AnimationCurve::FromJson(nlohmann::json::parse(c.json), curve, error)) << c.json << ": " << error;
        EXPECT_NEAR(curve.Evaluate(c.at), c.want, 1e-4f) << c.json << " at " << c.at;
    }
    // All of these are well-formed JSON, since parse would throw before FromJson saw them. What is
    // wrong is the content: no keys, a repeated time, a key without a value, an object in place of
    // the list, and text for a number.
    for (const char* bad : {"[]", "[[0, 0], [0, 1]]", "[[0]]", "{\"t\": 0}", "[[0, \"x\"]]"}) {
        AnimationCurve curve;
        std::string error;
        EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::json::parse(bad), curve, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(PanelClipTest, ClipFileErrorsNameTheirPlace) {
    std::string error;
    EXPECT_FALSE(PanelClipLibrary::Parse(R"({"clips": [{"name": "Pop", "tracks": {"Body": {"wobble": [[0, 1]]}}}]})", error));
    EXPECT_EQ(error, "clip Pop, track \"Body\": unknown property wobble");
    // An empty track name stands for the animated object itself and still appears, as empty
    // quotes, in the message.
    EXPECT_FALSE(PanelClipLibrary::Parse(R"({"clips": [{"name": "Pop", "tracks": {"": {"alpha": [[1, 0], [0, 1]]}}}]})", error));
    EXPECT_EQ(error, "clip Pop, track \"\", alpha: key times must increase");
    // Takes raw text, so malformed JSON must come back as a failed parse and not as an exception.
    EXPECT_FALSE(PanelClipLibrary::Parse("not json", error));
    // The shipped library loads whole.
    auto lib = Resources::Load<PanelClipLibrary>("UiAnim/Panels");
    ASSERT_TRUE(lib);
    EXPECT_TRUE(lib->Find("PanelPopIn"));
    EXPECT_TRUE(lib->Find("GuideCanvasHandAni"));
}

TEST_F(PanelClipTest, PlayingByNameFiresEventsAndTheEnd) {
    RectTransform* panel = Element("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
    RectTransform* title = Element("Title", panel->gameObject(), {0.5f, 1}, {0.5f, 1}, {0, 0}, {200, 60});
    // Receives the alpha of the "" track; the child's name has to match the "Title" track for its
    // position to move.
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    auto* anim = panel->gameObject()->AddComponent<Animation>();
    std::string error;
    auto lib = PanelClipLibrary::Parse(R"({"clips": [{"name": "Show", "length": 0.5,
        "tracks": {"": {"alpha": [[0, 0], [0.5, 1]]}, "Title": {"anchoredPosition.y": [[0, -100], [0.5, 0]]}},
        "events": [{"t": 0.25, "name": "Half"}]}]})",
                                       error);
    ASSERT_TRUE(lib) << error;
    anim->AddClip(lib->Find("Show"));
    EXPECT_TRUE(anim->HasClip("Show"));
    EXPECT_FALSE(anim->HasClip("Hide"));
    EXPECT_FLOAT_EQ(anim->GetClipLength("Show"), 0.5f);
    EXPECT_EQ(anim->GetClipLength("Hide"), 0.0f);
    EXPECT_FALSE(anim->Play("Hide"));

    std::vector<std::pair<std::string, int64_t>> seen;
    anim->onEvent.AddListener([&](AnimationEvent e) { seen.emplace_back(e.name, Time::frameCount()); });
    anim->onClipEnd.AddListener([&](std::string clip) { seen.emplace_back("end " + clip, Time::frameCount()); });
    // Moves the frame count to 1 before playing, which is the base for the frame numbers expected
    // below.
    Step(1);
    ASSERT_TRUE(anim->Play("Show"));
    EXPECT_EQ(group->alpha, 0.0f) << "the first values are written at once";
    Step(15);
    // Fifteen steps make 0.25 s, half of the clip: alpha is 0.5 and y is halfway from -100 to 0.
    EXPECT_NEAR(group->alpha, 0.5f, 1e-3f);
    EXPECT_NEAR(title->anchoredPosition().y, -50, 0.01f);
    Step(30);
    // Played on frame 1, the event at 0.25 s falls 15 frames later and the end at 0.5 s falls 30
    // later. The steps run on past the end, so a second end call would show here.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int64_t>>{{"Half", 16}, {"end Show", 31}}));
    EXPECT_FALSE(anim->IsPlaying());
    // The last value stays in place once the clip has stopped.
    EXPECT_EQ(group->alpha, 1.0f);

    // A real-time clip plays while the game is paused; a game-time one waits.
    anim->realTime = true;
    Time::setTimeScale(0);
    anim->Play("Show");
    // Thirty steps cover the whole clip, so it finishes although game time stands still.
    Step(30);
    EXPECT_FALSE(anim->IsPlaying());
    anim->realTime = false;
    anim->Play("Show");
    Step(30);
    EXPECT_TRUE(anim->IsPlaying());
    // Play wrote the first key over the 1 left by the previous run, and with game time stopped it
    // has not moved since.
    EXPECT_EQ(group->alpha, 0.0f);
    Time::setTimeScale(1);
}

}  // namespace
