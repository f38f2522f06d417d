// Scene load progress as a share of the loading bar.
#include "app/MapLoadJob.h"

bool MapLoadJob::IsDone() { return mAsyncLoadOp && mAsyncLoadOp->isDone(); }

float MapLoadJob::CompeltedQuata() {
    if (!mAsyncLoadOp) return 0;
    const float p = mAsyncLoadOp->progress();
    // The engine's 0.9 is a sum of float steps and may land a hair below it.
    return p < kReadyProgress - 1e-5f ? p * MyQuata : MyQuata;
}
