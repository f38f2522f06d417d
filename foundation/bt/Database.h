// The blackboard of a behaviour tree: named values of any type, each reachable by name or by id.
//
// An id is the index of a name; it never changes once given. Reading a name that was never stored
// gives the type's default value (false, 0, empty) rather than registering it. Pointer-like values
// (raw pointers, shared pointers) that are null are stored as "no value", which the Null
// precondition sees as absent.
#pragma once

#include "foundation/bt/BTConfiguration.h"
#include "platform/Log.h"

#include <any>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace tolvane::BT {

class Database {
public:
    /// The id of a name, registering it (with no value) if it is new.
    int GetDataId(const std::string& name);
    /// The id of a name, or -1 if it was never registered.
    int IndexOfDataId(const std::string& name) const;
    bool ContainsData(const std::string& name) const { return IndexOfDataId(name) >= 0; }
    /// Number of registered names.
    int Count() const { return static_cast<int>(_dataNames.size()); }
    /// The name behind an id ("" for an unknown id).
    const std::string& NameOf(int id) const;
    /// True when the slot holds no value (never stored, or a null pointer was stored).
    bool IsNull(int id) const;
    /// A short text of the slot's value, for debug displays.
    std::string Describe(int id) const;

    template <class T>
    T GetData(const std::string& name) const {
        return GetData<T>(IndexOfDataId(name));
    }
    /// The value at an id as T: the default T when the id is unknown, the slot empty or of another
    /// type (numbers of another arithmetic type are converted).
    template <class T>
    T GetData(int id) const {
        if (id < 0 || id >= Count()) return T{};
        const std::any& v = _database[static_cast<size_t>(id)];
        if (const T* p = std::any_cast<T>(&v)) return *p;
        if constexpr (std::is_arithmetic_v<T>) {
            if (const auto* d = std::any_cast<double>(&v)) return static_cast<T>(*d);
            if (const auto* f = std::any_cast<float>(&v)) return static_cast<T>(*f);
            if (const auto* i = std::any_cast<int>(&v)) return static_cast<T>(*i);
            if (const auto* b = std::any_cast<bool>(&v)) return static_cast<T>(*b);
        }
        return T{};
    }

    template <class T>
    void SetData(const std::string& name, T value) {
        SetData<T>(GetDataId(name), std::move(value));
    }
    /// Stores at an id; an id that was never given is ignored with a log line.
    template <class T>
    void SetData(int id, T value) {
        if (id < 0 || id >= Count()) {
            engine::Log::Warning("Database SetData: no blackboard entry with id {}", id);
            return;
        }
        std::any& slot = _database[static_cast<size_t>(id)];
        if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T> || IsSharedPtr<T>::value) {
            if (value == nullptr) {
                slot.reset();
                LogStore(id);
                return;
            }
        }
        slot = std::move(value);
        LogStore(id);
    }

private:
    template <class T> struct IsSharedPtr : std::false_type {};
    template <class U> struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};
    void LogStore(int id) const;

    std::vector<std::string> _dataNames;
    std::vector<std::any> _database;
};

}  // namespace tolvane::BT
