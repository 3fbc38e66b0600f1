/*
 * Sets up a camera together with the node it draws, then renders that node and the screen elements
 * in one frame. The constructor builds the scene, frustum and accumulator; UpdateWorldTransform
 * derives the axes, planes and matrix from the world rotation, and Render passes those axes to the
 * renderer before the frame opens.
 */
#include "engine/main/overlays/NiScreenSpaceCamera.h"

#include "engine/main/geometry/NiBackToFrontAccumulator.h"
#include "engine/main/scene/NiZBufferProperty.h"

NI_IMPLEMENT_TYPE_RECORD(NiScreenSpaceCamera, NiCamera)

NiObject* NiScreenSpaceCamera::CreateObject()
{
    return new NiScreenSpaceCamera;
}

NiScreenSpaceCamera::NiScreenSpaceCamera()
{
    // The property is attached before the states are refreshed, so the refreshed states include
    // it. The root sits at z = 1, one unit along the view direction of an unrotated camera at the
    // origin.
    auto* root = new NiNode(0);
    m_spScene = root;
    auto* zbuffer = new NiZBufferProperty;
    zbuffer->SetZBufferTest(false);
    zbuffer->SetZBufferWrite(false);
    root->AttachProperty(zbuffer);
    root->SetTranslate(NiPoint3(0.0f, 0.0f, 1.0f));
    root->RefreshPropertyStates();
    root->RefreshEffectStates();
    m_kViewFrustum.m_bOrtho = 1;
    NiScreenSpaceCamera::UpdateWorldTransform();
    NiCamera::RecomputeWorldBound();
    m_spScreenAccumulator = new NiBackToFrontAccumulator;
}

void NiScreenSpaceCamera::UpdateWorldTransform()
{
    NiAVObject::UpdateWorldTransform();
    m_kWorldRight = m_kWorld.m_Rotate.GetColumn(0);
    // Column 1 points down the screen, so up is its negative: with no rotation, right is (1, 0,
    // 0), up (0, -1, 0) and direction (0, 0, 1).
    m_kWorldUp = -m_kWorld.m_Rotate.GetColumn(1);
    m_kWorldDir = m_kWorld.m_Rotate.GetColumn(2);
    UpdateFrustumPlanes(m_kViewFrustum);
    UpdateWorldToCameraMatrix();
}

void NiScreenSpaceCamera::Render()
{
    if (!m_spRenderer)
    {
        return;
    }
    m_spRenderer->LoadCameraSetup(m_kWorld.m_Translate, m_kWorldDir, m_kWorldUp, m_kWorldRight, m_kViewFrustum, m_kPort,
                                  nullptr);
    m_spRenderer->OpenFrame();
    CullAndDrawScene();
    DrawScreenPolygons();
    DrawScreenTextures();
    m_spRenderer->CloseFrame();
}

void NiScreenSpaceCamera::ReleaseRendererData(NiRenderer* renderer)
{
    NiCamera::ReleaseRendererData(renderer);
    if (m_spScene)
    {
        m_spScene->ReleaseRendererData(renderer);
    }
}

void NiScreenSpaceCamera::FinishClone(CloneContext& context)
{
    NiCamera::FinishClone(context);
    if (m_spScene)
    {
        m_spScene->FinishClone(context);
    }
}

NiObject* NiScreenSpaceCamera::CloneInstance(CloneContext& context)
{
    auto* clone = new NiScreenSpaceCamera;
    CopyMembers(clone, context);
    if (m_spScene)
    {
        // The clone's constructor has already made a root; this replaces it with a clone of this
        // camera's scene.
        clone->m_spScene = static_cast<NiNode*>(m_spScene->CloneInstance(context));
    }
    return clone;
}

void NiScreenSpaceCamera::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiCamera::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiScreenSpaceCamera"));
}
