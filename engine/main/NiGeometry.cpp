/*
 * Stores the property and effect states pushed down to a leaf and hands them to the renderer when
 * the leaf is drawn. CollectVisible saves the camera's active planes, then either leaves the
 * object with the accumulator or draws it at once.
 */
#include "engine/main/NiGeometry.h"

#include "engine/main/NiAccumulator.h"
#include "engine/main/NiCamera.h"
#include "engine/main/NiRenderer.h"

NI_IMPLEMENT_TYPE_RECORD(NiGeometry, NiAVObject)

void NiGeometry::DrawImmediate(NiRenderer* renderer)
{
    if (!renderer)
    {
        return;
    }
    renderer->SetCurrentPropertyState(m_spPropState);
    renderer->SetCurrentEffectState(m_spEffectState);
    for (NiTimeController* walk = GetControllers(); walk; walk = walk->GetNext())
    {
        walk->BeforeDraw();
    }
    renderer->SetCullPlaneMask(m_uiCullPlaneMask);
}

void NiGeometry::PushPropertyState(NiPropertyState* state)
{
    // Holds a reference to the incoming state until the merge is done and its result stored.
    NiPropertyStatePtr keep(state);
    m_spPropState = MergeProperties(state, true);
}

void NiGeometry::PushEffectState(NiDynamicEffectState* state)
{
    m_spEffectState = state;
}

void NiGeometry::CollectVisible(NiCamera& camera)
{
    m_uiCullPlaneMask = camera.GetFrustumPlanes().m_uiActivePlanes;
    NiRenderer* renderer = camera.GetRenderer();
    if (!renderer)
    {
        return;
    }
    NiAccumulator* accumulator = renderer->GetAccumulator();
    // A true result means the accumulator has taken the object, so drawing here as well would draw
    // it twice.
    if (accumulator && accumulator->CollectObject(this))
    {
        return;
    }
    DrawImmediate(renderer);
}
