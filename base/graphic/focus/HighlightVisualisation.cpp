#include "base/graphic/focus/HighlightVisualisation.h"

#include "base/utils/Singleton.h"

HighlightVisualisation* HIGHLIGHTVISUALISATION()
{
    return AccessSingleton<HighlightVisualisation>();
}

HighlightVisualisation::~HighlightVisualisation()
{
    ReleaseSingleton(this);
}

bool HighlightVisualisation::Initialize()
{
    m_initialized = true;
    return true;
}

void HighlightVisualisation::Release()
{
    m_initialized = false;
}

void HighlightVisualisation::Render()
{
    ++renderCount;
    drawn = false;
    // Nothing to draw into until the mask and edge targets exist.
}
