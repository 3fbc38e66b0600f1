// The one installed set of reads of the synchronisation.
#include "base/graphic/GraphicSystemHooks.h"

namespace
{
GraphicSyncReads& Installed()
{
    static GraphicSyncReads reads;
    return reads;
}
} // namespace

void InstallGraphicSyncReads(const GraphicSyncReads& reads)
{
    Installed() = reads;
}

const GraphicSyncReads& GetGraphicSyncReads()
{
    return Installed();
}
