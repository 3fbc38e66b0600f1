#pragma once
// The on-screen frame-rate graph of the developer view. So far its shown state and the three
// timing values the performance report reads; the line drawing comes with the frame rate display.
#include <array>

class FrameRateGraph
{
public:
    // Forgets the timings.
    void Reset() { timings = {0.0f, 0.0f, 0.0f}; }

    bool shown = false;
    // Frame, update and draw time of the last frame, in milliseconds.
    std::array<float, 3> timings{0.0f, 0.0f, 0.0f};
};
