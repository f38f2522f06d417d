/*
 * Runs cloned icons through three stages: Play builds them invisible with random starts, drops and
 * speeds, then OnInitAnimation fades them in together and lets each one drop and fly at its own
 * pace. isInit marks the fade and IsUpdate the movement. When the last icon lands,
 * CheckUpdateComplete runs Complete and OnReset clears it, so Complete has to be set again for
 * each flight.
 */
#include "menus/FlyIconAnim.h"

#include "platform/Random.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;

// The clones are children of this transform, so both markers are converted into its local space; a
// missing marker gives the origin.
engine::Vector3 FlyIconAnim::LocalOf(engine::GameObject* go) const {
    if (!go) return Vector3(0);
    return transform().InverseTransformPoint(go->transform().position());
}

void FlyIconAnim::Place(FlyIconData& d, const Vector3& p) {
    if (engine::RectTransform* rt = d.dataRT.Get()) rt->setAnchoredPosition({p.x, p.y});
    else if (engine::GameObject* g = d.data.Get()) g->transform().setLocalPosition(p);
}

void FlyIconAnim::Play() {
    DataList.clear();
    engine::Image* tpl = ImgClone.Get();
    const int n = static_cast<int>(std::ceil(Count));
    for (int i = 0; tpl && i < n; ++i) {
        FlyIconData d;
        engine::GameObject* go = engine::GameObject::Instantiate(tpl->gameObject(), &transform());
        d.data = go;
        d.dataRT = go->GetComponent<engine::RectTransform>();
        d.mImage = go->GetComponent<engine::Image>();
        d.endPos = LocalOf(posEnd.Get());
        if (engine::Image* img = d.mImage.Get()) img->color = engine::Color(0, 0, 0, 0);
        // These are durations in seconds before the ratios, so a larger value is slower: speedUp
        // 1.5 with speedUpRatio 1.2 makes a flight of 1.8 seconds.
        d.speedDown = engine::Random::Range(0.1f, 1.0f);
        d.speedUp = engine::Random::Range(1.0f, 2.0f);
        const float rx = engine::Random::Range(-1.0f, 1.0f), ry = engine::Random::Range(-1.0f, 1.0f);
        d.startPos = LocalOf(posStart.Get()) + Vector3(rx * offsetX, ry * offsetY, 0);
        const int dx = engine::Random::Range(-1, 1), dy = engine::Random::Range(-1, 1);
        d.downPos = d.startPos + Vector3(static_cast<float>(dx) * downPosX, static_cast<float>(dy) * downPosY, 0);
        Place(d, d.startPos);
        go->SetActive(true);
        DataList.push_back(d);
    }
    isInit = true;
}

void FlyIconAnim::Update() { OnInitAnimation(engine::Time::deltaTime()); }

void FlyIconAnim::OnInitAnimation(float time) {
    if (isInit) {
        // curTime runs from 0 to 1 whatever the speed; with alphaSpeed 3 the fade takes a third of
        // a second.
        curTime += time * alphaSpeed;
        const float a = std::clamp(curTime, 0.0f, 1.0f);
        for (auto& d : DataList)
            if (engine::Image* img = d.mImage.Get()) img->color = engine::Color(a, a, a, a);
        if (curTime >= 1) {
            isInit = false;
            if (!DataList.empty()) IsUpdate = true;
            // A flight with no icons is over as soon as it has begun.
            else CheckUpdateComplete(0);
        }
    }
    if (!IsUpdate) return;
    for (auto& d : DataList) {
        if (!d.flyDownComplete) {
            d.flyTime += time / (d.speedDown * speedDownRatio);
            Place(d, d.startPos + (d.downPos - d.startPos) * std::min(d.flyTime, 1.0f));
            if (d.flyTime > 1) {
                d.flyDownComplete = true;
                d.flyTime = 0;
            }
        } else if (!d.flyUpComplete) {
            d.flyTime += time / (d.speedUp * speedUpRatio);
            Place(d, d.downPos + (d.endPos - d.downPos) * std::min(d.flyTime, 1.0f));
            if (d.flyTime > 1) {
                d.flyUpComplete = true;
                d.flyTime = 0;
                if (engine::GameObject* g = d.data.Get()) g->transform().setLocalScale(Vector3(0));
                CheckUpdateComplete(static_cast<int>(DataList.size()));
                // Complete may have called Play and rebuilt DataList, so the loop must not go on
                // to another element once the flight has ended.
                if (!IsUpdate) return;
            }
        }
    }
}

void FlyIconAnim::CheckUpdateComplete(int) {
    for (const auto& d : DataList)
        if (!d.flyUpComplete) return;
    IsUpdate = false;
    // Moved out and cleared before the call, so the callback cannot run twice. OnReset comes after
    // it and wipes whatever the callback assigned to Complete or started with Play.
    auto done = std::move(Complete);
    Complete = nullptr;
    if (done) done();
    OnReset();
}

void FlyIconAnim::OnReset() {
    IsUpdate = isInit = isArrived = false;
    for (auto& d : DataList)
        if (engine::GameObject* g = d.data.Get()) g->SetActive(false);
    curTime = 0;
    ItemCall = nullptr;
    Complete = nullptr;
}
