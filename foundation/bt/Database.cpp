// The blackboard's name table and its debug texts.
#include "foundation/bt/Database.h"

#include <fmt/format.h>

namespace tolvane::BT {

int Database::IndexOfDataId(const std::string& name) const {
    for (size_t i = 0; i < _dataNames.size(); ++i)
        if (_dataNames[i] == name) return static_cast<int>(i);
    return -1;
}

// Adds the name and its empty slot together, so that one index fits both vectors: with two names
// registered, a third gets id 2. Nothing is removed from either vector, which is why an id stays
// valid.
int Database::GetDataId(const std::string& name) {
    const int id = IndexOfDataId(name);
    if (id >= 0) return id;
    _dataNames.push_back(name);
    _database.emplace_back();
    return Count() - 1;
}

const std::string& Database::NameOf(int id) const {
    // A static empty string outlives the call, so an unknown id still gives a valid reference.
    static const std::string none;
    return id >= 0 && id < Count() ? _dataNames[static_cast<size_t>(id)] : none;
}

bool Database::IsNull(int id) const {
    return id < 0 || id >= Count() || !_database[static_cast<size_t>(id)].has_value();
}

std::string Database::Describe(int id) const {
    if (IsNull(id)) return "none";
    const std::any& v = _database[static_cast<size_t>(id)];
    // The pointer form of any_cast gives null on a mismatch instead of throwing, and it needs the
    // exact type: a float 1.5 reads "1.50", while an int64_t falls through to "object".
    if (const auto* b = std::any_cast<bool>(&v)) return *b ? "true" : "false";
    if (const auto* f = std::any_cast<float>(&v)) return fmt::format("{:.2f}", *f);
    if (const auto* d = std::any_cast<double>(&v)) return fmt::format("{:.2f}", *d);
    if (const auto* i = std::any_cast<int>(&v)) return std::to_string(*i);
    if (const auto* s = std::any_cast<std::string>(&v)) return *s;
    return "object";
}

void Database::LogStore(int id) const {
    if (BTConfiguration::ENABLE_DATABASE_LOG) engine::Log::Debug("Database set {} = {}", NameOf(id), Describe(id));
}

}  // namespace tolvane::BT
