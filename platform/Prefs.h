// The preference store: small per-device values (integers and strings) by key, kept beside the save file.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// Integers and strings by key in "prefs.bin" in Paths::DataDir(), with the same file format and
/// durability as SaveFile (atomic write, backup, damaged files moved aside). The file is opened on first
/// use; changes live in memory until Save().
class Prefs {
public:
    /// File name of the store inside the data folder.
    static constexpr const char* kFileName = "prefs.bin";

    /// The integer under the key; `defaultValue` when absent or not an integer.
    static std::int64_t GetInt(const std::string& key, std::int64_t defaultValue = 0);
    static void SetInt(const std::string& key, std::int64_t value);
    /// The string under the key; `defaultValue` when absent or not a string.
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    /// Writes the store to storage; false (with an error line) when the write failed. Inside a
    /// OneWrite scope it only notes that a write is due and answers true.
    static bool Save();
    /// Forgets the open store (after writing what a OneWrite scope still holds); the next call opens
    /// the file again (after the data folder changed, or to re-read what is on disk).
    static void Close();

    /// While one lives, Save() writes nothing; when the last one ends the store is written once if
    /// Save() was called meanwhile. Every frame runs inside one: the values saved by a frame's code
    /// (a first start sets four) reach storage together at the frame's end, after one disk wait.
    class OneWrite {
    public:
        OneWrite();
        ~OneWrite();
        OneWrite(const OneWrite&) = delete;
        OneWrite& operator=(const OneWrite&) = delete;
    };
};

}  // namespace engine
