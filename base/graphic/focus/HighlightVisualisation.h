#pragma once
// The highlight visualisation: the outline of selected objects. So far its start, its on flag,
// its release and its frame's draw, which without the mask and edge targets (they come with
// post-processing) draws nothing.
#include <cstdint>

class HighlightVisualisation
{
public:
    HighlightVisualisation() = default;
    ~HighlightVisualisation();
    HighlightVisualisation(const HighlightVisualisation&) = delete;
    HighlightVisualisation& operator=(const HighlightVisualisation&) = delete;

    // Nothing to create yet: true.
    bool Initialize();
    void Release();
    bool IsInitialized() const { return m_initialized; }

    bool on = false;

    // The frame's outline: the mask of the focused objects, then the outline over the frame.
    // `drawn` tells whether the mask got an object this frame.
    void Render();
    bool drawn = false;
    // Frames asked to draw since the start.
    std::uint32_t renderCount = 0;

private:
    bool m_initialized = false;
};

HighlightVisualisation* HIGHLIGHTVISUALISATION();
