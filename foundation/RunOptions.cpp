#include "foundation/RunOptions.h"

namespace {
RunOptions* sHandedOver = nullptr;  // owned by the application (or a test), never by this file
}  // namespace

RunOptions& RunOptions::Current() {
    static RunOptions sDefaults;
    if (sHandedOver) return *sHandedOver;
    sDefaults = RunOptions{};  // nothing written to the defaults outlives the call that wrote it
    return sDefaults;
}

void RunOptions::Use(RunOptions* options) { sHandedOver = options; }
