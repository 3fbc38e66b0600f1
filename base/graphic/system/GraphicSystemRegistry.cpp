#include "base/Application/GraphicConfig.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/system/GraphicEnvironment.h"
#include "base/graphic/system/GraphicSystemImpl.h"

void GraphicSystemImpl::ResetForTerrain()
{
    // The ground is rebuilt for the new terrain: the frame drawing the old tiles ends first.
    WaitForFrame();
    GROUNDVIEWER()->ClearPending();
    const GraphicConfig& config = *GRAPHICCONFIG();
    m_environment->LoadGround(config.levelValue, config.IsEnabled(GraphicFeatureBit::NormalMapping));
}
