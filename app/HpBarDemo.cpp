// Health bar test scene.
#include "app/HpBarDemo.h"

#include "foundation/HpManager.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/World.h"

#include <algorithm>
#include <cmath>

// Drives the scene's health bars through endless rounds of hits and refills. Start collects the
// managers and fills their bars, then hands over to Hits, which keeps its own hit point count in
// mBars and reports each reduced value to the manager.
void HpBarDemo::Start() {
    std::vector<tolvane::HpManager*> found;
    for (const auto& o : engine::World::Objects())
        if (!o->IsTemplate())
            if (auto* m = o->GetComponent<tolvane::HpManager>()) found.push_back(m);
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->gameObject()->name() < b->gameObject()->name(); });
    for (size_t i = 0; i < found.size(); ++i) {
        Bar bar;
        bar.manager = found[i];
        // With three bars, maxHp {200, 0} gives 200, 100 and 100.
        bar.max = i < maxHp.size() && maxHp[i] > 0 ? maxHp[i] : 100.0f;
        Fill(bar);
        mBars.push_back(bar);
    }
    StartRoutine(Hits());
}

void HpBarDemo::Fill(Bar& bar) {
    tolvane::HpManager* m = bar.manager.Get();
    if (!m) return;
    m->Init(bar.max);
    m->gameObject()->SetActive(true);  // Init hides the bar; this scene shows it
    bar.hp = static_cast<std::int32_t>(bar.max);
}

engine::Routine HpBarDemo::Hits() {
    while (true) {
        co_await engine::WaitForSeconds(hitEvery);
        for (Bar& bar : mBars) {
            tolvane::HpManager* m = bar.manager.Get();
            if (!m) continue;
            // An empty bar stays empty for one interval, then is refilled instead of hit.
            if (bar.hp <= 0) {
                Fill(bar);
                continue;
            }
            // The loss is rounded up: with max 100 a draw of 0.125 takes 13, so 100 becomes 87.
            bar.hp -= static_cast<std::int32_t>(std::ceil(bar.max * engine::Random::Range(0.08f, 0.25f)));
            m->OnModifyHp(bar.hp);
        }
    }
}
