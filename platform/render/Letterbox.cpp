// Fitting the picture and mapping pointer positions into it.
#include "platform/render/Letterbox.h"

#include <algorithm>

namespace engine {

PictureRect Letterbox::Fit(int w, int h, int aspectWidth, int aspectHeight) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    PictureRect r;
    // Compare w/h with aw/ah in integers, so an exact 9:16 window is never off by a pixel.
    if (static_cast<long long>(w) * aspectHeight > static_cast<long long>(h) * aspectWidth) {
        r.height = h;
        r.width = std::max(1, static_cast<int>(static_cast<long long>(h) * aspectWidth / aspectHeight));
    } else {
        r.width = w;
        r.height = std::max(1, static_cast<int>(static_cast<long long>(w) * aspectHeight / aspectWidth));
    }
    r.x = (w - r.width) / 2;
    r.y = (h - r.height) / 2;
    return r;
}

Vector2 Letterbox::ToPicture(const PictureRect& picture, Vector2 windowPoint) {
    return {windowPoint.x - static_cast<float>(picture.x), windowPoint.y - static_cast<float>(picture.y)};
}

}  // namespace engine
