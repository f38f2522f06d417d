// The save-file store: a key-value file of self-describing records, written atomically with a backup.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// A key-value file in the data folder. Records are JSON values stored by key; the whole set is kept in
/// memory and written to storage only by FileSync().
///
/// On disk the file is a 24-byte header (magic, format version, payload length, payload CRC-32, header
/// CRC-32) followed by the records as one CBOR map, so a torn or damaged file is detected, never half-read.
///
/// Durability:
/// - FileSync writes "<name>.tmp", fsyncs it, keeps the current file as "<name>.bak", renames the
///   temporary file over "<name>" and fsyncs the folder. At every moment "<name>" is a whole file: either
///   the previous one or the new one. When the records would encode to the very bytes of the file that
///   already reached storage, nothing is written.
/// - At open, a file that cannot be read is moved aside to "<name>.damaged-<time>" (never overwritten) with
///   an error line, and the backup is loaded instead.
/// - A failed write (full disk, no permission) leaves the file on disk as it was, writes an error line and
///   returns false; the records in memory are kept, so the next FileSync tries again.
class SaveFile {
public:
    /// The stages of a write, in order; the fault hook can fail any of them.
    enum class Step { OpenTemp, WriteTemp, SyncTemp, Backup, Rename, SyncDir };
    /// Test hook: called before each step of a write; a non-zero return is taken as that errno.
    using FaultHook = std::function<int(Step)>;
    /// Largest file read or written. A larger one is taken for damage before a byte of it is read.
    static constexpr std::uint64_t kMaxFileBytes = 16u << 20;

    /// Says whether decoded records are what their owner wrote (false with the reason in `why`): a
    /// file that decodes but fails it is damage like a torn one.
    using RecordCheck = std::function<bool(const nlohmann::json& records, std::string& why)>;
    /// What a stored field must be.
    enum class FieldKind { Boolean, Integer, List };
    struct FieldSpec {
        const char* key;
        FieldKind kind;
    };

    /// Opens the file `name` in Paths::DataDir() and reads what is stored (the file, or else its backup;
    /// each must pass `check` to be read).
    explicit SaveFile(const std::string& name, RecordCheck check = {});
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    /// True when a record is stored under the key.
    bool HasKey(const std::string& key) const;
    /// The record stored under the key, or none.
    std::optional<nlohmann::json> Load(const std::string& key) const;
    /// Stores (or replaces) the record under the key, in memory until FileSync().
    void Save(const std::string& key, nlohmann::json value);
    /// Removes the record; false when there was none.
    bool Delete(const std::string& key);
    /// Removes every record.
    void Clear();
    /// All stored keys, sorted.
    std::vector<std::string> Keys() const;

    /// Writes every record to storage atomically. False (with an error line) when the write failed; the
    /// file on disk is then unchanged.
    bool FileSync();
    /// The errno of the last FileSync (ENOSPC for a full disk), 0 when it reached storage.
    int LastError() const;

    /// Absolute path of the file.
    const std::string& Path() const;
    /// Path of the backup copy ("<path>.bak", or "<path>.bak-2" when something that is no file has the first name).
    std::string BackupPath() const;

    /// Encodes records as the file's bytes (header + payload).
    static std::vector<std::uint8_t> Encode(const nlohmann::json& records);
    /// The file's bytes around an already encoded payload (tests and the fuzzer reach the decoder with it).
    static std::vector<std::uint8_t> Wrap(std::span<const std::uint8_t> payload);
    /// Decodes a file's bytes; none when the bytes are not one whole, intact file. `why` gets the reason.
    static std::optional<nlohmann::json> Decode(const std::vector<std::uint8_t>& bytes, std::string* why = nullptr);

    /// Reads record[key] into `out` when the record is an object holding the key with a fitting type
    /// (integers within range); otherwise `out` is left as it was and the result is false. Lets a record
    /// written by an older version load with the defaults of the fields it lacks.
    static bool ReadField(const nlohmann::json& record, const char* key, bool& out);
    static bool ReadField(const nlohmann::json& record, const char* key, std::int32_t& out);
    static bool ReadField(const nlohmann::json& record, const char* key, std::int64_t& out);
    /// True when every field of `fields` that `record` holds has its kind; otherwise false with `why`
    /// naming the first that has not ("curLevelID is text, not a whole number"). Absent fields pass.
    static bool CheckFields(const nlohmann::json& record, std::initializer_list<FieldSpec> fields, std::string& why);

    /// Installs (or, with an empty function, removes) the write fault hook for every SaveFile.
    static void SetFaultHookForTests(FaultHook hook);

private:
    int Sync();
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace engine
