// The event list stays true: the line above each event names the classes that send it and the ones
// that listen to it, and this test reads both from the game's own registrations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

// The sources are read from disk while the test runs, so the tree must still be where it was at
// build time.
const fs::path kRoot = fs::path(FM_CONTENT_DIR).parent_path();
// The tests folder is left out, so events sent or heard only by tests do not count.
const char* const kGameFolders[] = {"platform", "foundation", "data", "units", "battle", "services", "menus", "app"};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Turns "A, B" into {A, B}, and "nobody" into an empty set, which then equals the set of an event
// without registrations.
Names Split(const std::string& list) {
    Names out;
    std::stringstream s(list);
    for (std::string name; std::getline(s, name, ',');) {
        name.erase(0, name.find_first_not_of(' '));
        // For a name of blanks only, the line above has emptied it; find_last_not_of then gives
        // npos, and npos + 1 wraps to 0, so this erases nothing and the name is dropped below.
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty() && name != "nobody") out.insert(name);
    }
    return out;
}

struct Line {
    Names senders, listeners;
    std::string file;
};

// Every event declaration of the game with the classes its comment line names.
std::map<std::string, Line> DeclaredEvents() {
    // The comment must be on the line directly above the declaration. Senders run up to the first
    // semicolon and listeners up to the next full stop: "Sent by A; heard by B, C." gives "A" and
    // "B, C".
    static const std::regex decl(R"(///[^\n]*[Ss]ent by ([^;\n]*); heard by ([^.\n]*)\.[^\n]*\n\s*static inline const engine::Event<[^\n]*> ([A-Z_0-9]+)\{)");
    static const std::regex bare(R"(engine::Event<[^\n]*>\s+([A-Z_0-9]+)\{)");
    std::map<std::string, Line> events;
    for (const char* folder : kGameFolders)
        for (const auto& e : fs::recursive_directory_iterator(kRoot / folder)) {
            if (e.path().extension() != ".h") continue;
            const std::string text = ReadFile(e.path());
            const std::string file = fs::relative(e.path(), kRoot).string();
            // Records each declaration, even one without a proper comment line. Such an event
            // keeps empty sets and fails the test instead of going unnoticed.
            for (std::sregex_iterator m(text.begin(), text.end(), bare), end; m != end; ++m)
                events[(*m)[1]].file = file;
            for (std::sregex_iterator m(text.begin(), text.end(), decl), end; m != end; ++m)
                events[(*m)[3]] = {Split((*m)[1]), Split((*m)[2]), file};
        }
    return events;
}

// Who broadcasts and who listens to each event, by the class of the file that does it.
void ReadRegistrations(std::map<std::string, Names>& senders, std::map<std::string, Names>& listeners) {
    static const std::regex call(R"(\b(Broadcast|Listen)\s*\()");
    static const std::regex event(R"(\b\w*MsgType::([A-Z_0-9]+)\b)");
    for (const char* folder : kGameFolders)
        for (const auto& e : fs::recursive_directory_iterator(kRoot / folder)) {
            const auto ext = e.path().extension();
            if (ext != ".h" && ext != ".cpp" && ext != ".inl") continue;
            const std::string text = ReadFile(e.path());
            // The file name stands for the class, so a header and its source file count as one.
            const std::string cls = e.path().stem().string();
            for (std::sregex_iterator c(text.begin(), text.end(), call), end; c != end; ++c) {
                const auto from = text.begin() + c->position() + c->length();
                // The search for event names ends at the statement's first semicolon, or at the
                // end of the text if there is none. A call that picks between two events counts
                // for both.
                const auto to = text.begin() + std::min(text.size(), text.find(';', c->position()));
                for (std::sregex_iterator m(from, to, event); m != end; ++m)
                    ((*c)[1] == "Broadcast" ? senders : listeners)[(*m)[1]].insert(cls);
            }
        }
}

// The reverse of Split, so a failure message shows the list in the form the comment line uses.
std::string Join(const Names& n) {
    std::string out;
    for (const auto& s : n) out += (out.empty() ? "" : ", ") + s;
    return out.empty() ? "nobody" : out;
}

TEST(EventList, EachLineNamesTheSendersAndListenersTheCodeRegisters) {
    const auto declared = DeclaredEvents();
    std::map<std::string, Names> senders, listeners;
    ReadRegistrations(senders, listeners);
    // With no declarations found, the loop below would check nothing and pass.
    ASSERT_GT(declared.size(), 40u) << "the event declarations were not found under " << kRoot;
    for (const auto& [name, line] : declared) {
        SCOPED_TRACE(name + " in " + line.file);
        EXPECT_EQ(line.senders, senders[name]) << "the line should say: sent by " << Join(senders[name]);
        EXPECT_EQ(line.listeners, listeners[name]) << "the line should say: heard by " << Join(listeners[name]);
        // A line that truthfully says "nobody" passes the comparison above but still fails here:
        // each event needs both a sender and a listener.
        EXPECT_FALSE(senders[name].empty()) << "nothing sends it";
        EXPECT_FALSE(listeners[name].empty()) << "nothing hears it";
    }
    for (const auto& [name, who] : senders) EXPECT_TRUE(declared.count(name)) << name << " is sent but declared nowhere";
}

}  // namespace
