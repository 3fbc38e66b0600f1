/*
 * Runs a particle simulation as an ordered chain of modifiers over one shared block of particle
 * data. UpdateSystem is the heart of it: it resets when asked or when time runs backwards, then
 * lets each active modifier step the data in turn. The list owns the modifiers and sets their
 * order, while a map of plain pointers finds them by name, so adding and removing must keep both
 * in agreement. A world-space system drops rotation and translation from its world transform and
 * bound. Cloning and loading first create or read the parts and join them up in a later pass.
 */
#include "engine/particles/NiParticleSystem.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/particles/NiPSysAgeDeathModifier.h"
#include "engine/particles/NiPSysColliderManager.h"
#include "engine/particles/NiPSysModifierCtlr.h"
#include "engine/particles/NiPSysSpawnModifier.h"

#include <algorithm>

NI_IMPLEMENT_TYPE_RECORD(NiParticleSystem, NiParticles)

NiObject* NiParticleSystem::CreateObject()
{
    return new NiParticleSystem;
}

// The data may be null; UpdateSystem then does nothing until some is set.
NiParticleSystem::NiParticleSystem(NiPSysData* data, bool worldSpace) : m_bWorldSpace(worldSpace)
{
    ReplaceModelData(data);
}

NiParticleSystem::~NiParticleSystem()
{
    // Modifiers that outlive the system (held elsewhere) must not point at it.
    for (const NiPSysModifierPtr& modifier : m_kModifierList)
    {
        // A modifier that has since been given to another system keeps its pointer to that one.
        if (modifier && modifier->GetSystemPointer() == this)
        {
            modifier->SetSystemPointer(nullptr);
        }
    }
}

void NiParticleSystem::UpdateSystem(float time)
{
    NiPSysData* data = GetPSysData();
    if (!data)
    {
        return;
    }
    data->ResolveAddedParticles();
    // Time running backwards, say from 5.0 to 0.1, restarts the simulation; an equal time does
    // not.
    if (m_bResetSystem || time < m_fLastTime)
    {
        ResetSystem();
        m_bResetSystem = false;
    }
    // -FLT_MAX marks a system that has not stepped since its reset. Taking the current time
    // instead makes the first step start with no time elapsed, not with a huge span.
    if (m_fLastTime == -FLT_MAX)
    {
        m_fLastTime = time;
    }
    // A modifier may remove another (a controller reacting to a step); the list is walked by index.
    for (std::size_t i = 0; i < m_kModifierList.size(); ++i)
    {
        NiPSysModifier* modifier = m_kModifierList[i];
        if (modifier && modifier->GetActive())
        {
            modifier->StepParticles(time, data);
        }
    }
    data->MarkChanged(NiGeometryData::DIRTY_VERTEX | NiGeometryData::DIRTY_NORMAL | NiGeometryData::DIRTY_COLOR);
    // Moved on only after the modifiers have run, so during their steps it still holds the
    // previous step's time.
    m_fLastTime = time;
}

void NiParticleSystem::AddModifier(NiPSysModifier* modifier)
{
    if (!modifier)
    {
        return;
    }
    // Finds the first modifier with a strictly greater order, so equal orders keep the sequence in
    // which they were added. Adding order 3 to 1, 3, 5 puts it just before the 5.
    auto at = std::find_if(m_kModifierList.begin(), m_kModifierList.end(),
                           [modifier](const NiPSysModifierPtr& held)
                           { return held && held->GetOrder() > modifier->GetOrder(); });
    m_kModifierList.insert(at, NiPSysModifierPtr(modifier));
    if (const char* name = modifier->GetName())
    {
        // With duplicate names the latest one added takes the map entry; the earlier one stays in
        // the list and still steps.
        m_kModifierMap[name] = modifier;
    }
    modifier->SetSystemPointer(this);
}

bool NiParticleSystem::RemoveModifier(NiPSysModifier* modifier)
{
    auto at = std::find_if(m_kModifierList.begin(), m_kModifierList.end(),
                           [modifier](const NiPSysModifierPtr& held) { return held.Get() == modifier; });
    if (!modifier || at == m_kModifierList.end())
    {
        return false;
    }
    // Erasing may drop the last reference, and the modifier is still used below.
    NiPSysModifierPtr keep(modifier);
    m_kModifierList.erase(at);
    if (const char* name = modifier->GetName())
    {
        auto mapped = m_kModifierMap.find(name);
        // The name may by now belong to another modifier, whose entry must stay.
        if (mapped != m_kModifierMap.end() && mapped->second == modifier)
        {
            m_kModifierMap.erase(mapped);
        }
    }
    if (modifier->GetSystemPointer() == this)
    {
        modifier->SetSystemPointer(nullptr);
    }
    // Nothing of the system may keep pointing at a modifier it no longer holds.
    for (NiTimeController* controller = GetControllers(); controller; controller = controller->GetNext())
    {
        if (auto* modifierController = NiDynamicCast<NiPSysModifierCtlr>(controller))
        {
            modifierController->ForgetModifier(modifier);
        }
    }
    for (const NiPSysModifierPtr& held : m_kModifierList)
    {
        auto* ageDeath = NiDynamicCast<NiPSysAgeDeathModifier>(held.Get());
        if (ageDeath && static_cast<NiPSysModifier*>(ageDeath->GetSpawnModifier()) == modifier)
        {
            ageDeath->SetSpawnModifier(nullptr);
        }
        if (auto* colliders = NiDynamicCast<NiPSysColliderManager>(held.Get()))
        {
            colliders->ForgetSpawnModifier(modifier);
        }
    }
    return true;
}

NiPSysModifier* NiParticleSystem::GetModifierByName(const char* name) const
{
    if (!name)
    {
        return nullptr;
    }
    auto found = m_kModifierMap.find(name);
    return found != m_kModifierMap.end() ? found->second : nullptr;
}

void NiParticleSystem::ResetSystem()
{
    if (NiPSysData* data = GetPSysData())
    {
        data->RemoveAllParticles();
    }
    // Makes the next UpdateSystem count as the first step.
    m_fLastTime = -FLT_MAX;
    for (const NiPSysModifierPtr& modifier : m_kModifierList)
    {
        modifier->ResetModifier();
    }
    for (NiTimeController* controller = GetControllers(); controller; controller = controller->GetNext())
    {
        // Only controllers that drive modifiers are reset; others in the list are left as they
        // are.
        if (auto* modifierController = NiDynamicCast<NiPSysModifierCtlr>(controller))
        {
            modifierController->ResetController();
        }
    }
}

void NiParticleSystem::InitializeParticle(std::uint16_t index)
{
    NiPSysData* data = GetPSysData();
    // Inactive modifiers are included here, unlike in UpdateSystem, so each one can set up its
    // part of the new particle.
    for (const NiPSysModifierPtr& modifier : m_kModifierList)
    {
        modifier->InitializeNewParticle(data, index);
    }
}

void NiParticleSystem::ComputeUpdateFlags(bool& selective, bool, bool& rigid)
{
    // The particles change every frame whatever the controllers say.
    SetFlag(SELECTIVE_UPDATE, true);
    // The flags and both results are forced, whatever values come in, so the system is not taken
    // for a rigid part.
    SetFlag(SELECTIVE_UPDATE_TRANSFORMS, true);
    SetFlag(SELECTIVE_UPDATE_PROPERTY_CONTROLLERS, true);
    SetFlag(SELECTIVE_UPDATE_RIGID, false);
    selective = true;
    rigid = false;
}

void NiParticleSystem::UpdateSubtreeDown(float time, bool runControllers)
{
    // The controllers (the emitters among them) need this frame's world transform.
    UpdateWorldTransform();
    NiParticles::UpdateSubtreeDown(time, runControllers);
}

void NiParticleSystem::UpdateFlaggedParts(float time)
{
    if (GetFlag(SELECTIVE_UPDATE_TRANSFORMS))
    {
        UpdateWorldTransform();
    }
    NiParticles::UpdateFlaggedParts(time);
}

void NiParticleSystem::UpdateFlaggedRigid(float time)
{
    // Even when reached by the rigid route, the system takes the full update, since its particles
    // move by themselves.
    UpdateFlaggedParts(time);
}

void NiParticleSystem::UpdateWorldTransform()
{
    NiParticles::UpdateWorldTransform();
    // The particles' positions already are world positions, so the node's placement must not be
    // applied again. The scale is kept.
    if (m_bWorldSpace)
    {
        m_kWorld.m_Rotate.SetIdentity();
        m_kWorld.m_Translate = NiPoint3{0.0f, 0.0f, 0.0f};
    }
}

void NiParticleSystem::RecomputeWorldBound()
{
    NiParticles::RecomputeWorldBound();
    if (m_bWorldSpace && m_spModelData)
    {
        const BoundSphere& model = m_spModelData->GetBound();
        const float scale = m_kWorld.m_fScale;
        // Matches the transform above: only the scale applies. Centre (1, 0, 0) and radius 3 at
        // scale 2 give (2, 0, 0) and 6.
        m_kWorldBound.Set(model.m_kCenter * scale, model.m_fRadius * scale);
    }
}

void NiParticleSystem::ReplaceModelData(NiGeometryData* modelData)
{
    NiParticles::ReplaceModelData(modelData);
}

void NiParticleSystem::CopyMembers(NiParticleSystem* clone, CloneContext& context)
{
    NiParticles::CopyMembers(clone, context);
    // A clone simulates on its own particles.
    if (m_spModelData)
    {
        clone->ReplaceModelData(static_cast<NiGeometryData*>(m_spModelData->CloneInstance(context)));
    }
    clone->m_bWorldSpace = m_bWorldSpace;
    for (const NiPSysModifierPtr& modifier : m_kModifierList)
    {
        // Appended directly, as the source list is already in order. The name map is left to
        // FinishClone, when the clones can be looked up.
        clone->m_kModifierList.emplace_back(static_cast<NiPSysModifier*>(modifier->CloneInstance(context)));
    }
    // The clone carries on from the same moment, so its next update is not treated as a first
    // step.
    clone->m_fLastTime = m_fLastTime;
}

NiObject* NiParticleSystem::CloneInstance(CloneContext& context)
{
    auto* clone = new NiParticleSystem;
    CopyMembers(clone, context);
    return clone;
}

void NiParticleSystem::FinishClone(CloneContext& context)
{
    NiParticles::FinishClone(context);
    auto found = context.m_kCloneMap.find(this);
    if (found != context.m_kCloneMap.end())
    {
        auto* clone = static_cast<NiParticleSystem*>(found->second);
        for (const auto& [name, modifier] : m_kModifierMap)
        {
            // Translates each map entry from the original modifier to its clone; a name whose
            // modifier has no clone is left out.
            auto cloned = context.m_kCloneMap.find(modifier);
            if (cloned != context.m_kCloneMap.end())
            {
                clone->m_kModifierMap[name] = static_cast<NiPSysModifier*>(cloned->second);
            }
        }
    }
    for (const NiPSysModifierPtr& modifier : m_kModifierList)
    {
        // Modifiers already entered in the process map are passed over, so they are not finished
        // again from here.
        if (!context.m_kProcessMap.count(modifier))
        {
            modifier->FinishClone(context);
        }
    }
    if (m_spModelData && !context.m_kProcessMap.count(m_spModelData))
    {
        m_spModelData->FinishClone(context);
    }
}

void NiParticleSystem::ReadFromStream(NiStream& stream)
{
    NiParticles::ReadFromStream(stream);
    m_bWorldSpace = stream.ReadBool8();
    // Only reads the links; the modifiers are attached in ResolveLinks.
    stream.ReadLinkList();
}

void NiParticleSystem::ResolveLinks(NiStream& stream)
{
    NiParticles::ResolveLinks(stream);
    // The simulation needs NiPSysData. Other data is dropped and the stream marked corrupt, which
    // also keeps the loop below from adding modifiers.
    if (m_spModelData && !NiDynamicCast<NiPSysData>(m_spModelData.Get()))
    {
        m_spModelData = nullptr;
        stream.MarkCorrupt("a particle system names particle data without simulation records");
    }
    const std::uint32_t count = stream.NextLinkCount();
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        // Going through AddModifier rebuilds the order, the name map and the system pointers; a
        // null link is ignored there.
        AddModifier(stream.NextLinkedObjectAs<NiPSysModifier>());
    }
}

bool NiParticleSystem::RegisterForWrite(NiStream& stream)
{
    // A false result from the base class ends the registration before the modifiers are visited.
    if (!NiParticles::RegisterForWrite(stream))
    {
        return false;
    }
    for (const NiPSysModifierPtr& modifier : m_kModifierList)
    {
        modifier->RegisterForWrite(stream);
    }
    return true;
}

void NiParticleSystem::WriteToStream(NiStream& stream)
{
    NiParticles::WriteToStream(stream);
    stream.WriteBool8(m_bWorldSpace);
    // The count comes before the links, since ResolveLinks asks for it to know how many to take.
    stream.Write(static_cast<std::uint32_t>(m_kModifierList.size()));
    for (const NiPSysModifierPtr& modifier : m_kModifierList)
    {
        stream.WriteLink(modifier);
    }
}

bool NiParticleSystem::IsEqualTo(const NiObject* other) const
{
    if (!NiParticles::IsEqualTo(other))
    {
        return false;
    }
    const auto* system = static_cast<const NiParticleSystem*>(other);
    // Equal list lengths keep the comparison symmetric: without them a system would equal
    // another that holds extra modifiers.
    if (m_bWorldSpace != system->m_bWorldSpace || m_kModifierList.size() != system->m_kModifierList.size())
    {
        return false;
    }
    const auto hasEqual = [system](const NiPSysModifier* modifier)
    {
        // Partners are matched by name, so the list order does not matter. A modifier without a
        // name finds no partner and makes the systems unequal.
        const NiPSysModifier* theirs = system->GetModifierByName(modifier ? modifier->GetName() : nullptr);
        return theirs && modifier->IsEqualTo(theirs);
    };
    for (const NiPSysModifierPtr& modifier : m_kModifierList)
    {
        if (!hasEqual(modifier))
        {
            return false;
        }
    }
    for (const auto& entry : m_kModifierMap)
    {
        if (!hasEqual(entry.second))
        {
            return false;
        }
    }
    return true;
}

void NiParticleSystem::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiParticles::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiParticleSystem"));
    strings.push_back(MakeBoolViewerString("World Space", m_bWorldSpace));
    for (const NiPSysModifierPtr& modifier : m_kModifierList)
    {
        // Each modifier appends its own strings after the system's, in stepping order.
        modifier->AddViewerStrings(strings);
    }
}
