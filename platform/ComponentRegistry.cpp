// The registry of component types.
#include "platform/ComponentRegistry.h"

#include <algorithm>

namespace engine {

namespace {
// Keeps the table of component types in one vector for the whole process and reads colours from
// JSON. Add writes the table, while Find and All hand out direct views of it, so callers see later
// registrations. The table is a local static, built on first use, so registering during static
// initialisation works.
std::vector<ComponentType>& Types() {
    static std::vector<ComponentType> types;
    return types;
}
}  // namespace

// A name already present is overwritten in its slot, so names stay unique and the order of first
// registration holds.
void ComponentRegistry::Add(ComponentType t) {
    auto& all = Types();
    auto it = std::find_if(all.begin(), all.end(), [&](const ComponentType& x) { return x.name == t.name; });
    if (it != all.end())
        *it = std::move(t);
    else
        all.push_back(std::move(t));
}

// The pointer aims into the vector: an Add that appends may reallocate and leave it dangling.
const ComponentType* ComponentRegistry::Find(std::string_view name) {
    for (const auto& t : Types())
        if (t.name == name) return &t;
    return nullptr;
}

const std::vector<ComponentType>& ComponentRegistry::All() { return Types(); }

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& c, LoadContext&, std::string& err) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Checking length and digits first means stoul cannot throw: a sign, space or "0x" is
        // refused, and eight digits fit 32 bits.
        if ((s.size() != 6 && s.size() != 8) || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            err = "expected a colour \"RRGGBB\" or \"RRGGBBAA\"";
            return false;
        }
        const unsigned long v = std::stoul(s, nullptr, 16);
        if (s.size() == 6) {
            // "FF8000" gives red 255/255 = 1, green 128/255 = about 0.502, blue 0 and alpha 1.
            c = Color(((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f);
        } else {
            c = Color(((v >> 24) & 255) / 255.0f, ((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f);
        }
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // With three channels the fourth slot keeps its 1, so the colour is opaque.
        float f[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) {
                err = "expected colour channels as numbers";
                return false;
            }
            f[i] = j[i].get<float>();
        }
        c = Color(f[0], f[1], f[2], f[3]);
        return true;
    }
    err = "expected a colour";
    return false;
}

}  // namespace engine
