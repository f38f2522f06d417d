// Switches of the behaviour-tree toolkit: optional log lines for actions and the blackboard.
#pragma once

namespace tolvane::BT {

struct BTConfiguration {
    /// Log a line when an action enters and exits.
    static inline bool ENABLE_BTACTION_LOG = false;
    /// Log a line for every blackboard store.
    static inline bool ENABLE_DATABASE_LOG = false;
    /// Kept for trees that want a minimum time between state changes; the toolkit does not read it.
    static inline float min_state_interval = 0.1f;
};

/// Kinds of comparison a tree may name; no toolkit operation uses it.
enum class CheckType { Same = 0, Different = 1 };

}  // namespace tolvane::BT
