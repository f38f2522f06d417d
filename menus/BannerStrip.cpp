// Keeps a bottom row of the interface above the banner advertisement, or lets it use the strip when none shows.
#include "menus/BannerStrip.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "services/AdManager.h"

bool BannerStrip::BannerShown() {
    const tolvane::AdManager* m = tolvane::AdManager::instance();
    return m && m->BannerShown();
}

void BannerStrip::Awake() { Place(); }

// A row switched on again (the camp opening) takes its place before it starts to slide.
void BannerStrip::OnEnable() { Place(); }

void BannerStrip::Update() { Place(); }

void BannerStrip::Place() {
    const bool above = BannerShown();
    if (above == mAbove) return;
    auto* rt = gameObject()->GetComponent<engine::RectTransform>();
    if (!rt) return;
    engine::Vector2 p = rt->anchoredPosition();
    p.y += above ? strip : -strip;
    rt->setAnchoredPosition(p);
    mAbove = above;
}
