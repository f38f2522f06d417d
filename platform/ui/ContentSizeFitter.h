// Content-size fitters: an element sized to what its layout group or text wants.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"

namespace engine {

/// Sets the width and/or height of the element to its preferred size: a layout group's children
/// with padding and spacing, or a text's unwrapped size. Runs in the layout pass before the
/// layout groups place anything, deepest fitters first, so nested fitted lists add up.
class ContentSizeFitter : public Component {
    ENGINE_COMPONENT(ContentSizeFitter)
public:
    enum class Fit { Unconstrained = 0, PreferredSize = 2 };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;

    static void Fields(FieldList<ContentSizeFitter>& f) {
        f.Add("horizontalFit", &ContentSizeFitter::horizontalFit, "0 leave the width, 2 preferred width")
            .Add("verticalFit", &ContentSizeFitter::verticalFit, "0 leave the height, 2 preferred height");
    }

    /// Sizes the element now.
    void Fit();
    /// Every enabled fitter, deepest first (the layout pass).
    static void FitAll();
    ~ContentSizeFitter() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
