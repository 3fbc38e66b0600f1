/*
 * Keeps the state that the force fields share and prepares their steps by expressing the field
 * object's place in the particle system's space. A derived field calls FieldToSystem first and
 * applies its own force when that returns true. The field object is a plain pointer, so loading
 * and cloning both need two passes: the first handles the values, and the second sets the pointer
 * once the other objects exist. The squared maximum distance is derived and is neither saved nor
 * compared.
 */
#include "engine/particles/NiPSysFieldModifier.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/ParticleSpace.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysFieldModifier, NiPSysModifier)

NiPSysFieldModifier::NiPSysFieldModifier(const char* name, std::uint32_t order, NiAVObject* fieldObject,
                                         float magnitude, float attenuation, bool useMaxDistance, float maxDistance)
    : NiPSysModifier(name, order), m_pkFieldObj(fieldObject), m_fMagnitude(magnitude), m_fAttenuation(attenuation),
      m_bUseMaxDistance(useMaxDistance)
{
    // Going through the setter fills in the square too; an initializer for the distance alone
    // would leave the square at 0.
    SetMaxDistance(maxDistance);
}

bool NiPSysFieldModifier::FieldToSystem(const NiPSysData* data, Transform& toSystem) const
{
    // toSystem is not written on this path, so callers must not use it after false.
    if (!data || data->GetActiveVertexCount() == 0 || !m_pkFieldObj)
    {
        return false;
    }
    toSystem = ObjectToSystemTransform(m_pkTarget, m_pkFieldObj);
    return true;
}

void NiPSysFieldModifier::CopyMembers(NiPSysFieldModifier* clone, CloneContext& context)
{
    NiPSysModifier::CopyMembers(clone, context);
    // For now the clone points at the original's field object; FinishClone replaces that once the
    // clone map is filled.
    clone->m_pkFieldObj = m_pkFieldObj;
    clone->m_fMagnitude = m_fMagnitude;
    clone->m_fAttenuation = m_fAttenuation;
    clone->m_bUseMaxDistance = m_bUseMaxDistance;
    clone->m_fMaxDistance = m_fMaxDistance;
    clone->m_fMaxDistanceSqr = m_fMaxDistanceSqr;
}

void NiPSysFieldModifier::FinishClone(CloneContext& context)
{
    NiPSysModifier::FinishClone(context);
    // This runs on the original, and the map leads to its clone. Without an entry there is nothing
    // to adjust.
    auto found = context.m_kCloneMap.find(this);
    if (found != context.m_kCloneMap.end())
    {
        static_cast<NiPSysFieldModifier*>(found->second)->m_pkFieldObj = ClonedOrSame(context, m_pkFieldObj);
    }
}

void NiPSysFieldModifier::ReadFromStream(NiStream& stream)
{
    NiPSysModifier::ReadFromStream(stream);
    // The link takes its place in the order here, while the pointer itself is fetched in
    // ResolveLinks. Both functions call the base first, so the links are used up in the order they
    // were read.
    stream.TakeLinkIndex();
    stream.Read(m_fMagnitude);
    stream.Read(m_fAttenuation);
    m_bUseMaxDistance = stream.ReadBool8();
    float maxDistance = 0.0f;
    stream.Read(maxDistance);
    // The file holds just the distance, so the square is worked out again on loading.
    SetMaxDistance(maxDistance);
}

void NiPSysFieldModifier::ResolveLinks(NiStream& stream)
{
    NiPSysModifier::ResolveLinks(stream);
    m_pkFieldObj = stream.NextLinkedObjectAs<NiAVObject>();
}

void NiPSysFieldModifier::WriteToStream(NiStream& stream)
{
    NiPSysModifier::WriteToStream(stream);
    stream.WriteLink(m_pkFieldObj);
    stream.Write(m_fMagnitude);
    stream.Write(m_fAttenuation);
    stream.WriteBool8(m_bUseMaxDistance);
    stream.Write(m_fMaxDistance);
}

bool NiPSysFieldModifier::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysModifier::IsEqualTo(other))
    {
        return false;
    }
    const auto* field = static_cast<const NiPSysFieldModifier*>(other);
    // Field objects are compared by content, not by address. Two missing objects count as equal,
    // one missing object does not.
    if ((m_pkFieldObj == nullptr) != (field->m_pkFieldObj == nullptr) ||
        (m_pkFieldObj && !m_pkFieldObj->IsEqualTo(field->m_pkFieldObj)))
    {
        return false;
    }
    return m_fMagnitude == field->m_fMagnitude && m_fAttenuation == field->m_fAttenuation &&
           m_bUseMaxDistance == field->m_bUseMaxDistance && m_fMaxDistance == field->m_fMaxDistance;
}

void NiPSysFieldModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysFieldModifier"));
    strings.push_back(MakeStringViewerString("Field Object", ViewerObjectName(m_pkFieldObj)));
    strings.push_back(MakeFloatViewerString("Magnitude", m_fMagnitude));
    strings.push_back(MakeFloatViewerString("Attenuation", m_fAttenuation));
    strings.push_back(MakeBoolViewerString("Use Max Distance", m_bUseMaxDistance));
    strings.push_back(MakeFloatViewerString("Max Distance", m_fMaxDistance));
}
