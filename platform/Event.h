// Event descriptors: the name an event travels under on the bus, with the argument types it carries.
#pragma once

#include <string>
#include <utility>

namespace engine {

/// An event of the bus. Declaring `Event<int64_t, int32_t> BUY_SOLDIER{"buy_soldier"}` fixes what its
/// listeners take and what a broadcast passes, so the bus checks both at compile time. The name is the
/// same one string-keyed callers use, and the bus's run-time check still guards those.
/// Arguments are value types (a listener may take them by const reference).
template <class... A>
class Event {
public:
    explicit Event(std::string name) : mName(std::move(name)) {}

    const std::string& name() const { return mName; }
    /// String-keyed callers (and tables of names) see the plain name.
    operator const std::string&() const { return mName; }

private:
    std::string mName;
};

}  // namespace engine
