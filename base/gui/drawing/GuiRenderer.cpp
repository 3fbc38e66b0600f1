#include "base/gui/drawing/GuiRenderer.h"

namespace gui
{
namespace
{
// The one interface pointer of the process; the renderer's owner installs and removes it.
IGuiRenderer* g_guiRenderer = nullptr;
} // namespace

IGuiRenderer* GetGuiRenderer()
{
    return g_guiRenderer;
}

void SetGuiRenderer(IGuiRenderer* renderer)
{
    g_guiRenderer = renderer;
}
} // namespace gui
