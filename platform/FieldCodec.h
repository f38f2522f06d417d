// Reading designer-set field values from JSON, one codec per C++ type.
#pragma once

#include "platform/Math.h"
#include "platform/Object.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// Turns JSON values into typed C++ fields, with the FieldCodec specialization picked at compile
// time from the field's type. Read returns false with err filled in when the JSON has the wrong
// shape. Plain values are written at once, but a reference only queues its path and a setter in
// the LoadContext, because the object it names may not be built yet; running the pending list
// later completes it. Remap is a separate pass that puts references through a RefRemap. The list
// codec forwards each element to the codec of the element type.
class GameObject;
class RefRemap;

/// What a loader knows while it builds one file's objects: the file, and deferred reference fixes.
class LoadContext {
public:
    explicit LoadContext(std::string file) : mFile(std::move(file)) {}
    const std::string& file() const { return mFile; }
    /// A reference written as a path: "Child/Grandchild" inside the tree being built, "/" for its
    /// root, or "res:Prefabs/..." for a template loaded by resource path. Resolved after the tree.
    void DeferRef(std::string path, std::function<void(GameObject*)> set) { mRefs.push_back({std::move(path), std::move(set)}); }
    struct Pending {
        std::string path;
        // Receives the object found for the path and writes it into the field. A null argument is
        // allowed and leaves the reference null.
        std::function<void(GameObject*)> set;
    };
    std::vector<Pending>& pending() { return mRefs; }

private:
    std::string mFile;
    std::vector<Pending> mRefs;
};

// Left undefined, so a field whose type has no specialization fails to compile. The second
// parameter is there for enable_if, which lets the arithmetic and enum versions be selected by a
// trait.
template <class M, class = void>
struct FieldCodec;

namespace detail {
template <class M>
bool ReadNumber(const nlohmann::json& j, M& out, std::string& err) {
    if (j.is_boolean() && std::is_same_v<M, bool>) {
        out = j.get<bool>();
        return true;
    }
    if (!j.is_number()) {
        err = "expected a number";
        return false;
    }
    // A number written with a decimal point is stored as floating point by the JSON library, so an
    // integer field refuses 2.0 as well as 2.5, while a float field takes both 2 and 2.0.
    if constexpr (std::is_integral_v<M>) {
        if (!j.is_number_integer()) {
            err = "expected a whole number";
            return false;
        }
    }
    out = j.get<M>();
    return true;
}
// Fills n consecutive floats starting at out; the vector codecs pass the address of x and rely on
// the components lying side by side. The count must match exactly, so [1, 2] is refused for a
// vec3. A bad element stops the loop after earlier ones were written, so use out only when this
// returns true.
inline bool ReadFloats(const nlohmann::json& j, float* out, int n, std::string& err) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        err = "expected an array of " + std::to_string(n) + " numbers";
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) {
            err = "expected numbers";
            return false;
        }
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return true;
}
}  // namespace detail

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_arithmetic_v<M>>> {
    static constexpr bool kIsReference = false;
    static const char* TypeName() {
        // The label follows size and not signedness: a uint64_t is reported as "int64", a 16-bit
        // integer as "int32" and a double as "float".
        if constexpr (std::is_same_v<M, bool>) return "bool";
        else if constexpr (std::is_floating_point_v<M>) return "float";
        else if constexpr (sizeof(M) == 8) return "int64";
        else return "int32";
    }
    static bool Read(const nlohmann::json& j, M& out, LoadContext&, std::string& err) {
        // Booleans and numbers do not mix: 0 or 1 is refused for a bool field, and true is refused
        // for a number field.
        if constexpr (std::is_same_v<M, bool>) {
            if (!j.is_boolean()) {
                err = "expected true or false";
                return false;
            }
            out = j.get<bool>();
            return true;
        } else {
            return detail::ReadNumber(j, out, err);
        }
    }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_enum_v<M>>> {
    static constexpr bool kIsReference = false;
    static const char* TypeName() { return "enum"; }
    static bool Read(const nlohmann::json& j, M& out, LoadContext&, std::string& err) {
        // Enumerators are stored by number, not by name, so renumbering an enumeration changes the
        // meaning of existing data.
        if (!j.is_number_integer()) {
            err = "expected the enumeration's number";
            return false;
        }
        out = static_cast<M>(j.get<int>());
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr bool kIsReference = false;
    static const char* TypeName() { return "string"; }
    static bool Read(const nlohmann::json& j, std::string& out, LoadContext&, std::string& err) {
        if (!j.is_string()) {
            err = "expected a string";
            return false;
        }
        out = j.get<std::string>();
        return true;
    }
};

template <>
struct FieldCodec<Vector2> {
    static constexpr bool kIsReference = false;
    static const char* TypeName() { return "vec2"; }
    static bool Read(const nlohmann::json& j, Vector2& v, LoadContext&, std::string& err) { return detail::ReadFloats(j, &v.x, 2, err); }
};
template <>
struct FieldCodec<Vector3> {
    static constexpr bool kIsReference = false;
    static const char* TypeName() { return "vec3"; }
    static bool Read(const nlohmann::json& j, Vector3& v, LoadContext&, std::string& err) { return detail::ReadFloats(j, &v.x, 3, err); }
};
template <>
struct FieldCodec<Vector4> {
    static constexpr bool kIsReference = false;
    static const char* TypeName() { return "vec4"; }
    static bool Read(const nlohmann::json& j, Vector4& v, LoadContext&, std::string& err) { return detail::ReadFloats(j, &v.x, 4, err); }
};
/// A colour is [r, g, b] or [r, g, b, a] (0..1) or a hex text "RRGGBB" / "RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static constexpr bool kIsReference = false;
    static const char* TypeName() { return "color"; }
    static bool Read(const nlohmann::json& j, Color& c, LoadContext&, std::string& err);
};
/// A rotation is Euler degrees [x, y, z].
template <>
struct FieldCodec<Quaternion> {
    static constexpr bool kIsReference = false;
    static const char* TypeName() { return "rotation"; }
    static bool Read(const nlohmann::json& j, Quaternion& q, LoadContext& ctx, std::string& err) {
        // Reads into a temporary first, so q keeps its old value when the array is malformed.
        Vector3 e;
        if (!FieldCodec<Vector3>::Read(j, e, ctx, err)) return false;
        q = Quat::Euler(e);
        return true;
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    // Taken from the element, so a list of references counts as a reference field too.
    static constexpr bool kIsReference = FieldCodec<E>::kIsReference;
    // Returns a std::string because the label is put together at run time; the other codecs return
    // a const char*, so generic callers must cope with both.
    static std::string TypeName() { return std::string("list of ") + FieldCodec<E>::TypeName(); }
    static bool Read(const nlohmann::json& j, std::vector<E>& out, LoadContext& ctx, std::string& err) {
        if (!j.is_array()) {
            err = "expected a list";
            return false;
        }
        // Clearing before the resize makes every element start fresh, so no old value survives. If
        // an element fails to read, the list keeps its full length and the elements after the bad
        // one stay at their defaults.
        out.clear();
        out.resize(j.size());
        if constexpr (kIsReference) {
            // Deferred fixes write into the vector later: size it now and read in place.
            for (size_t i = 0; i < j.size(); ++i)
                if (!FieldCodec<E>::ReadAt(j[i], out, i, ctx, err)) return false;
        } else {
            for (size_t i = 0; i < j.size(); ++i)
                if (!FieldCodec<E>::Read(j[i], out[i], ctx, err)) return false;
        }
        return true;
    }
    // Plain value codecs have no Remap. As a template member this body is compiled only when used,
    // so callers must check kIsReference before naming it.
    static void Remap(std::vector<E>& v, const RefRemap& map) {
        for (auto& e : v) FieldCodec<E>::Remap(e, map);
    }
};

/// Reference fields: a path (see LoadContext::DeferRef) or null.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr bool kIsReference = true;
    static const char* TypeName() { return "reference"; }
    static bool Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx, std::string& err) {
        // Cleared first, so the field is null while its path waits and after a JSON null or a
        // wrong type.
        out = nullptr;
        if (j.is_null()) return true;
        if (!j.is_string()) {
            err = "expected a path to an object";
            return false;
        }
        // The setter keeps the raw address of the field, so the object holding it must stay alive
        // and unmoved until the pending references have been resolved.
        Ref<T>* slot = &out;
        ctx.DeferRef(j.get<std::string>(), [slot](GameObject* go) { *slot = Resolve(go); });
        return true;
    }
    static bool ReadAt(const nlohmann::json& j, std::vector<Ref<T>>& v, size_t i, LoadContext& ctx, std::string& err) {
        v[i] = nullptr;
        if (j.is_null()) return true;
        if (!j.is_string()) {
            err = "expected a path to an object";
            return false;
        }
        // Keeps the list and an index instead of an element's address, so the write still lands if
        // the storage is reallocated. The vector object itself must stay in place and still hold
        // more than i elements.
        std::vector<Ref<T>>* vec = &v;
        ctx.DeferRef(j.get<std::string>(), [vec, i](GameObject* go) { (*vec)[i] = Resolve(go); });
        return true;
    }
    static T* Resolve(GameObject* go);
    static void Remap(Ref<T>& r, const RefRemap& map);
};

}  // namespace engine

#include "platform/Component.h"

namespace engine {
// Defined below the late include because calling GetComponent needs the full GameObject, not just
// its forward declaration. The result is null when no object was found or when it has no component
// of type T.
template <class T>
T* FieldCodec<Ref<T>>::Resolve(GameObject* go) {
    if (!go) return nullptr;
    // A reference to GameObject or to its base Object takes the object itself; other types take
    // the first component that casts to T.
    if constexpr (std::is_same_v<T, GameObject>) return go;
    else if constexpr (std::is_same_v<T, Object>) return go;
    else return go->GetComponent<T>();
}
template <class T>
void FieldCodec<Ref<T>>::Remap(Ref<T>& r, const RefRemap& map) {
    map.Apply(r);
}
}  // namespace engine
