/*
 * Clones, streams, compares and describes the blending and alpha test settings, which share one
 * packed flags word plus a reference value. Reading takes the flags either from the stream
 * object's legacy word or from the data itself, while writing produces the second form only. The
 * viewer texts decode the word through the getters and look the numbers up in the name tables
 * here.
 */
#include "engine/main/scene/NiAlphaProperty.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiAlphaProperty, NiProperty)

namespace
{
// Indexed by the numeric value of AlphaFunction, so the order must match that enum.
const char* const BlendNames[] = {"ALPHA_ONE",       "ALPHA_ZERO",         "ALPHA_SRCCOLOR",   "ALPHA_INVSRCCOLOR",
                                  "ALPHA_DESTCOLOR", "ALPHA_INVDESTCOLOR", "ALPHA_SRCALPHA",   "ALPHA_INVSRCALPHA",
                                  "ALPHA_DESTALPHA", "ALPHA_INVDESTALPHA", "ALPHA_SRCALPHASAT"};
// Indexed by the numeric value of TestFunction, in the same order.
const char* const TestNames[] = {"TEST_ALWAYS",  "TEST_LESS",     "TEST_EQUAL",        "TEST_LESSEQUAL",
                                 "TEST_GREATER", "TEST_NOTEQUAL", "TEST_GREATEREQUAL", "TEST_NEVER"};
} // namespace

std::string MakeTestFunctionViewerString(const char* label, std::uint32_t function)
{
    return MakeEnumViewerString(label, function, TestNames, 8);
}

std::string MakeAlphaBlendViewerString(const char* label, std::uint32_t factor)
{
    // The count must equal the length of BlendNames. A 4-bit blend field can hold 11 to 15, which
    // have no name.
    return MakeEnumViewerString(label, factor, BlendNames, 11);
}

NiObject* NiAlphaProperty::CreateObject()
{
    return new NiAlphaProperty;
}

NiObject* NiAlphaProperty::CloneInstance(CloneContext& context)
{
    auto* clone = new NiAlphaProperty;
    CopyMembers(clone, context);
    clone->m_usFlags = m_usFlags;
    clone->m_ucTestRef = m_ucTestRef;
    return clone;
}

void NiAlphaProperty::ReadFromStream(NiStream& stream)
{
    NiProperty::ReadFromStream(stream);
    if (HasLegacyFlags(stream))
    {
        // Here the flags come from a value the stream object already holds, so no flags word is
        // read. The mask keeps bits 0 to 13, the ones this class uses.
        m_usFlags = stream.m_usLegacyPropertyFlags & 0x3FFF;
    }
    else
    {
        stream.Read(m_usFlags);
    }
    stream.Read(m_ucTestRef);
}

void NiAlphaProperty::WriteToStream(NiStream& stream)
{
    NiProperty::WriteToStream(stream);
    stream.Write(m_usFlags);
    stream.Write(m_ucTestRef);
}

bool NiAlphaProperty::IsEqualTo(const NiObject* other) const
{
    if (!NiProperty::IsEqualTo(other))
    {
        return false;
    }
    const auto* alpha = static_cast<const NiAlphaProperty*>(other);
    // Bits 14 and 15 carry no setting and are ignored, so 0x00EC and 0x40EC compare equal,
    // although WriteToStream stores all 16 bits.
    return (m_usFlags & 0x3FFF) == (alpha->m_usFlags & 0x3FFF) && m_ucTestRef == alpha->m_ucTestRef;
}

void NiAlphaProperty::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiProperty::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiAlphaProperty"));
    strings.push_back(MakeBoolViewerString("m_bAlpha", GetAlphaBlending()));
    strings.push_back(MakeAlphaBlendViewerString("m_eSrcBlend", GetSrcBlendMode()));
    strings.push_back(MakeAlphaBlendViewerString("m_eDestBlend", GetDestBlendMode()));
    strings.push_back(MakeBoolViewerString("m_bAlphaTest", GetAlphaTesting()));
    strings.push_back(MakeTestFunctionViewerString("m_eTestMode", GetTestMode()));
    strings.push_back(MakeUIntViewerString("m_ucTestRef", m_ucTestRef));
    strings.push_back(MakeBoolViewerString("m_bNoSorter", GetNoSorter()));
}
