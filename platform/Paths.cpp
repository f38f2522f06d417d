// XDG folder rules and resource lookup.
#include "platform/Paths.h"

#include "platform/FileBytes.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

namespace {
// Holds one process-wide set of folder paths and answers lookups against it. The folder getters
// fill it on first use from the environment, unless Init or LocateGameFiles ran earlier. The app
// id is built into the paths when Init computes them, so SetApp has to come before the first
// getter. LocateGameFiles swaps in a content and generated pair that FindResource then searches,
// while PicturesDir reads the environment at each call and keeps nothing here.
struct State {
    std::string app = "engine", title = "engine";
    std::string data, config, state, content = FM_CONTENT_DIR, generated = FM_DATA_DIR;
    bool init = false;
};
// A function-local static is built at the first call, so other static initialisers can use it
// whatever their order.
State& S() {
    static State s;
    return s;
}

std::string XdgDir(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    // An empty or relative value counts as unset. With HOME=/home/u and app "engine", the data
    // folder then becomes /home/u/.local/share/engine.
    if (v && *v && fs::path(v).is_absolute()) return std::string(v) + "/" + S().app;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + fallback + "/" + S().app;
}
// "<ID>_SHARE_DIR": the variable that names an installed copy's files.
std::string ShareVariable() {
    std::string v;
    // The cast matters because isalnum and toupper are undefined for negative chars. "my-game2"
    // gives MY_GAME2_SHARE_DIR.
    for (char c : S().app) v += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
    return v + "_SHARE_DIR";
}
void EnsureInit() {
    if (!S().init) Paths::Init({});
}
}  // namespace

void Paths::SetApp(const std::string& id, const std::string& title) {
    S().app = id;
    S().title = title;
}
const std::string& Paths::AppId() { return S().app; }
const std::string& Paths::AppTitle() { return S().title; }

void Paths::Init(const std::string& dataDirOverride, const std::string& contentDir, const std::string& generatedDir) {
    State& s = S();
    if (!dataDirOverride.empty()) {
        // Made absolute now, so a later change of working directory does not move the folders.
        // Config and state become subfolders of this one base.
        const std::string base = fs::absolute(dataDirOverride).lexically_normal().string();
        s.data = base;
        s.config = base + "/config";
        s.state = base + "/state";
    } else {
        s.data = XdgDir("XDG_DATA_HOME", ".local/share");
        s.config = XdgDir("XDG_CONFIG_HOME", ".config");
        s.state = XdgDir("XDG_STATE_HOME", ".local/state");
    }
    // An empty argument keeps the folder already set, so calling Init again for the data folders
    // leaves these two alone.
    if (!contentDir.empty()) s.content = fs::absolute(contentDir).lexically_normal().string();
    if (!generatedDir.empty()) s.generated = fs::absolute(generatedDir).lexically_normal().string();
    s.init = true;
}

// The getters return references into the shared state, so a later Init changes the text seen
// through them.
const std::string& Paths::DataDir() { EnsureInit(); return S().data; }
const std::string& Paths::ConfigDir() { EnsureInit(); return S().config; }
const std::string& Paths::StateDir() { EnsureInit(); return S().state; }
const std::string& Paths::ContentDir() { EnsureInit(); return S().content; }
const std::string& Paths::GeneratedDir() { EnsureInit(); return S().generated; }

// Generated comes first, so a resource present in both roots is taken from there.
std::vector<std::string> Paths::ResourceRoots() { return {GeneratedDir() + "/Resources", ContentDir() + "/Resources"}; }

std::optional<std::string> Paths::FindResource(const std::string& resourcePath, const std::vector<std::string>& extensions) {
    // Resource paths are names inside the roots; anything that climbs out is refused.
    const fs::path rel(resourcePath);
    if (resourcePath.empty() || rel.is_absolute()) return std::nullopt;
    // Compares whole path parts: "a..b" passes, while "ui/../x" is refused although it would stay
    // inside the root.
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    // The root outranks the extension: with {".png", ".jpg"}, a generated a.jpg is found before a
    // content a.png.
    for (const auto& root : ResourceRoots())
        for (const auto& ext : extensions) {
            std::error_code ec;
            // The extension is appended, not replaced, so "icon.v2" with ".png" looks for
            // "icon.v2.png".
            fs::path p = fs::path(root) / (resourcePath + ext);
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    return std::nullopt;
}

namespace {
// A usable copy of the game's files has its scenes and its generated table file.
bool HoldsGameFiles(const fs::path& content, const fs::path& generated) {
    std::error_code ec;
    return fs::is_directory(content / "Scenes", ec) && fs::is_regular_file(generated / "TableData.bin", ec);
}
void UseGameFiles(const fs::path& content, const fs::path& generated) {
    // Init runs before the two folders are set, so no later getter runs it on top of them.
    EnsureInit();
    S().content = fs::absolute(content).lexically_normal().string();
    S().generated = fs::absolute(generated).lexically_normal().string();
}
}  // namespace

bool Paths::LocateGameFiles(std::string& error) {
    const std::string variable = ShareVariable();
    if (const char* share = std::getenv(variable.c_str()); share && *share) {
        // Asked for by name: that folder or nothing.
        const fs::path dir(share);
        if (!HoldsGameFiles(dir / "content", dir / "data")) {
            error = variable + " is " + dir.string() +
                    ", which does not hold the game's files (content/Scenes and data/TableData.bin)";
            return false;
        }
        UseGameFiles(dir / "content", dir / "data");
        return true;
    }
    std::vector<std::pair<fs::path, fs::path>> candidates;
    std::error_code ec;
    // The Linux link to the running program. If it cannot be read, only this candidate is dropped.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) {
        // Two steps up from the program: /usr/bin/game leads to /usr/share/ plus the app id.
        const fs::path share = exe.parent_path().parent_path() / "share" / S().app;
        candidates.emplace_back(share / "content", share / "data");
    }
    // The compiled-in pair is tried last, so files installed beside the program win.
    candidates.emplace_back(FM_CONTENT_DIR, FM_DATA_DIR);
    std::string looked;
    for (const auto& [content, generated] : candidates) {
        if (HoldsGameFiles(content, generated)) {
            UseGameFiles(content, generated);
            return true;
        }
        looked += looked.empty() ? "" : ", ";
        // Folders with a common parent are reported once by that parent, otherwise both are named.
        if (content.parent_path() == generated.parent_path())
            looked += content.parent_path().lexically_normal().string();
        else
            looked += content.lexically_normal().string() + " with " + generated.lexically_normal().string();
    }
    error = "the game's files (content/Scenes and data/TableData.bin) were not found; looked in " + looked +
            " (set " + variable + " to the folder that holds content/ and data/)";
    return false;
}

std::string Paths::PicturesDir() {
    if (const char* v = std::getenv("XDG_PICTURES_DIR"); v && *v && fs::path(v).is_absolute()) return v;
    const char* homeEnv = std::getenv("HOME");
    const std::string home = homeEnv && *homeEnv ? homeEnv : ".";
    // user-dirs.dirs holds lines such as XDG_PICTURES_DIR="$HOME/Pictures".
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    const fs::path dirsFile = fs::path(cfg && *cfg ? cfg : home + "/.config") / "user-dirs.dirs";
    // A folder or FIFO in its place, or a file far larger than the few lines it holds, is passed over.
    if (const auto text = FileBytes::ReadText(dirsFile.string(), kMaxUserDirsBytes))
        if (auto dir = PicturesDirIn(*text, home)) return *dir;
    return home + "/Pictures";
}

std::optional<std::string> Paths::PicturesDirIn(std::string_view userDirs, const std::string& home) {
    const std::string_view key = "XDG_PICTURES_DIR=\"";
    while (!userDirs.empty()) {
        // On a last line without a newline, end is npos: substr takes the rest and the prefix
        // removal empties the view, which ends the loop.
        const size_t end = userDirs.find('\n');
        const std::string_view line = userDirs.substr(0, end);
        userDirs.remove_prefix(end == std::string_view::npos ? userDirs.size() : end + 1);
        // The size test rejects a line that stops right after the opening quote. That quote would
        // pass as the closing one, and the length below would wrap: 18 - 18 - 1.
        if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value(line.substr(key.size(), line.size() - key.size() - 1));
        // Dropping the five characters of "$HOME" turns "$HOME/Pictures" into /home/u/Pictures. A
        // value still relative after this is passed over and the search goes on.
        if (value.starts_with("$HOME")) value = home + value.substr(5);
        if (fs::path(value).is_absolute()) return value;
    }
    return std::nullopt;
}

bool Paths::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Paths::EnsureDir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // this test instead.
    return fs::is_directory(dir, ec);
}

}  // namespace engine
