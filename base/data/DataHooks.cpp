#include "base/data/DataHooks.h"

namespace
{
DataHooks& InstalledHooks()
{
    static DataHooks hooks;
    return hooks;
}
} // namespace

void InstallDataHooks(const DataHooks& hooks)
{
    InstalledHooks() = hooks;
}

const DataHooks& GetDataHooks()
{
    return InstalledHooks();
}
