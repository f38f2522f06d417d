// The app's own native support class: on a phone it creates the banner; here it asks the ad SDK for one.
#pragma once

namespace engine::sdk {

class AppSupport {
public:
    /// The app's current activity (none on a desktop).
    static void* currentActivity() { return nullptr; }
    /// Creates the banner for the activity: the ad SDK loads one and reports it with its banner events.
    static void showBanner(void* activity);
};

}  // namespace engine::sdk
