// The preference store on top of a SaveFile.
#include "platform/Prefs.h"

#include "platform/SaveFile.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace engine {

namespace {
// Passes typed reads and writes to one SaveFile, made on first use, and gathers its disk writes.
// While a OneWrite scope is open, Save only raises a flag, and the end of the outermost scope or
// Close does the write.
std::unique_ptr<SaveFile>& Store() {
    static std::unique_ptr<SaveFile> store;
    return store;
}
SaveFile& File() {
    auto& s = Store();
    if (!s) s = std::make_unique<SaveFile>(Prefs::kFileName);
    return *s;
}
int gOneWriteDepth = 0;     // OneWrite scopes open
bool gOneWriteDue = false;  // Save() was called inside them
}  // namespace

std::int64_t Prefs::GetInt(const std::string& key, std::int64_t defaultValue) {
    auto v = File().Load(key);
    return v && v->is_number_integer() ? v->get<std::int64_t>() : defaultValue;
}

void Prefs::SetInt(const std::string& key, std::int64_t value) { File().Save(key, value); }

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto v = File().Load(key);
    return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

void Prefs::SetString(const std::string& key, const std::string& value) { File().Save(key, value); }

bool Prefs::HasKey(const std::string& key) { return File().HasKey(key); }

void Prefs::DeleteKey(const std::string& key) { File().Delete(key); }

void Prefs::DeleteAll() { File().Clear(); }

bool Prefs::Save() {
    // The assignment's value is the answer, so this both notes the write and returns true.
    if (gOneWriteDepth > 0) return gOneWriteDue = true;
    return File().FileSync();
}

void Prefs::Close() {
    // Asks Store(), not File(), so closing never opens a file. Clearing the flag keeps a scope
    // still open from writing again.
    if (gOneWriteDue && Store()) Store()->FileSync();
    gOneWriteDue = false;
    Store().reset();
}

Prefs::OneWrite::OneWrite() { ++gOneWriteDepth; }

Prefs::OneWrite::~OneWrite() {
    // With two scopes open, the inner end takes the depth from 2 to 1 and leaves the write to the
    // outer.
    if (--gOneWriteDepth > 0 || !gOneWriteDue) return;
    gOneWriteDue = false;
    File().FileSync();
}

}  // namespace engine
