// Callbacks of interface elements (a button's onClick) and the pointer events the event step sends.
#pragma once

#include "platform/Math.h"

#include <functional>
#include <vector>

namespace engine {

class GameObject;

/// A list of callbacks. Copies start empty: a copied button does not call the original's listeners.
class UiEvent {
public:
    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    /// Adds a callback; the id removes it again.
    int AddListener(std::function<void()> fn) {
        mListeners.push_back({++mNextId, std::move(fn)});
        return mNextId;
    }
    void RemoveListener(int id) { std::erase_if(mListeners, [id](const auto& l) { return l.first == id; }); }
    void RemoveAllListeners() { mListeners.clear(); }
    int listenerCount() const { return static_cast<int>(mListeners.size()); }
    /// Calls every listener in the order added; listeners may add or remove listeners meanwhile.
    void Invoke() {
        const auto copy = mListeners;
        for (const auto& l : copy) l.second();
    }

private:
    std::vector<std::pair<int, std::function<void()>>> mListeners;
    int mNextId = 0;
};

/// A list of callbacks that take a value (a slider's new value, a toggle's new state). Copies start empty.
template <class T>
class UiValueEvent {
public:
    UiValueEvent() = default;
    UiValueEvent(const UiValueEvent&) {}
    UiValueEvent& operator=(const UiValueEvent&) { return *this; }

    /// Adds a callback; the id removes it again.
    int AddListener(std::function<void(T)> fn) {
        mListeners.push_back({++mNextId, std::move(fn)});
        return mNextId;
    }
    void RemoveListener(int id) { std::erase_if(mListeners, [id](const auto& l) { return l.first == id; }); }
    void RemoveAllListeners() { mListeners.clear(); }
    int listenerCount() const { return static_cast<int>(mListeners.size()); }
    /// Calls every listener in the order added.
    void Invoke(T value) {
        const auto copy = mListeners;
        for (const auto& l : copy) l.second(value);
    }

private:
    std::vector<std::pair<int, std::function<void(T)>>> mListeners;
    int mNextId = 0;
};

struct PointerEventData {
    int fingerId = 0;
    /// Screen pixels.
    Vector2 position{0, 0};
    Vector2 delta{0, 0};
    Vector2 pressPosition{0, 0};
    /// Topmost object under the pointer when the event was made (nullptr: none).
    GameObject* hovered = nullptr;
};

/// Implemented by components that want pointer events from the interface's event step. Down goes
/// to the first handler from the topmost element under the touch up through its parents; Click when
/// the touch is lifted over that same handler without a drag; drags once it moved beyond a few pixels.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    /// Return true to receive OnBeginDrag, OnDrag and OnEndDrag for touches that start on it.
    virtual bool WantsDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace engine
