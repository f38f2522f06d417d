// Test fixture for the interface: a 540 x 960 screen (0.75 pixels per canvas unit), touches, a root canvas.
#pragma once

#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineTest.h"

namespace fmtest {

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(540, 960);  // 0.75 of the 720 x 1280 reference
        engine::Input::Reset();
        engine::ui::ResetEvents();
        engine::Input::Install();
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        engine::Input::Reset();
        EngineTest::TearDown();
    }
    /// An interface element under `parent` with its anchors, anchored position, size and pivot.
    engine::RectTransform* Element(const char* name, engine::GameObject* parent, engine::Vector2 aMin, engine::Vector2 aMax, engine::Vector2 pos,
                                   engine::Vector2 size, engine::Vector2 pivot = {0.5f, 0.5f}) {
        engine::GameObject* go = engine::GameObject::Create(name, &parent->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = aMin;
        rt->anchorMax = aMax;
        rt->pivot = pivot;
        rt->sizeDelta = size;
        rt->setAnchoredPosition(pos);
        return rt;
    }
    /// Middle of an element on the screen, pixels.
    static engine::Vector2 Centre(engine::RectTransform* rt) {
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        return engine::Vector2((c[0] + c[2]) * 0.5f);
    }
    /// One world corner: 0 bottom left, 1 top left, 2 top right, 3 bottom right.
    static engine::Vector3 WorldCorner(engine::RectTransform* rt, int i) {
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        return c[i];
    }
    engine::GameObject* canvas = nullptr;
};

}  // namespace fmtest
