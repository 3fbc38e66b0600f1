#pragma once
// The batcher's process-wide switches and the developer action that cycles them: full batching
// (all on), batching (states only: no welding), no batching (every object drawn by the graphic
// system's ordinary path).
#include <cstdint>

struct BatchSwitches
{
    static inline bool batchingEnabled = true;
    static inline bool weldingEnabled = true;
    // Set when the mode changes; the graphic system files everything again.
    static inline bool batchRebuildRequested = true;

    // Full -> states only -> none -> full; the new mode's name.
    static const wchar_t* CycleMode();
    static const wchar_t* ModeName();
    static void Reset()
    {
        batchingEnabled = true;
        weldingEnabled = true;
        batchRebuildRequested = true;
    }
};
