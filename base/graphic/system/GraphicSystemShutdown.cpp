// The graphic system's end: Shutdown tears down what Initialize made, in its order.
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/effects/SplitAlphaAccumulator.h"
#include "base/graphic/effects/WaterSurface.h"
#include "base/graphic/environment/EnvironmentPicker.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/CDXUtils.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/FrameRateGraph.h"
#include "base/graphic/system/GraphicEnvironment.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/SpriteRepository.h"
#include "base/graphic/utilities/ColorPicker.h"
#include "engine/collision/NiPick.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/textures/NiTexture.h"

#include <unordered_map>
#include <vector>

// A second call does no harm: the flag tested below is cleared as the very last step, so a
// repeated call only waits for the frame and returns. The wait comes first because everything
// after it changes or releases state of the graphic system.
void GraphicSystemImpl::Shutdown()
{
    WaitForFrame();
    if (!initialized)
    {
        return;
    }
    frameCamera = nullptr;
    DropQueuedAdditions();
    UpdateObjectLists();
    newGraphics.clear();
    actorGraphics.clear();
    // The ids are copied out first, so the removal loop does not rely on map iterators staying
    // valid while RemoveObject works.
    std::vector<std::uint32_t> ids;
    ids.reserve(objects.size());
    for (const auto& entry : objects)
    {
        ids.push_back(entry.first);
    }
    for (const std::uint32_t id : ids)
    {
        RemoveObject(id);
    }
    // Each graphic is released as in a frame (picking root, lights) before the map is emptied.
    UpdateObjectLists();
    // Swapping with an empty temporary gives back the bucket array too, which clear() may keep
    // allocated.
    std::unordered_map<std::uint32_t, RegisteredGraphic>().swap(objects);
    CDXUtils::Release();
    batchGroups.clear();
    // The ground picker lets go of the ground it was picking on.
    if (SingletonExists<EnvironmentPicker>())
    {
        ENVIRONMENTPICKER()->SetTarget(nullptr);
    }

    // Dereferenced without a test, so m_environment must still be set here and stay so until the
    // last Release call below.
    GraphicEnvironment& environment = *m_environment;
    // The indications are reset later than the billboard renderer, so their link to it is cut
    // before billboardRenderer goes away.
    if (indications)
    {
        indications->LinkBillboardRenderer(nullptr);
    }
    environment.DestroyScreenshotWriter();
    spriteRepository.reset();
    billboardRenderer.reset();
    frameRateGraph.reset();
    waterSurface.reset();
    colorPicker = nullptr;
    rayPicker.reset();
    rayPickRoot = nullptr;
    debugNode = nullptr;
    postProcess.reset();
    causticsTexture = nullptr;
    environment.ReleaseGroundViewer();
    environment.ReleasePlantRenderer();
    environment.ReleaseDeepSea();
    environment.ReleaseFocusSystem();
    environment.ReleaseShaderSystem();
    environment.ReleaseExteriorArea();
    environment.ReleaseHighlight();
    environment.ReleaseShadowMap();
    environment.ReleaseDepthMap();
    wireframe = nullptr;
    alphaAccumulator = nullptr;
    indications.reset();
    terrainObjectId = 0;
    initialized = false;
}
