// Utilities: formatting, plane geometry, the curve, the clock and ids, objects and effects from
// resource paths, and the screen and canvas conversions.
#include "support/EngineTest.h"

#include "foundation/Bezier.h"
#include "foundation/DelayDisable.h"
#include "foundation/FoundationComponents.h"
#include "foundation/ObjectPool.h"
#include "foundation/Utils.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"

#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <regex>

using tolvane::Bezier;
using tolvane::Utils;
using namespace engine;
using namespace std::chrono;

namespace {
// Compares each axis within 1e-4, because results such as 2.8 or 3.4 come out of float arithmetic
// and need not match bit for bit. A failure is reported at a line in here and not at the caller,
// so `what` has to tell the cases apart.
void ExpectVec(const Vector3& got, const Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}
}  // namespace

TEST(UtilsFormat, NumbersAndColours) {
    // Three digits is a minimum width and not a limit: 7 is padded to 007, while 12345 keeps all
    // five digits.
    const std::pair<int, const char*> ints[] = {{0, "000"}, {7, "007"}, {10, "010"}, {42, "042"}, {99, "099"}, {100, "100"}, {12345, "12345"}};
    for (const auto& [n, text] : ints) EXPECT_EQ(Utils::FormatInt(n), text) << n;

    EXPECT_EQ(Utils::ColorConvert("FF0000"), Color(1, 0, 0, 1));
    // Empty text gives transparent black, the same value that malformed text gives below.
    EXPECT_EQ(Utils::ColorConvert(""), Color(0, 0, 0, 0));
    // Lower-case digits are accepted, and 0x80 is 128, hence the blue of 128/255. Six digits carry
    // no alpha, so it is 1.
    EXPECT_EQ(Utils::ColorConvert("00ff80"), Color(0, 1, 128 / 255.0f, 1));
    // 0x12, 0x34 and 0x56 become red, green and blue. The top byte 0x7F is not taken as alpha,
    // which stays 1.
    EXPECT_EQ(Utils::IntToColor(0x7F123456), Color(0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1)) << "bits above 23 are ignored";
    LogCapture log;
    // A refused text must appear in the log as well as give transparent black. The log is not
    // cleared between rounds, but none of these texts is part of another, so an earlier echo
    // cannot stand in for a later one.
    for (const char* bad : {"#FF0000", "red", "0x10", "123456789"}) {
        EXPECT_EQ(Utils::ColorConvert(bad), Color(0, 0, 0, 0)) << bad;
        EXPECT_TRUE(log.Contains(bad)) << bad;
    }
}

TEST(UtilsGeometry, HeadingsInAllQuadrantsAndOnTheAxes) {
    const Vector3 o{0, 0, 0};
    // Headings are in degrees from +z towards +x, so (1, 0, -1) is 135. The second form adds 360
    // to negative results: -135 becomes 225. Height plays no part: (0, 7, 0) has no horizontal
    // direction and gives 0, and (1, 5, sqrt 3) is still 30.
    const struct {
        Vector3 to;
        float angle, angle360;
    } cases[] = {
        {{1, 0, 1}, 45, 45},     {{1, 0, -1}, 135, 135},   {{-1, 0, -1}, -135, 225}, {{-1, 0, 1}, -45, 315},
        {{1, 0, 0}, 90, 90},     {{-1, 0, 0}, -90, 270},   {{0, 0, -1}, 180, 180},   {{0, 0, 1}, 0, 0},
        {{0, 7, 0}, 0, 0},       {{1, 5, std::sqrt(3.0f)}, 30, 30},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Utils::GetAngle(o, c.to), c.angle, 1e-3f) << c.to.x << "," << c.to.z;
        EXPECT_NEAR(Utils::Get360Angle(o, c.to), c.angle360, 1e-3f) << c.to.x << "," << c.to.z;
    }
    // The direction is b - a = (-1, 0, -1), hence -135. Measuring b from the origin would give 45
    // instead.
    EXPECT_NEAR(Utils::GetAngle({5, 0, 5}, {4, 0, 4}), -135, 1e-3f) << "relative to a";
}

TEST(UtilsGeometry, RectanglesAndPolygons) {
    // The arguments are a position, an offset and a full size: 10 + 1 = 11 and -3 + 2 = -1 give
    // the centre, then half of 4 and half of 6 go to either side. The height 5 is dropped and the
    // corners lie at y 0.
    const auto r = Utils::GetRectangleVertexs({10, 5, -3}, {1, 2}, {4, 6});  // centre (11, -1), x 9..13, z -4..2
    ASSERT_EQ(r.size(), 4u);
    // The order matters as much as the values: neighbours in the list share an edge, and the
    // polygon test below walks this same list as an outline.
    ExpectVec(r[0], {13, 0, 2}, "+x +z");
    ExpectVec(r[1], {13, 0, -4}, "+x -z");
    ExpectVec(r[2], {9, 0, -4}, "-x -z");
    ExpectVec(r[3], {9, 0, 2}, "-x +z");

    // The borders are not symmetric: a point on the lowest z is inside, one on the highest z is
    // not. The exact right edge, x = 13, has no case here, so its result is not pinned down.
    const struct {
        Vector3 p;
        bool inside;
        const char* what;
    } points[] = {
        {{11, 0, -1}, true, "centre"},
        {{11, 99, -1}, true, "height ignored"},
        {{9, 0, -1}, true, "on the left edge"},
        {{11, 0, -4}, true, "on the bottom edge (lowest z)"},
        {{11, 0, 2}, false, "on the top edge (highest z)"},
        {{8.99f, 0, -1}, false, "just left"},
        {{13.01f, 0, -1}, false, "just right"},
        {{11, 0, -4.01f}, false, "just below"},
    };
    for (const auto& c : points) EXPECT_EQ(Utils::IsPointInPolygon(c.p, r), c.inside) << c.what;

    // Slanted edges: a triangle and a concave "L".
    const std::vector<Vector3> tri{{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};
    // The slanted edge is x + z = 4. (1, 1) sums to 2 and is inside; (3, 3) sums to 6 and is
    // outside although it lies within the triangle's bounding box.
    EXPECT_TRUE(Utils::IsPointInPolygon({1, 0, 1}, tri));
    EXPECT_FALSE(Utils::IsPointInPolygon({3, 0, 3}, tri));
    // The outline is two arms, x 0..4 by z 0..1 and x 0..1 by z 0..4. One point is tried in each
    // arm and one in neither.
    const std::vector<Vector3> ell{{0, 0, 0}, {4, 0, 0}, {4, 0, 1}, {1, 0, 1}, {1, 0, 4}, {0, 0, 4}};
    EXPECT_TRUE(Utils::IsPointInPolygon({3, 0, 0.5f}, ell));
    EXPECT_TRUE(Utils::IsPointInPolygon({0.5f, 0, 3}, ell));
    EXPECT_FALSE(Utils::IsPointInPolygon({3, 0, 3}, ell)) << "in the notch";
    // An empty outline contains nothing and must be accepted as input.
    EXPECT_FALSE(Utils::IsPointInPolygon({0, 0, 0}, {}));
}

TEST(UtilsGeometry, PointsBeyondALineEmptyVectorsAndTheCurve) {
    // The direction is (3, 0, 4) / 5 = (0.6, 0, 0.8). Five units of it added to the end point give
    // (3 + 3, 0, 4 + 4).
    ExpectVec(Utils::GetPosOutLine({0, 0, 0}, {3, 0, 4}, 5), {6, 0, 8}, "5 past the end");
    // Same direction, but a negative distance steps back from the end: 4 - 1.2 = 2.8 and 5 - 1.6 =
    // 3.4.
    ExpectVec(Utils::GetPosOutLine({1, 1, 1}, {4, 1, 5}, -2), {2.8f, 1, 3.4f}, "2 short of the end");
    // Equal points have a zero length to divide by; the result is the end point and not NaN.
    ExpectVec(Utils::GetPosOutLine({2, 0, 2}, {2, 0, 2}, 3), {2, 0, 2}, "no direction");
    EXPECT_TRUE(Utils::IsEmpty({0, 0, 0}));
    EXPECT_TRUE(Utils::IsEmpty({-0.0f, 0, 0}));
    // The comparison with zero is exact, without a tolerance, so even 1e-7 on one axis counts as
    // not empty.
    EXPECT_FALSE(Utils::IsEmpty({0, 1e-7f, 0}));

    const Bezier b({0, 0, 0}, {2, 4, 0}, {4, 0, 8});
    ExpectVec(b.GetPointAtTime(0), b.p0, "start");
    ExpectVec(b.GetPointAtTime(1), b.p2, "end");
    // 0.25 p0 + 0.5 p1 + 0.25 p2: x is 1 + 1, y is 2, z is 2.
    ExpectVec(b.GetPointAtTime(0.5f), {2, 2, 2}, "middle: a quarter, a half, a quarter");
    ExpectVec(b.GetPointAtTime(2), {8, -16, 32}, "t is not clamped: p0 - 4 p1 + 4 p2");
}

// Freezes the device clock so that timestamps can be compared exactly. The clock and the server
// offset are static state of Utils, so the offset is reset on both sides of each test.
class UtilsClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        Utils::ResetServerTimeOffset();
        // The lambda reads `device` through the fixture, so it must not outlive it; TearDown takes
        // it out again.
        Utils::SetDeviceClock([this] { return device; });
    }
    void TearDown() override {
        Utils::SetDeviceClock(nullptr);
        Utils::ResetServerTimeOffset();
    }
    system_clock::time_point device = sys_days{2024y / May / 1} + 12h;  // 1714564800
    LogCapture log;
};

// The rows form a sequence, since the offset left by one is the starting point of the next: 0, 10,
// 10, 20, -5, 1800, 1800.75. Each server time is compared with the raw device clock and not with
// the corrected one: in the third row 11:59:57 is 3 s from the device but 13 s from the corrected
// time, and the offset stays. A difference of 5 s or more replaces it.
TEST_F(UtilsClockTest, SyncTimeKeepsSmallDifferencesAndTakesLargeOnes) {
    EXPECT_EQ(Utils::timestamp(), 1714564800);
    const struct {
        const char* server;
        int64_t expectedTimestamp;
        const char* what;
    } steps[] = {
        {"2024-05-01T12:00:03Z", 1714564800, "3 s off: the offset stays 0"},
        {"2024-05-01T12:00:10Z", 1714564810, "10 s off: it becomes the offset"},
        {"2024-05-01T11:59:57Z", 1714564810, "3 s off the device: the 10 s offset stays"},
        {"2024-05-01T14:00:20+02:00", 1714564820, "a zone is honoured: 12:00:20 UTC"},
        {"2024-05-01T11:59:55", 1714564795, "exactly 5 s off replaces; no zone is UTC"},
        {"2024-05-01T09:00:00-0330", 1714564800 + 30 * 60, "zone without colon: 12:30 UTC"},
        {"2024-05-01 12:30:00.75", 1714566600, "space separator and fractions (dropped in the timestamp)"},
    };
    for (const auto& s : steps) {
        Utils::SyncTime(s.server);
        EXPECT_EQ(Utils::timestamp(), s.expectedTimestamp) << s.what;
    }
    // The offset is kept in seconds with its fraction; only the timestamp is cut to whole seconds.
    EXPECT_NEAR(Utils::serverTimeOffset(), 1800.75, 1e-6);

    // Besides plain nonsense these are well-shaped texts with an impossible month, day, hour or
    // zone, trailing characters, or a time without minutes.
    for (const char* bad : {"", "yesterday", "2024-13-01T00:00:00Z", "2024-02-30", "2024-05-01T25:00:00Z", "2024-05-01T12:00:00+99:00",
                            "2024-05-01T12:00:00Zjunk", "2024-05-01T12"}) {
        // Needed because the last text, 2024-05-01T12, is the beginning of two earlier ones: their
        // log lines would satisfy its check.
        log.Clear();
        Utils::SyncTime(bad);
        EXPECT_TRUE(log.Contains(std::string("Cant parse serverTimeISO8601: ") + bad)) << bad;
    }
    EXPECT_NEAR(Utils::serverTimeOffset(), 1800.75, 1e-6) << "bad texts change nothing";
}

TEST_F(UtilsClockTest, ObjectIdsStartWithTheTimestamp) {
    const std::string a = Utils::NewObjectId(), b = Utils::NewObjectId();
    // 24 hex digits are three groups of eight: the timestamp, then two random numbers.
    EXPECT_TRUE(std::regex_match(a, std::regex("[0-9a-f]{24}"))) << a;
    EXPECT_EQ(a.substr(0, 8), "66322ec0") << "1714564800, most significant byte first";
    // A 31-bit number leaves the top bit of its group clear, so the group's first digit is 0 to 7.
    EXPECT_LT(std::stoul(a.substr(8, 1), nullptr, 16), 8u) << "31-bit random numbers";
    EXPECT_LT(std::stoul(a.substr(16, 1), nullptr, 16), 8u);
    // The clock stands still, so the first eight digits are equal and the difference has to come
    // from the rest.
    EXPECT_NE(a, b);
}

// Objects and effects from real template files in a scratch resource folder.
class UtilsObjectsTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterEngineComponents();
        tolvane::RegisterFoundationComponents();
        namespace fs = std::filesystem;
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("fm_utils_" + std::to_string(::getpid()));
        fs::create_directories(dir / "Resources/Prefabs/Effects");
        // The root's position 5 and scale 3 differ from what the tests expect, so leftovers of the
        // template would show. With playOnAwake off, the emitters run only if Utils starts them.
        // The longest emitter lasts 1.5 s, which is the lifetime the tests count on.
        Write("Prefabs/Effects/FX_Test", R"({"name": "FX_Test", "position": [5, 5, 5], "scale": 3,
            "components": [{"type": "DelayDisable"}],
            "children": [{"name": "Sparks", "components": [{"type": "ParticleEmitter", "duration": 1.5, "playOnAwake": false}]},
                         {"name": "Smoke", "components": [{"type": "ParticleEmitter", "duration": 0.5, "loop": true, "playOnAwake": false}]}]})");
        // No DelayDisable here, so nothing in this effect carries a lifetime.
        Write("Prefabs/Effects/FX_Plain", R"({"name": "FX_Plain", "children": [{"name": "Glow", "components": [{"type": "ParticleEmitter", "duration": 0.2}]}]})");
        Paths::Init((dir / "data").string(), dir.string(), (dir / "gen").string());
        attach = GameObject::Create("attach");
        attach->transform().setPosition({1, 2, 3});
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The paths are global: they are pointed back at the real content before the scratch
        // folder is deleted, so that later tests do not look for resources there.
        Paths::Init({}, FM_CONTENT_DIR, FM_BINARY_DIR "/data");
        std::filesystem::remove_all(dir);
    }
    // The path is relative to Resources and has no extension. The stream creates no folders, so
    // the parent must exist; it closes at the end of the statement, so the file is complete on
    // return.
    void Write(const std::string& path, const std::string& text) { std::ofstream(dir / "Resources" / (path + ".json")) << text; }
    // Loads anew on each call. The pool test relies on the pool treating every result as the same
    // template.
    const GameObject* Fx() { return Resources::LoadTemplate("Prefabs/Effects/FX_Test"); }
    static bool AllEmitting(GameObject* go) {
        auto ps = go->GetComponentsInChildren<ParticleEmitter>(true);
        // The emptiness check is needed because all_of is true for an empty range, and an effect
        // without emitters would pass as emitting.
        return !ps.empty() && std::all_of(ps.begin(), ps.end(), [](auto* p) { return p->isEmitting(); });
    }
    std::filesystem::path dir;
    GameObject* attach = nullptr;
};

TEST_F(UtilsObjectsTest, CreateFromResourcePathsWithItsErrorLines) {
    GameObject* go = Utils::CreateGameObjectWithName("Prefabs/Effects/FX_Test", &attach->transform());
    ASSERT_TRUE(go);
    EXPECT_EQ(go->transform().parent(), &attach->transform());
    ExpectVec(go->transform().localPosition(), {0, 0, 0}, "local position zero");
    ExpectVec(go->transform().localScale(), {1, 1, 1}, "scale one");
    // A null parent is allowed; only a missing template or name makes creation fail.
    EXPECT_TRUE(Utils::CreateGameObject(Fx(), nullptr));

    EXPECT_FALSE(Utils::CreateGameObjectWithName("", nullptr));
    EXPECT_TRUE(log.Contains("utils CreateGameObject prefabName is empty string:"));
    EXPECT_FALSE(Utils::CreateGameObjectWithName("Prefabs/None", nullptr));
    EXPECT_TRUE(log.Contains("utils CreateGameObject prefab is null prefab string:Prefabs/None"));
    EXPECT_FALSE(Utils::CreateGameObject(nullptr, nullptr));
    EXPECT_TRUE(log.Contains("utils CreateGameObject prefab is null prefab"));
}

TEST_F(UtilsObjectsTest, DestroyedRunLastsTheLongestEmitterOrTheLongerDuration) {
    // Held through Ref, which turns false once the object is destroyed; a raw pointer could not be
    // tested after that.
    Ref<GameObject> a(Utils::PlayEffect(Fx(), Vector3{4, 0, 4}, Quat::Euler(0, 90, 0)));
    Ref<GameObject> b(Utils::PlayEffect(Fx(), &attach->transform(), 3.0f));
    ASSERT_TRUE(a && b);
    ExpectVec(a->transform().position(), {4, 0, 4}, "world position");
    ExpectVec(a->transform().localScale(), {1, 1, 1}, "scale one");
    EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3f);
    ExpectVec(b->transform().position(), {1, 2, 3}, "on the attach point");
    EXPECT_TRUE(AllEmitting(a.Get()));
    EXPECT_FLOAT_EQ(a->GetComponent<tolvane::DelayDisable>()->delay, 1.5f) << "0 raised to the longest emitter";
    EXPECT_FLOAT_EQ(b->GetComponent<tolvane::DelayDisable>()->delay, 3.0f) << "a longer duration stays";

    // The steps stop 0.05 s either side of the limit: at 1.45 s the first effect still lives, at
    // 1.55 s it is gone, and at 3.05 s the second one, with its 3 s, is gone too.
    StepSeconds(1.45f);
    EXPECT_TRUE(a);
    StepSeconds(0.1f);
    EXPECT_FALSE(a) << "destroyed after 1.5 s";
    EXPECT_TRUE(b);
    StepSeconds(1.5f);
    EXPECT_FALSE(b);
    // These objects did not come from the pool, so handing them back to it at the end of the run
    // would log this error.
    EXPECT_FALSE(log.Contains("Unable to pool"));
}

TEST_F(UtilsObjectsTest, PooledRunParksTheEffectAndTheNextPlayReusesIt) {
    GameObject* go = Utils::PlayEffectUsePool(Fx(), Vector3{7, 0, 1});
    ASSERT_TRUE(go);
    // Parking only deactivates the object, so the pointer stays usable, and the id proves later
    // that the same instance came back.
    const int id = go->GetInstanceID();
    ExpectVec(go->transform().position(), {7, 0, 1}, "world position");
    EXPECT_TRUE(AllEmitting(go));
    StepSeconds(1.55f);
    EXPECT_FALSE(go->activeSelf()) << "parked, not destroyed";
    EXPECT_FALSE(AllEmitting(go)) << "emitters stopped";
    EXPECT_EQ(tolvane::ObjectPool::Instance().ParkedCount(Fx()), 1u);

    GameObject* again = Utils::PlayEffectUsePool(Fx(), &attach->transform(), 0.25f);
    EXPECT_EQ(again->GetInstanceID(), id);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->transform().parent(), &attach->transform());
    // The instance was parked after a run at (7, 0, 1); being exactly on the attach point shows
    // that the old position was replaced.
    ExpectVec(again->transform().position(), {1, 2, 3}, "on the attach point");
    EXPECT_TRUE(AllEmitting(again));
    StepSeconds(1.55f);
    EXPECT_FALSE(again->activeSelf()) << "parked again after the longest emitter (1.5 s > 0.25 s)";
    EXPECT_FALSE(log.Contains("Unable to pool"));

    // Destroyed by other means while its run waits: the run is dropped with it.
    Ref<GameObject> third(Utils::PlayEffectUsePool(Fx(), Vector3{0, 0, 0}));
    GameObject::Destroy(third.Get());
    // Goes past the 1.5 s lifetime, so a return to the pool that was still pending would have come
    // due and logged its error.
    StepSeconds(2);
    EXPECT_FALSE(third);
    EXPECT_FALSE(log.Contains("Unable to pool"));
}

TEST_F(UtilsObjectsTest, NoDestroyNamedFormsAndEffectsWithoutALifetime) {
    // The template does have a DelayDisable, yet this form must leave the effect alive after the 5
    // s below.
    Ref<GameObject> stays(Utils::PlayEffectNoDestroy(Fx(), &attach->transform()));
    ASSERT_TRUE(stays);
    EXPECT_TRUE(AllEmitting(stays.Get()));
    // The requested 0.5 s is shorter than the longest emitter; 5 s is long enough for either
    // lifetime to end.
    Ref<GameObject> named(Utils::PlayEffectWithName("Prefabs/Effects/FX_Test", Vector3{1, 0, 0}, Quat::Identity(), 0.5f));
    Ref<GameObject> namedAttached(Utils::PlayEffectWithName("Prefabs/Effects/FX_Test", &attach->transform()));
    Ref<GameObject> plain(Utils::PlayEffect(Resources::LoadTemplate("Prefabs/Effects/FX_Plain"), Vector3{0, 0, 0}, Quat::Identity()));
    ASSERT_TRUE(named && namedAttached && plain);
    StepSeconds(5);
    EXPECT_TRUE(stays);
    EXPECT_FALSE(named);
    EXPECT_FALSE(namedAttached);
    EXPECT_TRUE(plain) << "no DelayDisable: placed and never removed";

    EXPECT_FALSE(Utils::PlayEffect(nullptr, Vector3{0, 0, 0}, Quat::Identity()));
    EXPECT_FALSE(Utils::PlayEffectUsePool(nullptr, &attach->transform()));
    EXPECT_FALSE(Utils::PlayEffectNoDestroy(nullptr, &attach->transform()));
    EXPECT_TRUE(log.Contains("utils PlayEffectWithName prefab is null prefab"));
    EXPECT_FALSE(Utils::PlayEffectWithName("", &attach->transform()));
    EXPECT_TRUE(log.Contains("utils PlayEffectWithName effectName is empty string:"));
    EXPECT_FALSE(Utils::PlayEffectWithName("Prefabs/Effects/FX_None", Vector3{0, 0, 0}, Quat::Identity()));
    EXPECT_TRUE(log.Contains("utils PlayEffectWithName prefab is null prefab string:Prefabs/Effects/FX_None"));
}

TEST_F(UtilsObjectsTest, SpritesFromAnAtlasFile) {
    const unsigned char pixels[8 * 4 * 4] = {};
    // Written directly because Write would add .json to the name. The image is 8 x 4 pixels of 4
    // bytes, so a row takes 32 bytes.
    ASSERT_TRUE(stbi_write_png((dir / "Resources/Icons.png").c_str(), 8, 4, 4, pixels, 8 * 4));
    // Two 4 x 4 sprites side by side: head_2 starts at x 4 and fills the right half of the image.
    Write("Icons", R"({"image": "Icons.png", "sprites": {"head_1": [0, 0, 4, 4], "head_2": [4, 0, 4, 4]}})");
    auto* image = GameObject::Create("icon")->AddComponent<Image>();
    EXPECT_TRUE(Utils::LoadSpriteFromAltas("Icons", "head_2", image));
    ASSERT_TRUE(image->sprite());
    EXPECT_EQ(image->sprite()->name, "head_2");

    // A failed lookup must leave the image as it was, so head_2 from the load above is still
    // expected.
    EXPECT_FALSE(Utils::LoadSpriteFromAltas("NoAtlas", "head_1", image));
    EXPECT_TRUE(log.Contains("sprite atlas not found: NoAtlas"));
    EXPECT_EQ(image->sprite()->name, "head_2") << "unchanged";
}

TEST_F(UtilsObjectsTest, ScreenAndCanvasConversions) {
    // The screen size is shared state; it is read first because the test changes it several times,
    // and put back on the last line.
    const int w = Screen::width(), h = Screen::height();
    Screen::SetSize(540, 960);
    EXPECT_FLOAT_EQ(Utils::GetAspect(), 1.0f);
    Screen::SetSize(1080, 2340);
    // 540 / 960 = 0.5625 is the reference shape, which gives 1. Here 1080 / 2340 is about 0.4615,
    // so the result is about 1.219: a taller screen gives more than 1.
    EXPECT_FLOAT_EQ(Utils::GetAspect(), 0.5625f / (1080.0f / 2340.0f));
    // The pixel positions below depend on this size, whose middle is (270, 480).
    Screen::SetSize(540, 960);

    GameObject* canvasGo = GameObject::Create("Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<RectTransform>();  // placed over the screen as the root canvas
    Step();
    EXPECT_EQ(Utils::World2Canvas(canvas, {0, 0, 0}), Vector3(0, 0, 0)) << "no camera: zero";

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->setTag("MainCamera");
    camGo->AddComponent<Camera>();
    // Unrotated at z -10, the camera looks along +z, so the world origin lies straight ahead and
    // must land in the middle of the screen.
    camGo->transform().setPosition({0, 0, -10});
    Step();
    const float scale = canvas->scaleFactor();
    // The expected values below divide by the scale.
    ASSERT_GT(scale, 0);
    // The screen's middle is the canvas's origin; screen pixels are canvas units over the scale.
    ExpectVec(Utils::RealCanvas(canvas, {270, 480, 0}), {0, 0, 0}, "screen middle");
    // 108 pixels right and 54 down from the middle. With a scale of 2 that would be (54, -27); y
    // keeps its sign, so lower on the screen is lower on the canvas.
    ExpectVec(Utils::RealCanvas(canvas, {270 + 108, 480 - 54, 0}), {108 / scale, -54 / scale, 0}, "offset");
    ExpectVec(Utils::World2Canvas(canvas, {0, 0, 0}), {0, 0, 0}, "straight ahead of the camera");
    const Vector3 screen = Camera::main()->WorldToScreenPoint({1, 2, 0});
    // Ties the two conversions together: world to canvas must equal the camera's screen point
    // passed through RealCanvas.
    ExpectVec(Utils::World2Canvas(canvas, {1, 2, 0}), Utils::RealCanvas(canvas, screen), "through the camera's projection");
    EXPECT_GT(Utils::World2Canvas(canvas, {1, 2, 0}).y, 0) << "up in the world is up on the canvas";
    // A null canvas gives zero, as a missing camera does above.
    EXPECT_EQ(Utils::RealCanvas(nullptr, {1, 1, 0}), Vector3(0, 0, 0));
    Screen::SetSize(w, h);
}
