/*
 * Streams and compares a spline basis by its control-point count alone: the weights and window it
 * caches follow from that count and a time, so they are neither saved nor compared.
 */
#include "engine/animation/NiBSplineBasisData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBSplineBasisData, NiObject)

NiObject* NiBSplineBasisData::CreateObject()
{
    return new NiBSplineBasisData;
}

NiObject* NiBSplineBasisData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBSplineBasisData;
    CopyMembers(clone, context);
    // Copies the cached time, weights and window along with the count; from here on, evaluating
    // one basis does not change the other.
    clone->m_kBasis = m_kBasis;
    return clone;
}

void NiBSplineBasisData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    std::uint32_t count = 0;
    stream.Read(count);
    // Counts past the signed range are no basis any file could use; they read as none.
    m_kBasis.SetControlPointCount(count > 0x7FFFFFFFu ? 0 : static_cast<std::int32_t>(count));
}

void NiBSplineBasisData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.Write(static_cast<std::uint32_t>(m_kBasis.GetControlPointCount()));
}

bool NiBSplineBasisData::IsEqualTo(const NiObject* other) const
{
    // The base comparison comes first because the cast below relies on it to reject objects of
    // other types.
    return NiObject::IsEqualTo(other) &&
           m_kBasis.GetControlPointCount() ==
               static_cast<const NiBSplineBasisData*>(other)->m_kBasis.GetControlPointCount();
}

void NiBSplineBasisData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBSplineBasisData"));
}
