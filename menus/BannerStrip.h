// Keeps a bottom row of the interface above the banner advertisement, or lets it use the strip when none shows.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"

/// On a rectangle laid out above the banner strip at the screen's foot: while no banner is drawn
/// (no ad network, no fill, forced ads off) the rectangle moves down by `strip` canvas units, so the
/// screen has no empty band; it goes back up as soon as a banner shows. The move is a step by the
/// strip's height from wherever the rectangle stands, so rows that slide (the camp, the bottom bar)
/// keep sliding by their own steps.
class BannerStrip : public engine::Behaviour {
    ENGINE_COMPONENT(BannerStrip)
public:
    /// Height of the banner strip, canvas units.
    float strip = 100;

    static void Fields(engine::FieldList<BannerStrip>& f) { f.Add("strip", &BannerStrip::strip, "height of the banner strip the rectangle is laid out above, canvas units"); }

    BannerStrip() = default;
    BannerStrip(const BannerStrip& o) : Behaviour(o), strip(o.strip) {}

    /// A banner advertisement is drawn at the screen's foot now.
    static bool BannerShown();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Place();
    bool mAbove = true;  // laid out above the strip
};
