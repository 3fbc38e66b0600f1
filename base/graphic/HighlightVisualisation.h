#pragma once
// The highlight visualisation: the outline of selected objects. So far its start, its on flag and
// its release; the outline pass comes with post-processing.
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

private:
    bool m_initialized = false;
};

HighlightVisualisation* HIGHLIGHTVISUALISATION();
