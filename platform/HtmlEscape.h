// Text made safe to put inside HTML or SVG markup and its attribute values.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// `s` with & < > " ' written as character references. Header-only, so the local reporting
/// server (which links nothing of the engine) shares it.
inline std::string HtmlEscape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace engine
