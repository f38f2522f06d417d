// The save-file store: file format, atomic writes, backup and recovery at open.
#include "platform/SaveFile.h"

#include "platform/BoundedJson.h"
#include "platform/FileBytes.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Header layout, little-endian:
//   0  "FMSV"             magic
//   4  u16 version        1
//   6  u16 encoding       1 = CBOR map of key -> record
//   8  u64 payload length
//  16  u32 CRC-32 of the payload
//  20  u32 CRC-32 of bytes 0..19
constexpr std::array<std::uint8_t, 4> kMagic = {'F', 'M', 'S', 'V'};
constexpr std::uint16_t kVersion = 1;
constexpr std::uint16_t kEncodingCbor = 1;
constexpr std::size_t kHeaderSize = 24;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr auto kCrcTable = MakeCrcTable();

// CRC-32 (IEEE 802.3, the zlib one).
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) c = kCrcTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PutLe(std::uint8_t* p, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint64_t GetLe(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

SaveFile::FaultHook& Hook() {
    static SaveFile::FaultHook hook;
    return hook;
}
int Fault(SaveFile::Step step) { return Hook() ? Hook()(step) : 0; }

std::string ErrnoText(int e) { return std::strerror(e); }

enum class ReadStatus { Ok, Missing, Damaged };
struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    json records;
    std::vector<std::uint8_t> bytes;
    std::string why;
};

ReadResult ReadStore(const std::string& path, const SaveFile::RecordCheck& check) {
    ReadResult r;
    // The size is checked before reading (a file larger than memory would otherwise end the game at
    // every start), and a FIFO in the file's place is refused rather than waited on.
    auto bytes = FileBytes::Read(path, SaveFile::kMaxFileBytes, &r.why);
    if (!bytes) {
        if (r.why == FileBytes::kMissing) {
            r.why.clear();
            return r;
        }
        r.status = ReadStatus::Damaged;
        return r;
    }
    r.bytes = std::move(*bytes);
    auto decoded = SaveFile::Decode(r.bytes, &r.why);
    if (!decoded) {
        r.status = ReadStatus::Damaged;
        return r;
    }
    if (check && !check(*decoded, r.why)) {
        r.status = ReadStatus::Damaged;
        return r;
    }
    r.status = ReadStatus::Ok;
    r.records = std::move(*decoded);
    return r;
}

bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return false;
        if (w == 0) {
            errno = EIO;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Writes bytes to a new file and flushes it to disk; on failure the file is removed and errno kept.
bool WriteSynced(const std::string& path, const std::vector<std::uint8_t>& bytes, bool withHook) {
    int e = withHook ? Fault(SaveFile::Step::OpenTemp) : 0;
    const int fd = e ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (e) errno = e;
        return false;
    }
    bool ok = true;
    if (withHook && (e = Fault(SaveFile::Step::WriteTemp)) != 0) {
        // An injected full disk: part of the bytes reach the file, as a real ENOSPC would leave it.
        (void)WriteAll(fd, bytes.data(), bytes.size() / 2);
        ok = false;
    } else {
        ok = WriteAll(fd, bytes.data(), bytes.size());
        e = ok ? 0 : errno;
    }
    if (ok) {
        if (withHook && (e = Fault(SaveFile::Step::SyncTemp)) != 0) ok = false;
        else if (::fsync(fd) != 0) ok = false, e = errno;
    }
    if (::close(fd) != 0 && ok) ok = false, e = errno;
    if (!ok) {
        ::unlink(path.c_str());
        errno = e;
    }
    return ok;
}

bool SyncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int e = errno;
    ::close(fd);
    errno = e;
    return ok;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames an unreadable file out of the way under a name that no other file has; the new name or none.
std::optional<std::string> MoveAside(const std::string& path) {
    const std::string base = path + ".damaged-" + TimeStamp();
    for (int n = 0; n < 1000; ++n) {
        const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
        // link + unlink never replaces an existing file, unlike rename.
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            return target;
        }
        if (errno == EEXIST) continue;
        std::error_code ec;
        if (!fs::exists(target, ec) && ::rename(path.c_str(), target.c_str()) == 0) return target;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

struct SaveFile::Impl {
    std::string path;
    std::string dir;
    json records = json::object();
    // The bytes of the file now at `path` (empty when there is none), used to make the backup.
    std::vector<std::uint8_t> mainBytes;
    bool mainExists = false;
    // The file at `path` holds `mainBytes` and has reached storage: read at open, or written with the
    // folder flushed after it. A write whose folder flush failed may not have.
    bool mainDurable = false;
    // An unreadable file could not be moved aside: writing would destroy it, so writes are refused.
    bool blocked = false;
    int blockedErrno = 0;  // why the unreadable file could not be moved aside
    // errno of the last FileSync, 0 when it reached storage.
    int lastError = 0;

    SaveFile::RecordCheck check;
    std::string bak;  // the backup copy: "<path>.bak", or "<path>.bak-2" while something else has that name
    void Open();
    void ChooseBackup(bool mainReadable);
    bool KeepBackup();
};

// A folder (or any other non-file) named like the backup can neither be read nor replaced: the
// backups go under the second name instead. A damaged backup beside a good file is moved aside, so
// the next write's backup does not silently replace it.
void SaveFile::Impl::ChooseBackup(bool mainReadable) {
    const std::string first = path + ".bak";
    struct stat st {};
    if (::lstat(first.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        bak = path + ".bak-2";
        Log::Error("Save backup {} is not a file; backups are kept as {} instead", first, bak);
        return;
    }
    bak = first;
    if (!mainReadable) return;  // Open reads (and if need be moves aside) the backup itself
    ReadResult backup = ReadStore(bak, check);
    if (backup.status != ReadStatus::Damaged) return;
    if (auto aside = MoveAside(bak)) Log::Error("Save backup {} cannot be read ({}); moved aside to {}", bak, backup.why, *aside);
    else Log::Error("Save backup {} cannot be read ({}) and cannot be moved aside", bak, backup.why);
}

void SaveFile::Impl::Open() {
    ReadResult main = ReadStore(path, check);
    ChooseBackup(main.status == ReadStatus::Ok);
    if (main.status == ReadStatus::Ok) {
        records = std::move(main.records);
        mainBytes = std::move(main.bytes);
        mainExists = true;
        mainDurable = true;
        return;
    }
    if (main.status == ReadStatus::Damaged) {
        if (auto aside = MoveAside(path)) {
            Log::Error("Save file {} cannot be read ({}); moved aside to {}", path, main.why, *aside);
        } else {
            blockedErrno = errno;
            Log::Error("Save file {} cannot be read ({}) and cannot be moved aside; not writing over it", path, main.why);
            blocked = true;
        }
    }
    ReadResult backup = ReadStore(bak, check);
    if (backup.status == ReadStatus::Ok) {
        records = std::move(backup.records);
        if (main.status == ReadStatus::Damaged) Log::Error("Save file {}: loaded the backup {}", path, bak);
        else Log::Warning("Save file {} is missing; loaded the backup {}", path, bak);
    } else if (backup.status == ReadStatus::Damaged) {
        // A damaged backup would be replaced by the next write's backup; keep it aside instead.
        if (auto aside = MoveAside(bak)) Log::Error("Save backup {} cannot be read ({}); moved aside to {}", bak, backup.why, *aside);
        else Log::Error("Save backup {} cannot be read ({})", bak, backup.why);
        Log::Error("Save file {}: nothing could be loaded, starting empty", path);
    }
}

// Keeps the file now at `path` as the backup, replacing the older backup in one rename.
bool SaveFile::Impl::KeepBackup() {
    const std::string bakTmp = bak + ".tmp";
    if (int e = Fault(Step::Backup)) {
        errno = e;
        return false;
    }
    ::unlink(bakTmp.c_str());
    // A hard link costs no copy; where the file system has none, the known bytes are written out.
    const bool staged = ::link(path.c_str(), bakTmp.c_str()) == 0 || WriteSynced(bakTmp, mainBytes, false);
    if (!staged) return false;
    if (::rename(bakTmp.c_str(), bak.c_str()) != 0) {
        const int e = errno;
        ::unlink(bakTmp.c_str());
        errno = e;
        return false;
    }
    return true;
}

SaveFile::SaveFile(const std::string& name, RecordCheck check) : mImpl(std::make_unique<Impl>()) {
    mImpl->check = std::move(check);
    mImpl->dir = Paths::DataDir();
    mImpl->path = (fs::path(mImpl->dir) / name).string();
    if (!Paths::EnsureDir(mImpl->dir)) Log::Error("Save folder {} cannot be created", mImpl->dir);
    mImpl->Open();
}

SaveFile::~SaveFile() = default;

bool SaveFile::HasKey(const std::string& key) const { return mImpl->records.contains(key); }

std::optional<json> SaveFile::Load(const std::string& key) const {
    auto it = mImpl->records.find(key);
    if (it == mImpl->records.end()) return std::nullopt;
    return *it;
}

void SaveFile::Save(const std::string& key, json value) { mImpl->records[key] = std::move(value); }

bool SaveFile::Delete(const std::string& key) { return mImpl->records.erase(key) > 0; }

void SaveFile::Clear() { mImpl->records = json::object(); }

std::vector<std::string> SaveFile::Keys() const {
    std::vector<std::string> keys;
    for (auto it = mImpl->records.begin(); it != mImpl->records.end(); ++it) keys.push_back(it.key());
    return keys;
}

bool SaveFile::FileSync() {
    Impl& m = *mImpl;
    m.lastError = Sync();
    return m.lastError == 0;
}

int SaveFile::Sync() {
    Impl& m = *mImpl;
    if (m.blocked) {
        Log::Error("Save file {} not written: the unreadable file there could not be moved aside", m.path);
        return m.blockedErrno ? m.blockedErrno : EIO;
    }
    std::vector<std::uint8_t> bytes = Encode(m.records);
    if (bytes.size() > kMaxFileBytes) {
        // It could never be read back; the file on disk stays as it was.
        Log::Error("Save file {} not written: {} bytes is above the limit of {} MB", m.path, bytes.size(), kMaxFileBytes >> 20);
        return EFBIG;
    }
    // Nothing changed since the file reached storage: writing it again would only wait for the disk
    // (and turn the backup into a copy of the same file).
    if (m.mainExists && m.mainDurable && bytes == m.mainBytes) return 0;
    const std::string tmp = m.path + ".tmp";
    if (!WriteSynced(tmp, bytes, true)) {
        const int e = errno;
        Log::Error("Save file {} not written ({}); the previous file is kept", m.path, ErrnoText(e));
        return e ? e : EIO;
    }
    if (m.mainExists && !m.KeepBackup())
        Log::Warning("Save file {}: backup not kept ({})", m.path, ErrnoText(errno));
    int e = Fault(Step::Rename);
    if (e || ::rename(tmp.c_str(), m.path.c_str()) != 0) {
        if (!e) e = errno;
        ::unlink(tmp.c_str());
        Log::Error("Save file {} not written ({}); the previous file is kept", m.path, ErrnoText(e));
        return e ? e : EIO;
    }
    m.mainExists = true;
    m.mainBytes = std::move(bytes);
    m.mainDurable = false;
    e = Fault(Step::SyncDir);
    if (e || !SyncDir(m.dir)) {
        if (!e) e = errno;
        Log::Error("Save file {} written but its folder was not flushed ({})", m.path, ErrnoText(e));
        return e ? e : EIO;
    }
#ifdef __EMSCRIPTEN__
    // In a browser page the folder lives in memory until it is written back to IndexedDB.
    EM_ASM({ if (Module.fortmergeFlush) Module.fortmergeFlush(); });
#endif
    m.mainDurable = true;
    return 0;
}

int SaveFile::LastError() const { return mImpl->lastError; }

const std::string& SaveFile::Path() const { return mImpl->path; }

std::string SaveFile::BackupPath() const { return mImpl->bak; }

std::vector<std::uint8_t> SaveFile::Encode(const json& records) { return Wrap(json::to_cbor(records)); }

std::vector<std::uint8_t> SaveFile::Wrap(std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> out(kHeaderSize + payload.size());
    std::copy(kMagic.begin(), kMagic.end(), out.begin());
    PutLe(&out[4], kVersion, 2);
    PutLe(&out[6], kEncodingCbor, 2);
    PutLe(&out[8], payload.size(), 8);
    PutLe(&out[16], Crc32(payload.data(), payload.size()), 4);
    PutLe(&out[20], Crc32(out.data(), 20), 4);
    std::copy(payload.begin(), payload.end(), out.begin() + kHeaderSize);
    return out;
}

std::optional<json> SaveFile::Decode(const std::vector<std::uint8_t>& bytes, std::string* why) {
    auto fail = [&](const char* reason) -> std::optional<json> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (bytes.size() < kHeaderSize) return fail(bytes.empty() ? "empty file" : "truncated header");
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return fail("not a save file");
    if (GetLe(&bytes[20], 4) != Crc32(bytes.data(), 20)) return fail("header checksum mismatch");
    if (GetLe(&bytes[4], 2) != kVersion || GetLe(&bytes[6], 2) != kEncodingCbor) return fail("unknown format version");
    const std::uint64_t length = GetLe(&bytes[8], 8);
    if (length != bytes.size() - kHeaderSize) return fail("length mismatch (torn write)");
    const std::uint8_t* payload = bytes.data() + kHeaderSize;
    if (GetLe(&bytes[16], 4) != Crc32(payload, length)) return fail("payload checksum mismatch");
    std::string cborError;
    auto records = BoundedJson::FromCbor({payload, static_cast<std::size_t>(length)}, &cborError);
    if (!records || !records->is_object()) {
        if (why) *why = "records cannot be decoded" + (cborError.empty() ? std::string() : " (" + cborError + ")");
        return std::nullopt;
    }
    return records;
}

namespace {
const json* Field(const json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}
template <class Int>
bool ReadInt(const json& record, const char* key, Int& out) {
    const json* v = Field(record, key);
    if (!v) return false;
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
        out = static_cast<Int>(u);
        return true;
    }
    if (!v->is_number_integer()) return false;
    const auto i = v->get<std::int64_t>();
    if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(i);
    return true;
}
}  // namespace

bool SaveFile::ReadField(const json& record, const char* key, bool& out) {
    const json* v = Field(record, key);
    if (!v || !v->is_boolean()) return false;
    out = v->get<bool>();
    return true;
}
bool SaveFile::ReadField(const json& record, const char* key, std::int32_t& out) { return ReadInt(record, key, out); }
bool SaveFile::ReadField(const json& record, const char* key, std::int64_t& out) { return ReadInt(record, key, out); }

bool SaveFile::CheckFields(const json& record, std::initializer_list<FieldSpec> fields, std::string& why) {
    for (const FieldSpec& f : fields) {
        const json* v = Field(record, f.key);
        if (!v) continue;
        const bool fits = f.kind == FieldKind::Boolean ? v->is_boolean() : f.kind == FieldKind::Integer ? v->is_number_integer() : v->is_array();
        if (fits) continue;
        const char* wanted = f.kind == FieldKind::Boolean ? "true or false" : f.kind == FieldKind::Integer ? "a whole number" : "a list";
        const char* is = v->is_string() ? "text" : v->is_null() ? "null" : v->is_number_float() ? "a fraction" : v->is_number() ? "a whole number" : v->is_boolean() ? "true or false"
                       : v->is_array() ? "a list" : v->is_object() ? "a record" : "binary";
        why = std::string(f.key) + " is " + is + ", not " + wanted;
        return false;
    }
    return true;
}

void SaveFile::SetFaultHookForTests(FaultHook hook) { Hook() = std::move(hook); }

}  // namespace engine
