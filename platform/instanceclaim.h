#pragma once

namespace tessarine {

// What a launch's claim to be the user session's one running copy came to.
enum class InstanceClaim {
    // This process is the session's copy from now on.
    Claimed,
    // Another copy runs and has been asked to show its window: this process ends.
    HandedOver,
    // Another copy holds the claim but did not answer in time: this process ends too, since a second copy could
    // not open the token store the first one holds.
    Unanswered,
    // The way of claiming is not there (no session bus): another way is tried.
    Unavailable,
};

} // namespace tessarine
