// The SDK stand-ins as a whole.
#pragma once

namespace engine::sdk {

/// Tests: fresh local SDKs, device settings back to their start values, no pending SDK answers.
void ResetSdksForTests();

}  // namespace engine::sdk
