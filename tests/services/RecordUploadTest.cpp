// The SDK stand-ins' records reaching the local reporting server on 127.0.0.1.
#include "platform/sdk/GameAnalyticsSdk.h"
#include "platform/sdk/RecordUploader.h"
#include "platform/sdk/SdkRecorder.h"
#include "tests/services/ReportingFixture.h"

#include <filesystem>
#include <fstream>

namespace {

using engine::sdk::GameAnalyticsSdk;
using engine::sdk::RecordUploader;
using fmtest::ReportingTest;

// Sends recorded SDK calls through the uploader's queue file to a real server in the same process,
// then reads the server's store to see what arrived. Calls go in through GameAnalyticsSdk, and the
// queue is emptied either by stepping frames or by a direct Flush. The recorder's own file and the
// uploader's queue are two separate files, and a call is queued when a server address is set, so
// StartServer comes before the calls that should travel.
class RecordUploadTest : public ReportingTest {
protected:
    // Gives 0 when the funnel has no entry for the stage, so a missing stage and one without
    // attempts look the same to the caller.
    int64_t Attempts(int64_t stage) {
        for (const auto& s : server->store().Funnel({}))
            if (s.stage == stage) return s.attempts;
        return 0;
    }
};

TEST_F(RecordUploadTest, RecordsArriveInBatchesAndAResentBatchIsStoredOnce) {
    StartServer();
    for (int i = 0; i < 120; ++i) GameAnalyticsSdk::Instance().OnMissionBegin("007");
    // The 121st record carries quotes, a line break and a lone 0xff byte, which is not valid
    // UTF-8. It has to stay one line in the queue and still be accepted by the server, or the
    // count below comes out at 120.
    GameAnalyticsSdk::Instance().OnEvent("name \"with\" <quotes>\n", {{"v", "é\xff"}});
    ASSERT_TRUE(StepUntil([] { return RecordUploader::QueuedCount() == 0; }));
    EXPECT_EQ(Attempts(7), 120);
    const int64_t stored = server->store().CountRecords();
    EXPECT_EQ(stored, 121);

    // The answers were lost: the same records go again, and none is stored twice.
    std::filesystem::copy_file(engine::sdk::SdkRecorder::FilePath(), RecordUploader::FilePath(), std::filesystem::copy_options::overwrite_existing);
    // The recorder's file still holds all 121 calls after the upload. This check also keeps the
    // next wait honest: an empty queue would satisfy it at once.
    ASSERT_EQ(RecordUploader::QueuedCount(), 121u);
    ASSERT_TRUE(StepUntil([] { return RecordUploader::QueuedCount() == 0; }));
    EXPECT_EQ(server->store().CountRecords(), stored);
    EXPECT_EQ(server->store().Requests("/records").size(), 0u);  // records are not protocol requests
}

TEST_F(RecordUploadTest, RecordsWaitWhileTheServerIsDownAndGoWhenItIsBack) {
    StartServer();
    server->Stop();  // the address stays set, nobody answers there
    for (int i = 0; i < 3; ++i) GameAnalyticsSdk::Instance().OnMissionFailed("002", "");
    // 120 frames are two seconds of game time, room for the uploader to try and fail without
    // dropping the three records.
    for (int i = 0; i < 120; ++i) Step();
    EXPECT_EQ(RecordUploader::QueuedCount(), 3u);
    EXPECT_FALSE(RecordUploader::Flush(1.0));

    // A later run, with the server back: the queue left on disk goes first.
    Relaunch();
    // Sets the address again for the new server, whose store uses the same test database and data
    // folder as before.
    StartServer();
    ASSERT_TRUE(RecordUploader::Flush(5.0));
    int64_t lost = 0;
    for (const auto& s : server->store().Funnel({})) lost += s.lost;
    // Sums over all stages: three failures, three losses, so nothing was dropped or sent twice
    // across the relaunch.
    EXPECT_EQ(lost, 3);
}

TEST_F(RecordUploadTest, WithoutAServerTheFileAloneAndAFullQueueDropsTheOldest) {
    GameAnalyticsSdk::Instance().OnMissionBegin("001");
    EXPECT_FALSE(std::filesystem::exists(RecordUploader::FilePath()));
    EXPECT_EQ(Calls("game_analytics", "MissionBegin").size(), 1u);

    engine::Settings::Set("server_url", "http://127.0.0.1:9");  // set, but the queue is full
    {
        // The inner scope closes the stream, so the whole file is on disk before the next call is
        // queued.
        std::ofstream out(RecordUploader::FilePath(), std::ios::binary);
        const std::string old = "{\"rid\":\"old\"," + std::string(200, ' ') + "}\n";
        // Each filler line is 13 + 200 + 2 = 215 bytes, and the loop stops at the first total that
        // reaches the limit, so the file starts out full.
        for (size_t n = 0; n < RecordUploader::kMaxQueuedBytes; n += old.size()) out << old;
    }
    GameAnalyticsSdk::Instance().OnMissionBegin("002");
    EXPECT_LT(std::filesystem::file_size(RecordUploader::FilePath()), RecordUploader::kMaxQueuedBytes);
    std::ifstream in(RecordUploader::FilePath());
    std::string line, last;
    while (std::getline(in, line)) last = line;
    // The newest record is the last line, so room was made at the front of the file and not by
    // refusing the new call.
    EXPECT_NE(last.find("\"mission\":\"002\""), std::string::npos) << last;
}

}  // namespace
