/*
 * Draws particles as scene objects: child i of a container node stands for particle i. The
 * container belongs to the model data and has no parent, so this class forwards update flags,
 * property and effect states, culling and renderer release to it by hand. Update calls store the
 * time first; UpdateWorldTransform then copies the particle arrays into the children and updates
 * the container with that time. Without a container the forwarding steps do nothing.
 */
#include "engine/main/particles/NiParticleMeshes.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/particles/NiParticleMeshesNesting.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiParticleMeshes, NiParticles)

NiObject* NiParticleMeshes::CreateObject()
{
    return new NiParticleMeshes;
}

NiNode* NiParticleMeshes::GetContainer() const
{
    NiParticleMeshesData* data = GetMeshesData();
    return data ? data->GetContainer() : nullptr;
}

void NiParticleMeshes::ComputeUpdateFlags(bool& selective, bool, bool& rigid)
{
    // The instances move with the particles, so this object and its container always update
    // their transforms.
    NiParticles::ComputeUpdateFlags(selective, true, rigid);
    if (NiNode* container = GetContainer())
    {
        container->ComputeUpdateFlags(selective, true, rigid);
        // Cleared after the container has computed its flags, so that call cannot leave it marked
        // rigid. The caller also gets rigid as false below.
        container->SetFlag(SELECTIVE_UPDATE_RIGID, false);
    }
    rigid = false;
}

void NiParticleMeshes::UpdateSubtreeDown(float time, bool runControllers)
{
    // UpdateWorldTransform takes no time argument and reads this member, so it must be set before
    // the base update starts.
    m_fLastUpdateTime = time;
    m_bLastRunControllers = runControllers;
    NiParticles::UpdateSubtreeDown(time, runControllers);
}

void NiParticleMeshes::UpdateFlaggedParts(float time)
{
    m_fLastUpdateTime = time;
    NiAVObject::UpdateFlaggedParts(time);
}

void NiParticleMeshes::UpdateFlaggedRigid(float time)
{
    m_fLastUpdateTime = time;
    // Takes the same path as UpdateFlaggedParts, because a rigid update would not fit instances
    // that move on their own.
    NiAVObject::UpdateFlaggedParts(time);
}

void NiParticleMeshes::PushPropertyState(NiPropertyState* state)
{
    NiParticles::PushPropertyState(state);
    if (NiNode* container = GetContainer())
    {
        // Passes on this object's state, which the base call has just set up, not the incoming
        // one, so the instances inherit the properties attached here.
        container->PushPropertyState(m_spPropState);
    }
}

void NiParticleMeshes::PushEffectState(NiDynamicEffectState* state)
{
    NiParticles::PushEffectState(state);
    if (NiNode* container = GetContainer())
    {
        container->PushEffectState(m_spEffectState);
    }
}

void NiParticleMeshes::UpdateWorldTransform()
{
    NiParticles::UpdateWorldTransform();
    NiParticleMeshesData* data = GetMeshesData();
    NiNode* container = data ? data->GetContainer() : nullptr;
    if (!container)
    {
        return;
    }
    const NiPoint3* positions = data->GetVertices();
    const float* radii = data->GetRadii();
    const float* sizes = data->GetSizes();
    const Quaternion* rotations = data->GetRotations();
    const std::uint16_t active = data->GetActiveVertexCount();
    for (std::uint16_t i = 0; i < active; ++i)
    {
        // Slots may be empty. Children at or past the active count are not visited and keep their
        // last local transform.
        NiAVObject* instance = container->GetAt(i);
        if (!instance)
        {
            continue;
        }
        // Data built in code may lack an array; the instance then keeps that part of its place.
        if (positions)
        {
            instance->SetTranslate(positions[i]);
        }
        if (rotations)
        {
            instance->SetRotate(rotations[i].ToRotation());
        }
        if (radii || sizes)
        {
            // A missing array counts as 1 and the sign is dropped: size 2 with radius -0.5 gives
            // scale 1.
            instance->SetScale(std::fabs((sizes ? sizes[i] : 1.0f) * (radii ? radii[i] : 1.0f)));
        }
    }
    // The container has no parent, so its local transform is its world transform.
    container->SetRotate(m_kWorld.m_Rotate);
    container->SetTranslate(m_kWorld.m_Translate);
    container->SetScale(std::fabs(m_kWorld.m_fScale));
    // Runs after the local transforms are set, since the children's world transforms derive from
    // them. Controllers are not run in this pass.
    container->UpdateSubtreeDown(m_fLastUpdateTime, false);
    if (data->GetRefreshStates())
    {
        RefreshPropertyStates();
        RefreshEffectStates();
        // Resetting the request makes the refresh happen once, not on every update.
        data->SetRefreshStates(false);
    }
}

void NiParticleMeshes::CollectVisible(NiCamera& camera)
{
    if (NiNode* container = GetContainer())
    {
        // Only the container is collected; the base version is not called, so the particles are
        // not also drawn as plain ones.
        container->CollectVisible(camera);
    }
}

void NiParticleMeshes::ReleaseRendererData(NiRenderer* renderer)
{
    NiParticles::ReleaseRendererData(renderer);
    if (NiNode* container = GetContainer())
    {
        container->ReleaseRendererData(renderer);
    }
}

void NiParticleMeshes::AfterLinkFixup(NiStream& stream)
{
    NiParticles::AfterLinkFixup(stream);
    // The check waits for the base fixup because it follows links between objects. A null reason
    // means the nesting is acceptable.
    if (const char* reason = CheckParticleMeshNesting(*this))
    {
        stream.MarkCorrupt(reason);
    }
}

NiObject* NiParticleMeshes::CloneInstance(CloneContext& context)
{
    auto* clone = new NiParticleMeshes;
    CopyMembers(clone, context);
    return clone;
}

void NiParticleMeshes::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiParticles::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiParticleMeshes"));
}
