// Building each frame's touches from pointer events, and the scripted timeline.
#include "platform/input/Input.h"

#include "platform/input/BackKey.h"
#include "platform/input/Gamepad.h"

#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <map>

namespace engine {

namespace {
// Pointer events and key presses are queued as they arrive and turned, once per frame, into a
// stable list of touches that the query methods read. FeedPointer and FeedKeyDown only append to
// the pending queues; BeginFrame takes those queues, adds the next frame of the scripted timeline
// and applies everything to sTouches and sKeysDown. Install hooks this into the engine's input
// phase, so queries made before that step still see the previous frame. Scripted steps pass
// through the same path as real events.
int gHook = 0;
// Device finger to the small id handed out for it; an entry lasts until FingerIdFor is called with
// release.
std::map<int64_t, int> gDeviceFingers;
}  // namespace

Touch Input::GetTouch(int index) {
    // An index out of range yields a Canceled touch, so a caller that reads too far sees a finger
    // that is gone, not a press.
    if (index < 0 || index >= touchCount()) {
        Touch t;
        t.phase = TouchPhase::Canceled;
        return t;
    }
    return sTouches[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(KeyCode key) { return std::find(sKeysDown.begin(), sKeysDown.end(), key) != sKeysDown.end(); }

static const Touch* FindFinger(int id) {
    for (const Touch& t : Input::touches())
        if (t.fingerId == id) return &t;
    return nullptr;
}

bool Input::GetMouseButton(int button) {
    // Button 0 is finger 0, while FingerIdFor hands out ids from 1, so its fingers don't register
    // here. Other buttons always read as up.
    const Touch* t = button == 0 ? FindFinger(0) : nullptr;
    return t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}
bool Input::GetMouseButtonDown(int button) {
    const Touch* t = button == 0 ? FindFinger(0) : nullptr;
    return t && t->phase == TouchPhase::Began;
}
bool Input::GetMouseButtonUp(int button) {
    const Touch* t = button == 0 ? FindFinger(0) : nullptr;
    return t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
}

void Input::FeedPointer(PointerEvent kind, int fingerId, Vector2 position) { sPending.push_back({kind, fingerId, position}); }
void Input::FeedKeyDown(KeyCode key) { sPendingKeys.push_back(key); }

// Gives a device finger the lowest free id from 1 and keeps it until release. With ids 1 and 2
// held, releasing 1 makes the next new finger 1 again, while the other stays 2.
int Input::FingerIdFor(int64_t deviceFinger, bool release) {
    auto it = gDeviceFingers.find(deviceFinger);
    int id;
    if (it != gDeviceFingers.end()) {
        id = it->second;
    } else {
        id = 1;
        auto taken = [&](int candidate) {
            for (const auto& entry : gDeviceFingers)
                if (entry.second == candidate) return true;
            return false;
        };
        while (taken(id)) ++id;
        gDeviceFingers[deviceFinger] = id;
    }
    if (release) gDeviceFingers.erase(deviceFinger);
    return id;
}

void Input::OnSceneChanged() {
    sReleaseBeforeScene = sLastRelease;
    // Presses queued for the old scene must not land in the new one; moves and releases stay, so a
    // finger already down can still end.
    std::erase_if(sPending, [](const Raw& e) { return e.kind == PointerEvent::Down; });
}

void Input::Install() {
    // The guard also keeps the scene listener from being added twice.
    if (gHook) return;
    SceneManager::AddSceneLoaded([](const Scene&) { OnSceneChanged(); });
    gHook = Engine::AddFrameHook(FramePhase::Input, [] {
        // The order matters: pad presses must be queued before BeginFrame takes the queue, and the
        // interface, back key and focus steps then work on the finished frame.
        Gamepad::Update();
        BeginFrame();
        ui::ProcessEvents();
        BackKey::Dispatch();
        FocusNavigator::Step();
    });
}

void Input::BeginFrame() {
    // Last frame's lifted fingers go; the rest hold still until an event says otherwise.
    std::erase_if(sTouches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    const float dt = Time::unscaledDeltaTime();
    for (Touch& t : sTouches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
        t.deltaTime = dt;
    }
    sKeysDown.clear();
    std::vector<Raw> events;
    // Swapping empties sPending first, so events put back below wait for the next frame and aren't
    // read again in this loop.
    events.swap(sPending);
    std::vector<KeyCode> keys;
    keys.swap(sPendingKeys);
    ScriptedInput::PopFrame(events, keys);
    sKeysDown = keys;
    sScrollDelta = sPendingScroll;
    sPendingScroll = 0;

    std::vector<int> settled;  // fingers that began or ended this frame: later events wait a frame
    for (const Raw& e : events) {
        // A press and release arriving together become Began in this frame and Ended in the next,
        // so a quick tap is never lost. Once a finger is settled, all its later events wait too,
        // which keeps their order.
        if (std::find(settled.begin(), settled.end(), e.finger) != settled.end()) {
            sPending.push_back(e);
            continue;
        }
        auto it = std::find_if(sTouches.begin(), sTouches.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
        switch (e.kind) {
            case PointerEvent::Down:
                // Only one press is swallowed, and no touch is made for it, so its later release
                // finds nothing and is ignored.
                if (const double since = Time::realtimeAsDouble() - sReleaseBeforeScene;
                    it == sTouches.end() && sReleaseBeforeScene >= 0 && since >= 0 && since < kDoubleClickSeconds) {
                    sReleaseBeforeScene = -1;  // the rest of a double click begun in the old scene
                    break;
                }
                if (it == sTouches.end()) {
                    Touch t;
                    t.fingerId = e.finger;
                    t.position = e.pos;
                    t.deltaTime = dt;
                    t.phase = TouchPhase::Began;
                    sTouches.push_back(t);
                    settled.push_back(e.finger);
                    sPointer = e.pos;
                    break;
                }
                [[fallthrough]];  // a second press without a release moves the finger
            case PointerEvent::Move:
                if (it != sTouches.end()) {
                    // Deltas add up over the frame: moves from x 10 to 14 and then to 20 give 4 +
                    // 6 = 10.
                    it->deltaPosition += e.pos - it->position;
                    it->position = e.pos;
                    if (it->deltaPosition != Vector2(0, 0)) it->phase = TouchPhase::Moved;
                }
                sPointer = e.pos;
                break;
            case PointerEvent::Up:
            case PointerEvent::Cancel:
                if (it == sTouches.end()) break;
                it->deltaPosition += e.pos - it->position;
                it->position = e.pos;
                it->phase = e.kind == PointerEvent::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                settled.push_back(e.finger);
                sLastRelease = Time::realtimeAsDouble();
                sPointer = e.pos;
                break;
        }
    }
}

void Input::Reset() {
    sTouches.clear();
    sPending.clear();
    sPendingKeys.clear();
    sKeysDown.clear();
    sScrollDelta = sPendingScroll = 0;
    sPointer = {0, 0};
    sLastRelease = sReleaseBeforeScene = -1;
    gDeviceFingers.clear();
    ScriptedInput::Clear();
}

std::vector<ScriptedInput::Step>& ScriptedInput::FrameAt(size_t index) {
    while (sFrames.size() <= index) sFrames.emplace_back();
    return sFrames[index];
}

static Vector2& LastPos(std::vector<std::pair<int, Vector2>>& list, int finger) {
    for (auto& [f, p] : list)
        if (f == finger) return p;
    list.push_back({finger, Vector2(0, 0)});
    return list.back().second;
}

void ScriptedInput::Press(Vector2 position, int fingerId) {
    // The key code is only a filler here; PopFrame ignores it when the step's first field is
    // false.
    FrameAt(sCursor).push_back({false, KeyCode::Escape, {Input::PointerEvent::Down, fingerId, position}});
    LastPos(sLastPos, fingerId) = position;
    ++sCursor;
}

// Spreads the move evenly, one step per frame: from x 0 to 100 in 4 frames gives 25, 50, 75, 100.
// A finger with no earlier position starts at (0, 0).
void ScriptedInput::Drag(Vector2 to, int frames, int fingerId) {
    frames = std::max(frames, 1);
    const Vector2 from = LastPos(sLastPos, fingerId);
    for (int i = 1; i <= frames; ++i) {
        const Vector2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
        FrameAt(sCursor).push_back({false, KeyCode::Escape, {Input::PointerEvent::Move, fingerId, p}});
        ++sCursor;
    }
    LastPos(sLastPos, fingerId) = to;
}

void ScriptedInput::Release(int fingerId) {
    FrameAt(sCursor).push_back({false, KeyCode::Escape, {Input::PointerEvent::Up, fingerId, LastPos(sLastPos, fingerId)}});
    ++sCursor;
}

void ScriptedInput::Cancel(int fingerId) {
    FrameAt(sCursor).push_back({false, KeyCode::Escape, {Input::PointerEvent::Cancel, fingerId, LastPos(sLastPos, fingerId)}});
    ++sCursor;
}

void ScriptedInput::Tap(Vector2 position, int fingerId) {
    Press(position, fingerId);
    Release(fingerId);
}

void ScriptedInput::Wait(int frames) {
    // FrameAt creates the empty frames, and each one uses up a BeginFrame.
    for (int i = 0; i < frames; ++i) FrameAt(sCursor++);
}

void ScriptedInput::Back() { Key(KeyCode::Escape); }

void ScriptedInput::Key(KeyCode key) {
    FrameAt(sCursor).push_back({true, key, {}});
    ++sCursor;
}

void ScriptedInput::Clear() {
    sFrames.clear();
    sCursor = 0;
    sLastPos.clear();
}

void ScriptedInput::PopFrame(std::vector<Input::Raw>& out, std::vector<KeyCode>& keys) {
    if (sFrames.empty()) return;
    for (const Step& s : sFrames.front()) {
        if (s.key) keys.push_back(s.code);
        else out.push_back(s.raw);
    }
    sFrames.pop_front();
    // Removing the front frame shifts the rest down by one, so the cursor follows and new steps
    // still go after those already queued.
    if (sCursor > 0) --sCursor;
}

}  // namespace engine
