/*
 * Keeps one hook table, whose entries are null until a table is installed.
 */
#include "base/utils/UtilsHooks.h"

namespace
{
UtilsHooks& InstalledHooks()
{
    static UtilsHooks hooks;
    return hooks;
}
} // namespace

void InstallUtilsHooks(const UtilsHooks& hooks)
{
    InstalledHooks() = hooks;
}

const UtilsHooks& GetUtilsHooks()
{
    return InstalledHooks();
}
