// The save-file store: round trip, damaged files, failed writes and process kills in the middle of a save.
#include "platform/SaveFile.h"

#include "platform/Log.h"
#include "tests/platform/SaveFileTestDir.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::SaveFile;
using nlohmann::json;

class SaveFileTest : public fmtest::DataDirTest {
protected:
    void TearDown() override {
        SaveFile::SetFaultHookForTests({});
        DataDirTest::TearDown();
    }
    // Writes two generations, so the file holds {"n": 2} and the backup {"n": 1}.
    void WriteTwoGenerations() {
        SaveFile f("s.bin");
        f.Save("rec", json{{"n", 1}});
        ASSERT_TRUE(f.FileSync());
        f.Save("rec", json{{"n", 2}});
        ASSERT_TRUE(f.FileSync());
    }
    static int LoadedN(const SaveFile& f) {
        auto v = f.Load("rec");
        return v ? v->value("n", -1) : 0;
    }
    engine::LogCapture log;
};

TEST_F(SaveFileTest, RecordsSurviveReopenAndBackupHoldsThePreviousFile) {
    const json nested = {{"name", "x"}, {"cells", json::array({{{"id", 3}, {"lock", true}}, {{"id", -7}, {"lock", false}}})}, {"big", 1LL << 40}};
    {
        SaveFile f("s.bin");
        EXPECT_FALSE(f.HasKey("a"));
        f.Save("a", nested);
        f.Save("b", "text");
        f.Save("gone", 1);
        EXPECT_TRUE(f.Delete("gone"));
        EXPECT_FALSE(f.Delete("gone"));
        ASSERT_TRUE(f.FileSync());
        f.Save("b", "second");
        ASSERT_TRUE(f.FileSync());
    }
    SaveFile again("s.bin");
    EXPECT_EQ(again.Load("a"), nested);
    EXPECT_EQ(again.Load("b"), json("second"));
    EXPECT_EQ(again.Keys(), (std::vector<std::string>{"a", "b"}));
    auto backup = SaveFile::Decode(ReadBytes(again.BackupPath()));
    ASSERT_TRUE(backup);
    EXPECT_EQ((*backup)["b"], "text");
    EXPECT_TRUE(FilesStartingWith("s.bin.tmp").empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(SaveFileTest, MissingFileStartsEmptyWithoutAnyLine) {
    SaveFile f("none.bin");
    EXPECT_TRUE(f.Keys().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(SaveFileTest, DamagedFileIsMovedAsideAndTheBackupLoaded) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* reason = nullptr;  // in the error line, when the case has a reason of its own
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"torn in the header", [](auto& b) { b.erase(b.begin() + 10, b.end()); }},
        {"torn in the payload", [](auto& b) { b.erase(b.end() - 3, b.end()); }},
        {"bit flip in the payload", [](auto& b) { b[b.size() - 2] ^= 0x10; }},
        {"bit flip in the length", [](auto& b) { b[8] ^= 0x01; }},
        {"trailing bytes", [](auto& b) { b.push_back(0); }},
        {"not a save file", [](auto& b) { b.assign({'h', 'e', 'l', 'l', 'o'}); }},
        // Intact checksums around hostile records: refused whole, like any other damage.
        {"a map announcing 2^60 entries", [](auto& b) { b = SaveFile::Wrap(std::vector<std::uint8_t>{0xBB, 0x10, 0, 0, 0, 0, 0, 0, 0}); }, "announces"},
        {"100,000 nested arrays", [](auto& b) {
             std::vector<std::uint8_t> p = {0xA1, 0x63, 'r', 'e', 'c'};
             p.insert(p.end(), 100000, 0x81);
             p.push_back(0x00);
             b = SaveFile::Wrap(p);
         }, "nested deeper"},
        {"100,000 nested indefinite byte strings", [](auto& b) {  // fuzzer find: the decoder recursed into each
             std::vector<std::uint8_t> p = {0xA1, 0x63, 'r', 'e', 'c'};
             p.insert(p.end(), 100000, 0x5F);
             b = SaveFile::Wrap(p);
         }, "indefinite-length"},
        {"larger than the size limit", [](auto& b) { b.resize(SaveFile::kMaxFileBytes + 1); }, "larger than 16 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        WriteTwoGenerations();
        std::vector<std::uint8_t> bytes = ReadBytes(PathOf("s.bin"));
        c.damage(bytes);
        WriteBytes(PathOf("s.bin"), bytes);
        log.Clear();

        SaveFile f("s.bin");
        EXPECT_EQ(LoadedN(f), 1);
        EXPECT_TRUE(log.Contains("cannot be read"));
        EXPECT_TRUE(log.Contains("loaded the backup"));
        if (c.reason) {
            EXPECT_TRUE(log.Contains(c.reason));
        }
        const auto aside = FilesStartingWith("s.bin.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), bytes);

        // The next save neither touches the damaged copy nor loses the backup it came from.
        f.Save("rec", json{{"n", 3}});
        ASSERT_TRUE(f.FileSync());
        EXPECT_EQ(ReadBytes(aside[0]), bytes);
        EXPECT_EQ(LoadedN(SaveFile("s.bin")), 3);
        EXPECT_EQ((*SaveFile::Decode(ReadBytes(PathOf("s.bin.bak"))))["rec"]["n"], 1);
    }
}

TEST_F(SaveFileTest, BothCopiesDamagedStartsEmptyAndKeepsBothAside) {
    WriteTwoGenerations();
    WriteBytes(PathOf("s.bin"), {1, 2, 3});
    WriteBytes(PathOf("s.bin.bak"), {4, 5, 6});
    SaveFile f("s.bin");
    EXPECT_TRUE(f.Keys().empty());
    EXPECT_TRUE(log.Contains("starting empty"));
    EXPECT_EQ(FilesStartingWith("s.bin.damaged-").size(), 1u);
    EXPECT_EQ(FilesStartingWith("s.bin.bak.damaged-").size(), 1u);
}

TEST_F(SaveFileTest, DamagedBackupIsKeptAsideAndAFolderInItsPlaceMovesTheBackups) {
    // A damaged backup beside a good file: said once, kept aside, and the next write backs up again.
    WriteTwoGenerations();
    WriteBytes(PathOf("s.bin.bak"), {9, 9, 9});
    {
        SaveFile f("s.bin");
        EXPECT_EQ(LoadedN(f), 2);
        EXPECT_TRUE(log.Contains("Save backup"));
        ASSERT_EQ(FilesStartingWith("s.bin.bak.damaged-").size(), 1u);
        EXPECT_EQ(ReadBytes(FilesStartingWith("s.bin.bak.damaged-")[0]), (std::vector<std::uint8_t>{9, 9, 9}));
        f.Save("rec", json{{"n", 3}});
        ASSERT_TRUE(f.FileSync());
    }
    EXPECT_EQ((*SaveFile::Decode(ReadBytes(PathOf("s.bin.bak"))))["rec"]["n"], 2);

    // A folder where the backup goes: left alone, the backups go under the other name and are found there.
    std::filesystem::remove(PathOf("s.bin.bak"));
    std::filesystem::create_directory(PathOf("s.bin.bak"));
    log.Clear();
    {
        SaveFile f("s.bin");
        EXPECT_TRUE(log.Contains("is not a file"));
        EXPECT_EQ(f.BackupPath(), PathOf("s.bin.bak-2"));
        f.Save("rec", json{{"n", 4}});
        ASSERT_TRUE(f.FileSync());
    }
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("s.bin.bak")));
    EXPECT_EQ((*SaveFile::Decode(ReadBytes(PathOf("s.bin.bak-2"))))["rec"]["n"], 3);
    std::filesystem::remove(PathOf("s.bin"));
    EXPECT_EQ(LoadedN(SaveFile("s.bin")), 3);
}

TEST_F(SaveFileTest, MissingFileFallsBackToTheBackup) {
    WriteTwoGenerations();
    std::filesystem::remove(PathOf("s.bin"));
    SaveFile f("s.bin");
    EXPECT_EQ(LoadedN(f), 1);
    EXPECT_TRUE(log.Contains("loaded the backup"));
}

TEST_F(SaveFileTest, FailedWriteKeepsThePreviousFileAndTheNextWriteSucceeds) {
    const SaveFile::Step steps[] = {SaveFile::Step::OpenTemp, SaveFile::Step::WriteTemp, SaveFile::Step::SyncTemp,
                                    SaveFile::Step::Rename};
    for (SaveFile::Step step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        TearDown();
        SetUp();
        WriteTwoGenerations();
        const auto before = ReadBytes(PathOf("s.bin"));
        const auto backupBefore = ReadBytes(PathOf("s.bin.bak"));
        log.Clear();

        SaveFile f("s.bin");
        SaveFile::SetFaultHookForTests([step](SaveFile::Step s) { return s == step ? ENOSPC : 0; });
        f.Save("rec", json{{"n", 3}});
        EXPECT_FALSE(f.FileSync());
        EXPECT_TRUE(log.Contains("No space left on device"));
        EXPECT_EQ(ReadBytes(PathOf("s.bin")), before);
        // The backup turns over only once the new file is whole, just before the rename.
        EXPECT_EQ(ReadBytes(PathOf("s.bin.bak")), step == SaveFile::Step::Rename ? before : backupBefore);
        EXPECT_TRUE(FilesStartingWith("s.bin.tmp").empty());
        EXPECT_EQ(LoadedN(f), 3) << "the record in memory is kept";
        EXPECT_EQ(LoadedN(SaveFile("s.bin")), 2);

        SaveFile::SetFaultHookForTests({});
        EXPECT_TRUE(f.FileSync());
        EXPECT_EQ(LoadedN(SaveFile("s.bin")), 3);
    }
}

// A write of records whose bytes are already on storage costs no disk wait and keeps the backup one
// generation back; one whose folder flush failed is not known to be there, so it is written again.
TEST_F(SaveFileTest, UnchangedRecordsAreNotWrittenAgainOnceTheyReachedStorage) {
    WriteTwoGenerations();
    int writes = 0;
    SaveFile::SetFaultHookForTests([&writes](SaveFile::Step s) {
        writes += s == SaveFile::Step::OpenTemp ? 1 : 0;
        return 0;
    });
    SaveFile f("s.bin");  // read at open
    EXPECT_TRUE(f.FileSync());
    f.Save("rec", json{{"n", 2}});
    EXPECT_TRUE(f.FileSync());
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(LoadedN(SaveFile("s.bin")), 2);
    EXPECT_EQ(SaveFile::Decode(ReadBytes(f.BackupPath())).value()["rec"]["n"], 1);

    f.Save("rec", json{{"n", 3}});
    SaveFile::SetFaultHookForTests([&writes](SaveFile::Step s) {
        writes += s == SaveFile::Step::OpenTemp ? 1 : 0;
        return s == SaveFile::Step::SyncDir ? EIO : 0;
    });
    EXPECT_FALSE(f.FileSync());
    SaveFile::SetFaultHookForTests([&writes](SaveFile::Step s) {
        writes += s == SaveFile::Step::OpenTemp ? 1 : 0;
        return 0;
    });
    EXPECT_TRUE(f.FileSync());  // the same bytes, this time with the folder flushed
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(f.FileSync());
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(LoadedN(SaveFile("s.bin")), 3);
}

TEST_F(SaveFileTest, FailedBackupStillWritesTheNewFile) {
    WriteTwoGenerations();
    SaveFile f("s.bin");
    SaveFile::SetFaultHookForTests([](SaveFile::Step s) { return s == SaveFile::Step::Backup ? EACCES : 0; });
    f.Save("rec", json{{"n", 3}});
    EXPECT_TRUE(f.FileSync());
    EXPECT_TRUE(log.Contains("backup not kept"));
    EXPECT_EQ(LoadedN(SaveFile("s.bin")), 3);
}

// A child saves an increasing sequence number as fast as it can and reports every completed save through a
// pipe; it is killed at random moments. After each kill the file must hold the last reported number or the
// one being written when the kill came, never a damaged or reset file.
TEST_F(SaveFileTest, KillDuringSavesLeavesTheLastOrThePreviousRecord) {
    std::mt19937 rng(20240611);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    int rounds = 0, caughtMidWrite = 0;
    std::int64_t expectedAtLeast = 0;
    while (rounds < 300 && std::chrono::steady_clock::now() < deadline) {
        ++rounds;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const unsigned seed = rng();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            std::mt19937 crng(seed);
            SaveFile f("crash.bin");
            std::int64_t n = f.Load("rec") ? f.Load("rec")->value("n", std::int64_t{0}) : 0;
            for (int i = 0; i < 100000; ++i) {
                ++n;
                // Varying sizes, up to 64 KiB, so a kill also lands inside the writes.
                const std::size_t size = 1 + crng() % 65536;
                f.Save("rec", json{{"n", n}, {"pad", std::string(size, static_cast<char>('a' + n % 26))}});
                if (!f.FileSync()) ::_exit(3);
                if (::write(fds[1], &n, sizeof n) != sizeof n) ::_exit(4);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        // Wait for the child's first save, so every round makes progress however slow the disk is,
        // then let it run on for a random while.
        std::int64_t lastAcked = expectedAtLeast, v = 0;
        pollfd pfd{fds[0], POLLIN, 0};
        if (::poll(&pfd, 1, 5000) == 1 && ::read(fds[0], &v, sizeof v) == sizeof v) lastAcked = v;
        ::usleep(static_cast<useconds_t>(rng() % 12000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own, status " << status;

        while (::read(fds[0], &v, sizeof v) == sizeof v) lastAcked = v;
        ::close(fds[0]);

        log.Clear();
        SaveFile f("crash.bin");
        ASSERT_EQ(log.Count(engine::LogLevel::Warning), 0) << "round " << rounds;
        auto rec = f.Load("rec");
        const std::int64_t n = rec ? rec->value("n", std::int64_t{-1}) : 0;
        ASSERT_TRUE(n == lastAcked || n == lastAcked + 1) << "round " << rounds << ": file holds " << n << ", last saved " << lastAcked;
        if (rec) {
            const std::string pad = rec->value("pad", std::string());
            ASSERT_FALSE(pad.empty());
            ASSERT_EQ(pad.find_first_not_of(static_cast<char>('a' + n % 26)), std::string::npos);
        }
        if (n == lastAcked + 1) ++caughtMidWrite;
        expectedAtLeast = n;
    }
    EXPECT_GE(rounds, 20);
    EXPECT_GE(expectedAtLeast, rounds) << "every round saves at least once";
    RecordProperty("rounds", rounds);
    RecordProperty("caughtMidWrite", caughtMidWrite);
}

}  // namespace
