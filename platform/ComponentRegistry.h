// Component types by name with their designer-set fields, so prefab and scene files can build them.
#pragma once

#include "platform/Component.h"
#include "platform/FieldCodec.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LoadContext;

/// One entry of a component's field table: a designer-set field (key in files, type name, doc line,
/// how to read it), or state a copy keeps that files do not set (no key, no reader). Each entry says
/// how Instantiate copies it, and reference fields how they are re-pointed into the copied tree.
struct FieldInfo {
    std::string key;
    std::string type;
    std::string doc;
    /// Reads the value from JSON; false with `error` set when it does not fit the type.
    std::function<bool(Component&, const nlohmann::json&, LoadContext&, std::string& error)> read;
    /// Copies the value from the original onto its copy (Instantiate).
    std::function<void(Component& copy, const Component& original)> copy;
    /// Set for reference fields only: moves a reference into a copied tree onto the copy.
    std::function<void(Component&, const RefRemap&)> remap;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    /// The type declares a field table: Instantiate copies exactly its entries (see Component::CloneComponent).
    bool hasFieldTable = false;
    const FieldInfo* Field(std::string_view key) const {
        for (const auto& f : fields)
            if (f.read && f.key == key) return &f;
        return nullptr;
    }
};

/// Builder handed to a component's `static void Fields(FieldList<T>&)`.
template <class T>
class FieldList {
public:
    explicit FieldList(std::vector<FieldInfo>& out) : mOut(out) {}

    /// How an entry is copied onto a copy; the default assigns the member.
    using CopyFn = std::function<void(T& copy, const T& original)>;

    /// Declares a field: `f.Add("speed", &Soldier::speed, "metres per second")`. A copy gets its value.
    template <class C, class M>
    FieldList& Add(const char* key, M C::*member, const char* doc, CopyFn copy = {}) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo info;
        info.key = key;
        info.type = FieldCodec<M>::TypeName();
        info.doc = doc;
        info.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
            return FieldCodec<M>::Read(j, static_cast<T&>(c).*member, ctx, err);
        };
        info.copy = CopyOf(member, std::move(copy));
        if constexpr (FieldCodec<M>::kIsReference) {
            info.remap = [member](Component& c, const RefRemap& map) { FieldCodec<M>::Remap(static_cast<T&>(c).*member, map); };
        }
        mOut.push_back(std::move(info));
        return *this;
    }
    /// Declares state that files do not set but a copy keeps (a mesh or material given by code).
    template <class C, class M>
    FieldList& Keep(M C::*member, CopyFn copy = {}) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo info;
        info.copy = CopyOf(member, std::move(copy));
        mOut.push_back(std::move(info));
        return *this;
    }

private:
    template <class C, class M>
    static std::function<void(Component&, const Component&)> CopyOf(M C::*member, CopyFn copy) {
        if (copy) return [copy = std::move(copy)](Component& d, const Component& s) { copy(static_cast<T&>(d), static_cast<const T&>(s)); };
        return [member](Component& d, const Component& s) { static_cast<T&>(d).*member = static_cast<const T&>(s).*member; };
    }

    std::vector<FieldInfo>& mOut;
};

template <class T>
concept HasFieldTable = requires(FieldList<T>& f) { T::Fields(f); };

class ComponentRegistry {
public:
    /// Registers T under T::StaticTypeName() with the fields of T::Fields, if it declares any.
    template <class T>
    static void Register() {
        ComponentType t;
        t.name = std::string(T::StaticTypeName());
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) t.create = [] { return std::make_unique<T>(); };
        if constexpr (HasFieldTable<T>) {
            FieldList<T> list(t.fields);
            T::Fields(list);
            t.hasFieldTable = true;
        }
        Add(std::move(t));
    }
    static void Add(ComponentType t);
    static const ComponentType* Find(std::string_view name);
    static const std::vector<ComponentType>& All();
};

/// Registers the engine's own components (renderers, colliders, audio, UI, ...). Idempotent.
void RegisterEngineComponents();

}  // namespace engine
