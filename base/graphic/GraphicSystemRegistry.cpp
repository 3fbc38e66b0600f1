/*
 * Has the ground viewer drop its pending entries when the graphic system is reset for a terrain.
 */
#include "base/graphic/GraphicSystemImpl.h"

#include "base/graphic/GroundViewer.h"

void GraphicSystemImpl::ResetForTerrain()
{
    GROUNDVIEWER()->ClearPending();
}
