// What a behaviour-tree node's tick reports: finished, or still working.
#pragma once

namespace tolvane::BT {

enum class BTResult { Ended = 1, Running = 2 };

}  // namespace tolvane::BT
