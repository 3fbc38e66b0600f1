/*
 * Names the batching mode and steps through the three modes. Welding matters only while batching
 * is on, and a rebuild is requested just when batching itself is switched, not when welding alone
 * goes off.
 */
#include "base/graphic/system/BatchSwitches.h"

const wchar_t* BatchSwitches::ModeName()
{
    if (!batchingEnabled)
    {
        return L"no batching";
    }
    return weldingEnabled ? L"full batching" : L"batching (states only)";
}

const wchar_t* BatchSwitches::CycleMode()
{
    if (!batchingEnabled)
    {
        batchingEnabled = true;
        weldingEnabled = true;
        batchRebuildRequested = true;
    }
    else if (weldingEnabled)
    {
        weldingEnabled = false;
    }
    else
    {
        batchingEnabled = false;
        weldingEnabled = true;
        batchRebuildRequested = true;
    }
    return ModeName();
}
