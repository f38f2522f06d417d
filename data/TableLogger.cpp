// Table log targets.
#include "data/TableLogger.h"

#include <algorithm>

// Keeps targets in the order they were added and passes each line to them in turn; removing an
// unknown id changes nothing.
int TableLogger::AddTarget(Target target) {
    const int id = mNextId++;
    mTargets.push_back({id, std::move(target)});
    return id;
}

void TableLogger::RemoveTarget(int id) {
    std::erase_if(mTargets, [id](const Entry& e) { return e.id == id; });
}

void TableLogger::Write(int level, std::string_view text) const {
    for (const Entry& e : mTargets) e.fn(level, text);
}
