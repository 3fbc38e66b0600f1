/*
 * Holds what modifiers have in common: a name, an order value, an active flag and an uncounted
 * pointer back to the system. Reading and writing must keep the same field order: name, order,
 * target link, flag. Cloning takes two steps, since the plain values can be copied at once but the
 * target can be settled only after the objects have been cloned.
 */
#include "engine/particles/NiPSysModifier.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/particles/NiParticleSystem.h"

#include <optional>

NI_IMPLEMENT_TYPE_RECORD(NiPSysModifier, NiObject)

NiPSysModifier::NiPSysModifier(const char* name, std::uint32_t order) : m_kName(name ? name : ""), m_uiOrder(order) {}

NiPSysModifier::~NiPSysModifier() = default;

// Initialising and resetting do nothing by default, so a derived modifier overrides them only when
// it needs to; StepParticles has no default.
void NiPSysModifier::InitializeNewParticle(NiPSysData*, std::uint16_t) {}

void NiPSysModifier::ResetModifier() {}

void NiPSysModifier::EnableModifier(bool enable)
{
    // Derived modifiers can override this call to react to the switch, whereas SetActive only
    // stores the flag.
    m_bActive = enable;
}

void NiPSysModifier::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    std::optional<std::string> name;
    stream.ReadString(name);
    // A missing string becomes an empty name, which GetName reports as null.
    m_kName = name.value_or("");
    stream.Read(m_uiOrder);
    // The link sits between the order and the flag; it is only noted here and turned into a
    // pointer in ResolveLinks.
    stream.TakeLinkIndex();
    m_bActive = stream.ReadBool8();
}

void NiPSysModifier::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    // A system that lists the modifier has made itself the target already; a missing link keeps it.
    if (NiParticleSystem* system = stream.NextLinkedObjectAs<NiParticleSystem>())
    {
        m_pkTarget = system;
    }
}

void NiPSysModifier::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.WriteString(GetName());
    stream.Write(m_uiOrder);
    stream.WriteLink(m_pkTarget);
    stream.WriteBool8(m_bActive);
}

bool NiPSysModifier::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* modifier = static_cast<const NiPSysModifier*>(other);
    // Modifiers are told apart by name: two without one are never the same modifier.
    return !m_kName.empty() && m_kName == modifier->m_kName && m_uiOrder == modifier->m_uiOrder &&
           m_bActive == modifier->m_bActive;
}

void NiPSysModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysModifier"));
    strings.push_back(MakeStringViewerString("Name", GetName()));
    strings.push_back(MakeUIntViewerString("Order", m_uiOrder));
    strings.push_back(MakeBoolViewerString("Active", m_bActive));
}

void NiPSysModifier::CopyMembers(NiPSysModifier* clone, CloneContext& context)
{
    NiObject::CopyMembers(clone, context);
    // The target is deliberately not copied; the clone's stays null until FinishClone.
    clone->m_kName = m_kName;
    clone->m_uiOrder = m_uiOrder;
    clone->m_bActive = m_bActive;
}

void NiPSysModifier::FinishClone(CloneContext& context)
{
    NiObject::FinishClone(context);
    auto found = context.m_kCloneMap.find(this);
    if (found != context.m_kCloneMap.end())
    {
        // The clone points to the system's clone if the system was cloned in the same context,
        // otherwise to the same system.
        static_cast<NiPSysModifier*>(found->second)->m_pkTarget = ClonedOrSame(context, m_pkTarget);
    }
}
