// The mirror water's reflection pass: it runs through the graphic system's scene update and
// draw, so it lives with the system (MirrorWater itself is one of the effects).
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/time/AITime.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/NiDX9Renderer.h"

#include <array>

void MirrorWater::Update(float depth)
{
    auto* renderer = dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent());
    if (!renderer || !renderTarget || !camera)
    {
        return;
    }
    // 2: a reset lost the texture's contents, so the reflection is drawn at once; otherwise every
    // updateInterval-th call (the 1st, the interval + 1st, ...).
    if (renderer->GetResetCount() != lastResetCount)
    {
        lastResetCount = renderer->GetResetCount();
    }
    else if (updateInterval >= 2)
    {
        ++updateCounter;
        if (updateCounter % updateInterval != 1)
        {
            return;
        }
    }
    // 3-4.
    if (renderer->IsDeviceLost() || !SingletonExists<CameraSystemImpl>() || !SingletonExists<GameObjectManager>() ||
        !SingletonExists<GraphicSystemImpl>())
    {
        return;
    }
    CameraSystemImpl* cameras = CAMERASYSTEM();
    NiCamera* master = cameras->GetMasterCamera();
    GameObjectPtr masterObject;
    if (!master || !GAMEOBJECTMANAGER()->GetObject(cameras->m_masterId, masterObject) || !masterObject)
    {
        return;
    }
    // 4: the whole texture unless the water shows in less of it.
    const auto side = static_cast<std::int32_t>(GetTextureSize());
    Rectangle scissor{0, 0, side, side};
    UpdateCamera(*master, *masterObject, &scissor, GRAPHICCONFIG()->waterReflection >= 1);
    // 5: a failed switch of the target skips the frame.
    if ((flags & kNoWaterVisible) != 0 || !renderer->BindDrawTarget(renderTarget))
    {
        return;
    }

    // 6-7.
    rendering = true;
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    system->cameraWaterDepth = depth;
    const bool reducedScene = system->reducedScene;
    system->SetReducedScene(false);
    system->SetPass(RenderPass::WaterReflection);
    const std::uint16_t narrowed = kScissorSupported | kWaterProjected | kScissorNarrowed;
    NiCamera* culling = (flags & narrowed) == narrowed && clipCamera ? clipCamera.Get() : camera.Get();
    system->UpdateScene(culling, static_cast<float>(AITIME()->GameSeconds()), nullptr);

    // 8-10: only the depth is cleared (the sky covers the colour); the plane mirrored when the
    // camera is under the water. The renderer keeps its own background colour afterwards.
    NiColorA background;
    renderer->ReadBackgroundColor(background);
    if (SingletonExists<CExteriorAreaImpl>())
    {
        renderer->StoreBackgroundColorA(EXTERIORAREA()->m_ambient);
    }
    renderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_ZBUFFER);
    renderer->StoreBackgroundColorA(background);
    std::array<float, 4> plane = clipPlane;
    if (!cameraAbove)
    {
        for (float& value : plane)
        {
            value = -value;
        }
    }
    // 9: only the rectangle where water shows is drawn.
    auto* services = dynamic_cast<NiD3DRendererServices*>(renderer);
    NiD3DRenderState* states = services ? services->GetRenderState() : nullptr;
    const bool scissorTest = (flags & narrowed) == narrowed && states && renderer->GetD3DDevice();
    if (scissorTest)
    {
        const RECT area{scissor.left, scissor.top, scissor.right, scissor.bottom};
        states->WriteRenderState(D3DRS_SCISSORTESTENABLE, 1u);
        renderer->GetD3DDevice()->SetScissorRect(&area);
    }
    renderer->OpenFrame();
    system->Render(plane.data(), camera, nullptr);
    renderer->CloseFrame();

    // 11-12.
    if (scissorTest)
    {
        states->WriteRenderState(D3DRS_SCISSORTESTENABLE, 0u);
    }
    renderer->BindDrawTarget(nullptr);
    reflectionDrawn = true;
    rendering = false;
    system->SetReducedScene(reducedScene);
}
