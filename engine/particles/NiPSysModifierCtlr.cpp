/*
 * Ties a controller to one modifier of a particle system through a stored name and a cached
 * pointer. Binding to a target and the fixup after loading both look the name up again and refresh
 * the pointer. Of the two, only the name goes to the stream; a clone gets the name in CopyMembers
 * and the pointer later in FinishClone.
 */
#include "engine/particles/NiPSysModifierCtlr.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/particles/NiParticleSystem.h"

#include <optional>

NI_IMPLEMENT_TYPE_RECORD(NiPSysModifierCtlr, NiSingleInterpController)

NiPSysModifierCtlr::NiPSysModifierCtlr(const char* modifierName) : m_kModifierName(modifierName ? modifierName : "") {}

void NiPSysModifierCtlr::ResetController() {}

NiPSysModifier* NiPSysModifierCtlr::LookUpModifier(NiObjectNET* target) const
{
    const auto* system = NiDynamicCast<NiParticleSystem>(static_cast<NiObject*>(target));
    return system ? system->GetModifierByName(GetModifierName()) : nullptr;
}

void NiPSysModifierCtlr::BindTarget(NiObjectNET* target)
{
    // Cleared before the base binds, so a null target or a name the system doesn't hold leaves no
    // pointer to a modifier of the previous system.
    m_pkModifier = nullptr;
    NiSingleInterpController::BindTarget(target);
    if (target)
    {
        m_pkModifier = LookUpModifier(target);
    }
}

bool NiPSysModifierCtlr::AcceptsTarget(NiObjectNET* target) const
{
    return LookUpModifier(target) != nullptr;
}

void NiPSysModifierCtlr::ReadFromStream(NiStream& stream)
{
    NiSingleInterpController::ReadFromStream(stream);
    std::optional<std::string> name;
    stream.ReadString(name);
    // An absent string becomes an empty name, which GetModifierName hands out as null, so
    // WriteToStream passes null for it again.
    m_kModifierName = name.value_or("");
}

void NiPSysModifierCtlr::WriteToStream(NiStream& stream)
{
    NiSingleInterpController::WriteToStream(stream);
    stream.WriteString(GetModifierName());
}

void NiPSysModifierCtlr::AfterLinkFixup(NiStream& stream)
{
    NiSingleInterpController::AfterLinkFixup(stream);
    // The lookup waits for this stage because it needs the target, which is itself a link to
    // another object in the stream.
    if (GetTarget())
    {
        m_pkModifier = LookUpModifier(GetTarget());
    }
}

bool NiPSysModifierCtlr::IsEqualTo(const NiObject* other) const
{
    if (!NiSingleInterpController::IsEqualTo(other))
    {
        return false;
    }
    const auto* controller = static_cast<const NiPSysModifierCtlr*>(other);
    // Exactly one null pointer means unequal. Past this test both are null or both are set, so
    // checking one of them is enough before the call below.
    if ((m_pkModifier == nullptr) != (controller->m_pkModifier == nullptr))
    {
        return false;
    }
    if (m_pkModifier && !m_pkModifier->IsEqualTo(controller->m_pkModifier))
    {
        return false;
    }
    return m_kModifierName == controller->m_kModifierName;
}

void NiPSysModifierCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiSingleInterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysModifierCtlr"));
    strings.push_back(MakeStringViewerString("Modifier Name", GetModifierName()));
}

void NiPSysModifierCtlr::CopyMembers(NiPSysModifierCtlr* clone, CloneContext& context)
{
    NiSingleInterpController::CopyMembers(clone, context);
    // The pointer is left null here; the clone has no usable modifier until FinishClone.
    clone->m_kModifierName = m_kModifierName;
}

void NiPSysModifierCtlr::FinishClone(CloneContext& context)
{
    NiSingleInterpController::FinishClone(context);
    auto found = context.m_kCloneMap.find(this);
    if (found == context.m_kCloneMap.end())
    {
        return;
    }
    auto* clone = static_cast<NiPSysModifierCtlr*>(found->second);
    // A modifier pointer makes sense only beside a target, so a clone left without one keeps its
    // null.
    if (GetTarget() && clone->GetTarget())
    {
        clone->m_pkModifier = ClonedOrSame(context, m_pkModifier);
    }
}
