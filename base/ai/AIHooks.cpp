#include "base/ai/AIHooks.h"

namespace
{
AIHooks g_hooks;
} // namespace

void InstallAIHooks(const AIHooks& hooks)
{
    g_hooks = hooks;
}

const AIHooks& GetAIHooks()
{
    return g_hooks;
}
