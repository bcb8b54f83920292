#pragma once

#include <cstdint>

// How sure the window is of an output's route.
enum class RouteCertainty : uint8_t
{
    // Read from the device, confirmed by it, loaded, or set offline.
    Known,
    // A table reading stopped before it reached the output.
    NotRead,
    // A route command for the output drew no complete answer: the device may or may not
    // hold the route asked for.
    Unconfirmed,
};
