#include "foundation/RunOptions.h"

namespace {
RunOptions* gHandedOver = nullptr;  // owned by the application (or a test), never by this file
}  // namespace

RunOptions& RunOptions::Current() {
    static RunOptions defaults;
    if (gHandedOver) return *gHandedOver;
    defaults = RunOptions{};  // nothing written to the defaults outlives the call that wrote it
    return defaults;
}

void RunOptions::Use(RunOptions* options) { gHandedOver = options; }
