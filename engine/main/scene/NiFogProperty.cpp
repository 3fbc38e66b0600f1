/*
 * Clones, streams, compares and lists a fog property. The switch and the fog function share one
 * flags word, and loading converts the older layouts of that word to the current one, so the rest
 * of the class deals with a single layout. Reading and writing must keep the same order: base,
 * flags, depth, colour.
 */
#include "engine/main/scene/NiFogProperty.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiFogProperty, NiProperty)

const NiColor NiFogProperty::ms_kDefaultColor{0.0f, 0.0f, 0.0f};

NiObject* NiFogProperty::CreateObject()
{
    return new NiFogProperty;
}

NiObject* NiFogProperty::CloneInstance(CloneContext& context)
{
    auto* clone = new NiFogProperty;
    CopyMembers(clone, context);
    clone->m_usFlags = m_usFlags;
    clone->m_fDepth = m_fDepth;
    clone->m_kColor = m_kColor;
    return clone;
}

void NiFogProperty::ReadFromStream(NiStream& stream)
{
    NiProperty::ReadFromStream(stream);
    if (HasLegacyFlags(stream))
    {
        // With legacy flags the word comes from the stream object, not from this point in the
        // file, so nothing is read here before the depth.
        const std::uint16_t legacy = stream.m_usLegacyPropertyFlags;
        if (stream.GetFileVersion() >= NiStream::Version(5, 0, 0, 22))
        {
            m_usFlags = legacy & 7;
        }
        else
        {
            // Older files hold the switch in bit 1 and the function in bits 3 and 4. A legacy
            // value of 18 (binary 10010) gives enable 1 and function 2, packed as 1 | (2 << 1) =
            // 5.
            const std::uint16_t enable = (legacy >> 1) & 1;
            const std::uint16_t function = (legacy >> 3) & 3;
            m_usFlags = static_cast<std::uint16_t>(enable | (function << 1));
        }
    }
    else
    {
        stream.Read(m_usFlags);
    }
    stream.Read(m_fDepth);
    m_kColor.ReadFromStream(stream);
}

void NiFogProperty::WriteToStream(NiStream& stream)
{
    NiProperty::WriteToStream(stream);
    stream.Write(m_usFlags);
    stream.Write(m_fDepth);
    m_kColor.WriteToStream(stream);
}

bool NiFogProperty::IsEqualTo(const NiObject* other) const
{
    if (!NiProperty::IsEqualTo(other))
    {
        return false;
    }
    const auto* fog = static_cast<const NiFogProperty*>(other);
    // Bits above the low three are ignored; depth must match exactly.
    return (m_usFlags & 7) == (fog->m_usFlags & 7) && m_fDepth == fog->m_fDepth && m_kColor == fog->m_kColor;
}

void NiFogProperty::AddViewerStrings(NiViewerStringsArray& strings) const
{
    static const char* const FunctionNames[] = {"FOG_Z_LINEAR", "FOG_RANGE_SQ", "FOG_VERTEX_ALPHA"};
    NiProperty::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiFogProperty"));
    strings.push_back(MakeBoolViewerString("Enable", GetFog()));
    strings.push_back(MakeFloatViewerString("Depth", m_fDepth));
    strings.push_back(MakeEnumViewerString("Function", GetFogFunction(), FunctionNames, 3));
    strings.push_back(m_kColor.MakeViewerString("Color"));
}
