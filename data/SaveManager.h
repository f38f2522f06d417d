// Holds the two save records in memory and reads and writes them in the save file "dravoData.bin".
#pragma once

#include "data/GlobalConfig.h"
#include "data/PlayerConfig.h"
#include "foundation/ISoundSwitches.h"
#include "foundation/Singleton.h"
#include "platform/SaveFile.h"

#include <memory>
#include <string>

/// The records are changed in place by their callers, who then call SavePlayerCfg() or SaveGloableCfg();
/// nothing is written otherwise. The global record's switches are the sound manager's: the save installs
/// itself there when it is created.
class SaveManager : public tolvane::Singleton<SaveManager>, public tolvane::ISoundSwitches {
public:
    SaveManager();
    ~SaveManager() override;

    static constexpr const char* kFileName = "dravoData.bin";
    static constexpr const char* kPlayerConfigKey = "PlayerConfig";
    static constexpr const char* kGlobalConfigKey = "GlobalConfig";

    std::unique_ptr<engine::SaveFile> file;  // open after Init()
    PlayerConfig playerConfig;
    GlobalConfig globalConfig;

    /// First call: opens the save file (in Paths::DataDir()) and sets both records to their defaults.
    /// Every call: loads both records from the file. Safe to call again.
    void Init();
    /// Replaces the in-memory record by the stored one when there is one; otherwise it stays as it was.
    void LoadPlayerCfg();
    void LoadGlobalCfg();
    /// Puts the saved language and text size into effect.
    void ApplyPreferences() const;
    /// The save file's check: each record present has the fields' types (see PlayerConfig::CheckTypes).
    static bool CheckRecords(const nlohmann::json& records, std::string& why);
    /// Stores the record under its key and writes the file; false when it did not reach storage.
    bool SavePlayerCfg();
    bool SaveGloableCfg();
    /// Writes the save file to storage. When it fails the records stay in memory, the progress counts as
    /// unsaved, and every later save point writes them again.
    bool FileSync();

    /// While one lives, SavePlayerCfg and SaveGloableCfg store their record and answer true but do not
    /// write; when the last one ends the file is written once, if anything was saved meanwhile. An
    /// action that saves at several steps (a purchase places the unit, then pays for it) reaches
    /// storage as one whole, and waits for the disk once.
    class OneWrite {
    public:
        OneWrite();
        ~OneWrite();
        OneWrite(const OneWrite&) = delete;
        OneWrite& operator=(const OneWrite&) = delete;
    };
    /// True after a write failed and no later one succeeded: what the player did since is only in memory.
    bool HasUnsavedProgress() const { return mUnsaved; }
    /// The line the player is shown while progress is unsaved ("progress not saved: disk full"); empty otherwise.
    std::string UnsavedText() const;
    /// While on, the records change in memory only: the save calls write nothing and answer true,
    /// and Init reads the file only the first time (a practice battle, which must leave the
    /// player's progress as it was).
    void SetReadOnly(bool on) { mReadOnly = on; }
    bool readOnly() const { return mReadOnly; }
    /// Drops the open file without writing, so the next Init() opens it again (after the data folder changed).
    void Close();

    /// Camp order by kind: two units ascending by armyKind; otherwise units before empty cells.
    /// Negative when a goes first, positive when b does, 0 when either may.
    static int CompareArmyKind(const PlayerCampCell& a, const PlayerCampCell& b);
    /// Camp order by star: two units descending by armyStar; otherwise units before empty cells.
    static int CompareArmyStar(const PlayerCampCell& a, const PlayerCampCell& b);

    bool IsSoundOn() const override { return globalConfig.isSoundOn; }
    bool IsMusicOn() const override { return globalConfig.isMusicOn; }

private:
    bool mReadOnly = false;
    bool mUnsaved = false;
    int mOneWriteDepth = 0;     // OneWrite scopes open
    bool mOneWriteDue = false;  // a record was saved inside them
    int mLastError = 0;
};
