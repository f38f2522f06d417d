// Panel clips: keyframed curves of interface and transform properties, with named events, played
// by the Animation component (pop-ins, banners, tab switches, a pressing hand).
//
// File (content/Resources/<path>.json, e.g. "UiAnim/Panels"): {"clips": [clip, ...]}, a clip:
//   {"name": "PanelPopIn", "length": 0.3, "loop": false,
//    "tracks": {"": {"scale": [[0, 0.9], [0.2, 1.1], [0.3, 1]], "alpha": [[0, 0], [0.1, 1]]},
//               "Body/Title": {"anchoredPosition.y": [[0, -40, 0, 0], [0.3, 0, 0, 0]]}},
//    "events": [{"t": 0.3, "name": "Shown"}]}
// A track is named by the path of an object below the animated one ("" is the object itself);
// each property holds a curve (see AnimationCurve). Properties: anchoredPosition.x/.y (or the
// local position of a plain object), position.x/.y/.z (local), scale (uniform), scale.x/.y/.z,
// rotation.z (degrees), alpha (the object's canvas group, else its graphic's colour), color.r/.g/
// .b/.a, fillAmount (an image), active (shown while the value is above 0.5).
// "length" defaults to the last key or event; "loop" to false.
#pragma once

#include "platform/Resources.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationCurve.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class PanelProperty {
    AnchoredX, AnchoredY, LocalX, LocalY, LocalZ, Scale, ScaleX, ScaleY, ScaleZ, RotationZ, Alpha, ColorR, ColorG, ColorB, ColorA, Fill, Active
};

class PanelClip {
public:
    struct Curve {
        std::string path;
        PanelProperty property;
        AnimationCurve curve;
    };
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<Curve> curves;
    /// Sorted by time.
    std::vector<AnimationEvent> events;

    /// Parses one clip; false with `error` naming the track and property at fault.
    static bool FromJson(const nlohmann::json& j, PanelClip& out, std::string& error);
};

/// A file of panel clips, loaded with Resources::Load<PanelClipLibrary>("UiAnim/Panels").
class PanelClipLibrary : public Asset {
public:
    std::vector<std::shared_ptr<const PanelClip>> clips;

    std::shared_ptr<const PanelClip> Find(const std::string& name) const;
    /// Reads content/Resources/<path>.json; nullptr (logged with file and clip) when absent or malformed.
    static std::shared_ptr<PanelClipLibrary> LoadAsset(const std::string& path);
    /// Parses a library text; nullptr with `error` set when malformed.
    static std::shared_ptr<PanelClipLibrary> Parse(const std::string& text, std::string& error);
};

}  // namespace engine
