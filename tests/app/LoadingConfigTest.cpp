// The weighted job queue behind the loading bars.
#include "app/LoadingConfig.h"
#include "app/MapLoadJob.h"
#include "app/PreLoadJob.h"
#include "app/GameResLoader.h"

#include <gtest/gtest.h>

namespace {

// A job whose progress and end the test sets.
class ScriptedJob final : public LoadJob {
public:
    using LoadJob::LoadJob;
    bool IsDone() override { return done; }
    float CompeltedQuata() override { return part; }
    void OnStart(std::shared_ptr<engine::AsyncOperation>) override {}
    bool done = false;
    float part = 0;
};

class ScriptedOp final : public engine::AsyncOperation {
public:
    float progress() const override { return p; }
    bool isDone() const override { return done; }
    float p = 0;
    bool done = false;
};

TEST(LoadingConfig, PercentAddsFinishedSharesToTheHeadAndCountsFinishedJobsInFull) {
    LoadingConfig cfg;
    EXPECT_EQ(cfg.Percent(), 0);  // nothing queued, nothing finished
    bool removed = true;
    cfg.OnUpdate(removed);
    EXPECT_FALSE(removed);

    auto* a = new ScriptedJob(30);
    auto* b = new ScriptedJob(70);
    cfg.Enqueue(std::unique_ptr<LoadJob>(a));
    cfg.Enqueue(std::unique_ptr<LoadJob>(b));
    a->part = 12;
    b->part = 50;  // not at the head: not counted
    EXPECT_FLOAT_EQ(cfg.Percent(), 12);

    // Both report done; only one leaves per update, and the first counts its whole 30.
    a->done = true;
    b->done = true;
    cfg.OnUpdate(removed);
    EXPECT_TRUE(removed);
    EXPECT_FLOAT_EQ(cfg.mfCompeltePercent, 30);
    EXPECT_FLOAT_EQ(cfg.Percent(), 80);
    cfg.OnUpdate(removed);
    EXPECT_TRUE(removed);
    EXPECT_TRUE(cfg.Jobs.empty());
    EXPECT_FLOAT_EQ(cfg.Percent(), 100);

    cfg.OnStart();
    EXPECT_TRUE(cfg.Jobs.empty());
    EXPECT_EQ(cfg.Percent(), 0);
}

TEST(LoadingConfig, MapLoadJobFollowsTheSceneLoadAndIsCompleteFromNinetyPercent) {
    struct Case {
        bool started;
        float progress;
        bool opDone;
        float quata;
        bool done;
    };
    const Case cases[] = {
        {false, 0.0f, false, 0.0f, false},   // no handle yet
        {true, 0.0f, false, 0.0f, false},
        {true, 0.5f, false, 25.0f, false},
        {true, 0.89f, false, 44.5f, false},  // just under 95 % on the splash
        {true, 0.9f, false, 50.0f, false},   // the engine waits to switch: full share
        {true, 1.0f, true, 50.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        MapLoadJob job(50);
        auto op = std::make_shared<ScriptedOp>();
        op->p = c.progress;
        op->done = c.opDone;
        if (c.started) job.OnStart(op);
        EXPECT_FLOAT_EQ(job.CompeltedQuata(), c.quata);
        EXPECT_EQ(job.IsDone(), c.done);
    }
}

TEST(LoadingConfig, PreLoadJobCountsDownFromTheRequestsPendingAtItsStart) {
    auto& loader = GameResLoader::Instance();
    PreLoadJob job(40);
    loader.CurReqCount = 0;
    EXPECT_TRUE(job.IsDone());
    EXPECT_FLOAT_EQ(job.CompeltedQuata(), 40);  // nothing pending is complete
    loader.CurReqCount = 4;
    job.OnStart(nullptr);
    EXPECT_FLOAT_EQ(job.CompeltedQuata(), 0);
    loader.CurReqCount = 1;
    EXPECT_FLOAT_EQ(job.CompeltedQuata(), 30);
    EXPECT_FALSE(job.IsDone());
    loader.CurReqCount = 0;
}

}  // namespace
