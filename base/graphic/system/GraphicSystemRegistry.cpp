#include "base/graphic/system/GraphicSystemImpl.h"

#include "base/graphic/environment/GroundViewer.h"

void GraphicSystemImpl::ResetForTerrain()
{
    GROUNDVIEWER()->ClearPending();
}
