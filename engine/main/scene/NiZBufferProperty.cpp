/*
 * Streams, clones, compares and describes the depth buffer state: a flag word followed by a
 * comparison function number. Two version differences are handled on reading, one for where the
 * flags come from and one for whether the function is present.
 */
#include "engine/main/scene/NiZBufferProperty.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAlphaProperty.h"

NI_IMPLEMENT_TYPE_RECORD(NiZBufferProperty, NiProperty)

NiObject* NiZBufferProperty::CreateObject()
{
    return new NiZBufferProperty;
}

NiObject* NiZBufferProperty::CloneInstance(CloneContext& context)
{
    auto* clone = new NiZBufferProperty;
    CopyMembers(clone, context);
    clone->m_usFlags = m_usFlags;
    clone->m_eTest = m_eTest;
    return clone;
}

void NiZBufferProperty::ReadFromStream(NiStream& stream)
{
    NiProperty::ReadFromStream(stream);
    if (HasLegacyFlags(stream))
    {
        // Only the test and write bits are taken: a legacy word of 14 (binary 1110) gives 2, which
        // is write on and test off.
        m_usFlags = stream.m_usLegacyPropertyFlags & 3;
    }
    else
    {
        stream.Read(m_usFlags);
    }
    // Older files store no function; m_eTest then keeps its present value, which is 3 in a newly
    // created object.
    if (stream.GetFileVersion() >= NiStream::Version(4, 1, 0, 5))
    {
        stream.Read(m_eTest);
    }
}

void NiZBufferProperty::WriteToStream(NiStream& stream)
{
    NiProperty::WriteToStream(stream);
    stream.Write(m_usFlags);
    stream.Write(m_eTest);
}

bool NiZBufferProperty::IsEqualTo(const NiObject* other) const
{
    if (!NiProperty::IsEqualTo(other))
    {
        return false;
    }
    const auto* zbuffer = static_cast<const NiZBufferProperty*>(other);
    // Bits above the lowest two are ignored, so flags 3 and 7 compare equal.
    return (m_usFlags & 3) == (zbuffer->m_usFlags & 3) && m_eTest == zbuffer->m_eTest;
}

void NiZBufferProperty::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiProperty::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiZBufferProperty"));
    strings.push_back(MakeBoolViewerString("m_bZTest", GetZBufferTest()));
    strings.push_back(MakeBoolViewerString("m_bZWrite", GetZBufferWrite()));
    strings.push_back(MakeTestFunctionViewerString("m_eTest", m_eTest));
}
