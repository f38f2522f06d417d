/*
 * One touch at a time becomes a drag here: Update polls InputHelper each frame, StartDragging and
 * StopDragging bracket the gesture, and mLastDragPos carries the latest position to the end
 * callback, while the callbacks and the switch are static and so shared by every instance.
 */
#include "battle/DragDropController.h"

#include "battle/InputHelper.h"

void DragDropController::SetEvent(Callback start, Callback dragging, Callback delta, Callback end, bool activate) {
    OnDragStart = std::move(start);
    OnDragging = std::move(dragging);
    OnDeltaDragging = std::move(delta);
    OnDragEnd = std::move(end);
    IsActivated = activate;
}

void DragDropController::ClearAll() {
    OnDragStart = nullptr;
    OnDragging = nullptr;
    OnDeltaDragging = nullptr;
    OnDragEnd = nullptr;
}

void DragDropController::StartDragging(const engine::Vector3& pos) {
    mDragging = true;
    // A tap that never moves drops where it went down, never at an earlier gesture's end.
    mLastDragPos = pos;
    if (OnDragStart) OnDragStart(pos);
}

void DragDropController::StopDragging() {
    // Cleared before the callback, so code that asks dragging() from inside it already sees the
    // gesture as over.
    mDragging = false;
    if (OnDragEnd) OnDragEnd(mLastDragPos);
}

void DragDropController::Update() {
    if (!IsActivated) return;
    if (!mDragging) {
        if (InputHelper::IsPressed()) StartDragging(InputHelper::TouchPos());
        return;
    }
    if (!InputHelper::IsPress()) {
        StopDragging();
        return;
    }
    const engine::Vector3 pos = InputHelper::TouchPos();
    if (OnDragging) OnDragging(pos);
    if (OnDeltaDragging) OnDeltaDragging(InputHelper::TouchDeltaPos());
    mLastDragPos = pos;
}

// Drops a running gesture without calling OnDragEnd.
void DragDropController::OnDisable() { mDragging = false; }
