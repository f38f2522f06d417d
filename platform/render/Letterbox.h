// Where the game's picture sits in a window of another shape: the largest rectangle of the game's
// aspect (9:16), centred, with bars on the rest.
#pragma once

#include "platform/Math.h"

namespace engine {

struct PictureRect {
    int x = 0, y = 0;           ///< lower-left corner in window pixels (GL convention: y up)
    int width = 0, height = 0;  ///< size in pixels
    bool operator==(const PictureRect&) const = default;
};

class Letterbox {
public:
    /// The game's picture shape, width:height.
    static constexpr int kAspectWidth = 9;
    static constexpr int kAspectHeight = 16;
    /// The largest aspect-true rectangle centred in a surface of w x h pixels.
    static PictureRect Fit(int w, int h, int aspectWidth = kAspectWidth, int aspectHeight = kAspectHeight);
    /// A window point (pixels, y up) as a point of the picture (pixels, y up); points on a bar land
    /// outside [0, width) x [0, height).
    static Vector2 ToPicture(const PictureRect& picture, Vector2 windowPoint);
};

}  // namespace engine
