// The one-finger drag source of the battle scene: turns the frame's touches into start, move and end calls.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"

#include <functional>

/// Each frame: a touch going down starts a drag (start callback with its position); while a touch
/// stays down the drag reports the position and the frame's movement; when no touch is down any
/// more the end callback gets the last position reported while dragging (not the release point).
/// The frame that starts a drag reports no dragging position.
class DragDropController : public engine::Behaviour {
    ENGINE_COMPONENT(DragDropController)
public:
    using Callback = std::function<void(const engine::Vector3&)>;

    /// Switches all gesture processing on or off (on at program start). Static by design: one switch
    /// for every drag source.
    static inline bool IsActivated = true;
    Callback OnDragStart;
    Callback OnDragging;
    /// Receives the frame's movement instead of a position.
    Callback OnDeltaDragging;
    Callback OnDragEnd;

    /// Replaces all four callbacks and switches processing on or off.
    void SetEvent(Callback start, Callback dragging, Callback delta, Callback end, bool activate = true);
    /// Empties the four callbacks.
    void ClearAll();

    /// No designer fields: a copy starts afresh.
    static void Fields(engine::FieldList<DragDropController>&) {}

    void StartDragging(const engine::Vector3& pos);
    void StopDragging();
    bool dragging() const { return mDragging; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    bool mDragging = false;
    engine::Vector3 mLastDragPos{0, 0, 0};
};
