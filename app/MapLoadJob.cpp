// Scene load progress as a share of the loading bar.
#include "app/MapLoadJob.h"

bool MapLoadJob::IsDone() { return mAsyncLoadOp && mAsyncLoadOp->isDone(); }

float MapLoadJob::CompeltedQuata() {
    if (!mAsyncLoadOp) return 0;
    const float p = mAsyncLoadOp->progress();
    return p < 0.9f ? p * MyQuata : MyQuata;
}
