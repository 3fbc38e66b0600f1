/*
 * Hands the scene-graph work of a mesh particle system to the node that holds the particles'
 * meshes. On a downward update with controllers, the properties and ordinary controllers run
 * first, then the world transform is computed and copied onto the node, then the update controller
 * runs, and last the bound is taken from the node. Property and effect state go through the base
 * class and then to the node, while culling goes to the node alone. The node is looked up through
 * the data at each use, and without one these steps do only their base class part.
 */
#include "engine/particles/NiMeshParticleSystem.h"

#include "engine/main/scene/NiProperty.h"
#include "engine/particles/NiPSysUpdateCtlr.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiMeshParticleSystem, NiParticleSystem)

NiObject* NiMeshParticleSystem::CreateObject()
{
    return new NiMeshParticleSystem;
}

NiMeshParticleSystem::NiMeshParticleSystem(NiMeshPSysData* data, bool worldSpace) : NiParticleSystem(data, worldSpace)
{
}

// Null when the system has no mesh particle data, so callers test the result before using it.
NiNode* NiMeshParticleSystem::GetMeshNode() const
{
    const NiMeshPSysData* data = GetMeshPSysData();
    return data ? data->GetMeshNode() : nullptr;
}

// The node's answers land in locals and are dropped, so the meshes never change the caller's
// selective flag. Rigid is reported as false whatever the base class found, with or without a
// node.
void NiMeshParticleSystem::ComputeUpdateFlags(bool& selective, bool transforms, bool& rigid)
{
    NiParticleSystem::ComputeUpdateFlags(selective, transforms, rigid);
    if (NiNode* node = GetMeshNode())
    {
        bool nodeSelective = false;
        bool nodeRigid = false;
        node->ComputeUpdateFlags(nodeSelective, transforms, nodeRigid);
        node->SetFlag(SELECTIVE_UPDATE_RIGID, false);
    }
    rigid = false;
}

void NiMeshParticleSystem::UpdateSubtreeDown(float time, bool runControllers)
{
    if (runControllers)
    {
        for (const NiPropertyPtr& property : m_kProperties)
        {
            if (property && property->GetControllers())
            {
                property->Update(time);
            }
        }
        // The simulation needs this frame's world transform: the update controller runs last.
        NiTimeController* update = nullptr;
        for (NiTimeController* walk = GetControllers(); walk; walk = walk->GetNext())
        {
            if (NiDynamicCast<NiPSysUpdateCtlr>(walk))
            {
                update = walk;
            }
            else
            {
                walk->UpdateAtTime(time);
            }
        }
        UpdateWorldTransform();
        if (update)
        {
            update->UpdateAtTime(time);
        }
    }
    else
    {
        UpdateWorldTransform();
    }
    // Has to follow the update controller: the bound is gathered from the meshes, which that
    // controller's step has just moved.
    RecomputeWorldBound();
    m_fTime = time;
    m_bUpdateControllers = runControllers;
}

void NiMeshParticleSystem::UpdateFlaggedParts(float time)
{
    NiParticleSystem::UpdateFlaggedParts(time);
    m_fTime = time;
}

void NiMeshParticleSystem::UpdateFlaggedRigid(float time)
{
    UpdateFlaggedParts(time);
}

void NiMeshParticleSystem::PushPropertyState(NiPropertyState* state)
{
    NiParticleSystem::PushPropertyState(state);
    if (NiNode* node = GetMeshNode())
    {
        node->PushPropertyState(state);
    }
}

void NiMeshParticleSystem::PushEffectState(NiDynamicEffectState* state)
{
    NiParticleSystem::PushEffectState(state);
    if (NiNode* node = GetMeshNode())
    {
        node->PushEffectState(state);
    }
}

void NiMeshParticleSystem::UpdateWorldTransform()
{
    NiParticleSystem::UpdateWorldTransform();
    if (NiNode* node = GetMeshNode())
    {
        // The system's world transform becomes the node's local one, so the node's own update must
        // come after these three calls. The scale loses its sign: -2 on the system gives 2 on the
        // node.
        node->SetRotate(m_kWorld.m_Rotate);
        node->SetTranslate(m_kWorld.m_Translate);
        node->SetScale(std::fabs(m_kWorld.m_fScale));
        node->UpdateWorldTransform();
    }
}

void NiMeshParticleSystem::RecomputeWorldBound()
{
    NiParticleSystem::RecomputeWorldBound();
    if (NiNode* node = GetMeshNode())
    {
        // The meshes were placed by this update's step; the node gathers their bounds.
        node->RecomputeWorldBound();
        // Replaces the bound the base class has just computed from the particles.
        m_kWorldBound = node->GetWorldBound();
    }
}

// The base class is not called, so the system itself is not collected, and without a node nothing
// is.
void NiMeshParticleSystem::CollectVisible(NiCamera& camera)
{
    if (NiNode* node = GetMeshNode())
    {
        node->CollectVisible(camera);
    }
}

void NiMeshParticleSystem::CopyMembers(NiMeshParticleSystem* clone, CloneContext& context)
{
    NiParticleSystem::CopyMembers(clone, context);
    clone->m_fTime = m_fTime;
    clone->m_bUpdateControllers = m_bUpdateControllers;
}

NiObject* NiMeshParticleSystem::CloneInstance(CloneContext& context)
{
    auto* clone = new NiMeshParticleSystem;
    CopyMembers(clone, context);
    return clone;
}

void NiMeshParticleSystem::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiParticleSystem::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiMeshParticleSystem"));
}
