#include "base/graphic/objects/GraphicHooks.h"

namespace
{
GraphicHooks& InstalledHooks()
{
    static GraphicHooks hooks;
    return hooks;
}
} // namespace

void InstallGraphicHooks(const GraphicHooks& hooks)
{
    InstalledHooks() = hooks;
}

const GraphicHooks& GetGraphicHooks()
{
    return InstalledHooks();
}
