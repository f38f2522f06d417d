// Loading and saving of the player and global records.
#include "data/SaveManager.h"

#include "foundation/SoundManager.h"
#include "platform/Log.h"
#include "platform/Translation.h"
#include "platform/ui/Text.h"

#include <nlohmann/json.hpp>

#include <cerrno>

// Registers this object as the source of the sound and music switches, which the sound manager
// reads through IsSoundOn and IsMusicOn.
SaveManager::SaveManager() { tolvane::SoundManager::Instance().SetSwitches(this); }

SaveManager::~SaveManager() {
    auto& sound = tolvane::SoundManager::Instance();
    // The sound manager holds a pointer to this object, so it is withdrawn before the object goes.
    // The comparison leaves a source installed since by someone else in place.
    if (sound.switches() == this) sound.SetSwitches(nullptr);
}

void SaveManager::Init() {
    // Also taken after Close(): both records return to defaults first, so a newly opened file that
    // lacks a record does not inherit values from the previous one. The file is then read even in
    // read-only mode.
    if (!file) {
        file = std::make_unique<engine::SaveFile>(kFileName, &SaveManager::CheckRecords);
        playerConfig = PlayerConfig::Defaults();
        globalConfig = GlobalConfig::Defaults();
    } else if (mReadOnly) {
        return;  // the records in memory are the truth while nothing is written
    }
    LoadPlayerCfg();
    LoadGlobalCfg();
    ApplyPreferences();
}

void SaveManager::ApplyPreferences() const {
    engine::Translation::SetLanguage(globalConfig.language);
    engine::Text::SetTextScale(static_cast<float>(globalConfig.textSize) / 100.0f);
}

bool SaveManager::CheckRecords(const nlohmann::json& records, std::string& why) {
    // A record of the wrong shape would load as defaults and the next save would write them over the
    // progress: it is damage, and the file goes aside with the field named.
    const struct {
        const char* key;
        bool (*check)(const nlohmann::json&, std::string&);
    } kRecords[] = {{kPlayerConfigKey, &PlayerConfig::CheckTypes}, {kGlobalConfigKey, &GlobalConfig::CheckTypes}};
    for (const auto& r : kRecords) {
        const auto it = records.find(r.key);
        // An absent record passes, as on a first start; the load functions then keep what is in
        // memory.
        if (it == records.end()) continue;
        std::string field;
        if (!r.check(*it, field)) {
            why = std::string(r.key) + ": " + field;
            return false;
        }
    }
    return true;
}

void SaveManager::LoadPlayerCfg() {
    if (!file) return;
    auto stored = file->Load(kPlayerConfigKey);
    if (!stored) return;
    if (!stored->is_object()) {
        engine::Log::Warning("SaveManager: entry {} is not a record, kept the current one", kPlayerConfigKey);
        return;
    }
    playerConfig = PlayerConfig::FromJson(*stored);
}

void SaveManager::LoadGlobalCfg() {
    if (!file) return;
    auto stored = file->Load(kGlobalConfigKey);
    if (!stored) return;
    if (!stored->is_object()) {
        engine::Log::Warning("SaveManager: entry {} is not a record, kept the current one", kGlobalConfigKey);
        return;
    }
    globalConfig = GlobalConfig::FromJson(*stored);
}

bool SaveManager::SavePlayerCfg() {
    // Before Init the stored progress has not been read; writing now would replace it with defaults.
    if (!file) {
        engine::Log::Error("SaveManager: SavePlayerCfg before Init, not saved");
        return false;
    }
    if (mReadOnly) return true;
    file->Save(kPlayerConfigKey, playerConfig.ToJson());
    // The record is already handed to the file object; only the disk write waits for the last
    // OneWrite. True here does not mean the data reached storage: a later failure shows through
    // HasUnsavedProgress.
    if (mOneWriteDepth > 0) return mOneWriteDue = true;
    return FileSync();
}

bool SaveManager::SaveGloableCfg() {
    if (!file) {
        engine::Log::Error("SaveManager: SaveGloableCfg before Init, not saved");
        return false;
    }
    if (mReadOnly) return true;
    file->Save(kGlobalConfigKey, globalConfig.ToJson());
    if (mOneWriteDepth > 0) return mOneWriteDue = true;
    return FileSync();
}

SaveManager::OneWrite::OneWrite() { ++Instance().mOneWriteDepth; }

SaveManager::OneWrite::~OneWrite() {
    SaveManager& m = Instance();
    // Scopes nest by count: with two open, the inner end lowers the depth from 2 to 1 and returns,
    // and the outer end reaches 0 and writes.
    if (--m.mOneWriteDepth > 0 || !m.mOneWriteDue) return;
    m.mOneWriteDue = false;
    // A destructor cannot return the result, so a failed write is known only from the state
    // FileSync records.
    m.FileSync();
}

bool SaveManager::FileSync() {
    if (!file) return false;
    if (mReadOnly) return true;
    // Every write holds both whole records, so the next save point retries whatever this one lost.
    const bool ok = file->FileSync();
    // Reads the flag before it is overwritten, so the message appears once, on the first success
    // after a failure, and not at each save.
    if (ok && mUnsaved) engine::Log::Info("SaveManager: progress saved again");
    mUnsaved = !ok;
    // Kept as an errno value, which UnsavedText maps to the line shown to the player.
    mLastError = ok ? 0 : file->LastError();
    return ok;
}

std::string SaveManager::UnsavedText() const {
    if (!mUnsaved) return {};
    switch (mLastError) {
        case ENOSPC:
        case EDQUOT: return N_("progress not saved: disk full");
        case EROFS:
        case EACCES:
        case EPERM: return N_("progress not saved: the save folder is read-only");
        case ENOTDIR:
        case ENOENT: return N_("progress not saved: the save folder cannot be made");
        default: return N_("progress not saved: the save file cannot be written");
    }
}

void SaveManager::Close() {
    // The records stay in memory, but save calls fail until the next Init, which resets and
    // reloads them. The failure state belonged to the dropped file and goes with it.
    file.reset();
    mUnsaved = false;
    mLastError = 0;
}

int SaveManager::CompareArmyKind(const PlayerCampCell& a, const PlayerCampCell& b) {
    // Kinds 2 and 5 give -1, so kind 2 goes first. Comparing instead of subtracting avoids
    // overflow.
    if (a.HasUnit() && b.HasUnit()) return a.armyKind < b.armyKind ? -1 : (a.armyKind > b.armyKind ? 1 : 0);
    // With at least one cell empty the larger armyID goes first, which puts an ID of 7 before an
    // ID of 0. The 64-bit IDs are compared, since a difference might not fit the int result.
    return a.armyID > b.armyID ? -1 : (a.armyID < b.armyID ? 1 : 0);
}

int SaveManager::CompareArmyStar(const PlayerCampCell& a, const PlayerCampCell& b) {
    // The reverse direction of the kind order: stars 3 and 1 give -1, so the higher star leads.
    // Equal stars give 0 whatever their kinds.
    if (a.HasUnit() && b.HasUnit()) return a.armyStar > b.armyStar ? -1 : (a.armyStar < b.armyStar ? 1 : 0);
    return a.armyID > b.armyID ? -1 : (a.armyID < b.armyID ? 1 : 0);
}
