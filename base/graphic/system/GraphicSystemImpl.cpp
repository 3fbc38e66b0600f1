/*
 * Creates the graphic system on first request, registers it with a destroyer for the singleton
 * shutdown, and takes it down again. Later calls return the stored pointer. The system owns its
 * environment object, which can be swapped but is never null after construction.
 */
#include "base/graphic/system/GraphicSystemImpl.h"

#include "base/Application/PrivateHeaps.h"
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/effects/SplitAlphaAccumulator.h"
#include "base/graphic/effects/WaterSurface.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/objects/GraphicObjectImage.h"
#include "base/graphic/objects/GraphicObjectKFM.h"
#include "base/graphic/objects/GraphicObjectNIF.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/FrameRateGraph.h"
#include "base/graphic/system/GraphicEnvironment.h"
#include "base/graphic/system/SpriteRepository.h"
#include "base/graphic/utilities/ColorPicker.h"
#include "engine/collision/NiPick.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/textures/NiTexture.h"

GraphicSystemImpl* GRAPHICSYSTEM()
{
    static SingletonExitHolder<GraphicSystemImpl> holder;
    if (GraphicSystemImpl* system = SingletonInstance<GraphicSystemImpl>::pointer)
    {
        return system;
    }
    auto* system = new GraphicSystemImpl();
    system->self = system;
    // Set only after the constructor has returned: a GRAPHICSYSTEM() call from inside it would
    // find no instance and start a second one.
    SingletonInstance<GraphicSystemImpl>::pointer = system;
    auto* destroyer = NewCallback<SingletonDestroyer<GraphicSystemImpl>>(system);
    if (!RegisterSingleton(system, destroyer))
    {
        // A refused registration leaves the destroyer with no owner, so it is freed here.
        FreeCallback(destroyer);
    }
    return system;
}

GraphicSystemImpl::GraphicSystemImpl() : m_environment(std::make_unique<GraphicEnvironment>()) {}

GraphicSystemImpl::~GraphicSystemImpl()
{
    // Shutdown comes first, while the members are intact and before the singleton registration is
    // released.
    Shutdown();
    ReleaseSingleton(this);
}

void GraphicSystemImpl::SetEnvironment(std::unique_ptr<GraphicEnvironment> environment)
{
    // Passing null puts a default environment back.
    m_environment = environment ? std::move(environment) : std::make_unique<GraphicEnvironment>();
}
