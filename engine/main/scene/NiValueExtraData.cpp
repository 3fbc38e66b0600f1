/*
 * Implements five extra data classes that follow one pattern: a factory, a clone, a stream read
 * and write, a comparison and a text dump. Reading and writing both handle the inherited part
 * first and the value second, and the two orders must stay the same or the stream goes out of
 * step. Vectors and colours also depend on the file version when read, through a shared check,
 * while their writers have no such branch.
 */
#include "engine/main/scene/NiValueExtraData.h"

#include "engine/main/core/NiStream.h"

namespace
{
bool HasFourComponents(const NiStream& stream)
{
    return stream.GetFileVersion() >= NiStream::Version(5, 0, 0, 14);
}
} // namespace

NI_IMPLEMENT_TYPE_RECORD(NiIntegerExtraData, NiExtraData)
NI_IMPLEMENT_TYPE_RECORD(NiFloatExtraData, NiExtraData)
NI_IMPLEMENT_TYPE_RECORD(NiBooleanExtraData, NiExtraData)
NI_IMPLEMENT_TYPE_RECORD(NiVectorExtraData, NiExtraData)
NI_IMPLEMENT_TYPE_RECORD(NiColorExtraData, NiExtraData)

// --- integer ---

NiObject* NiIntegerExtraData::CreateObject()
{
    return new NiIntegerExtraData;
}

NiObject* NiIntegerExtraData::CloneInstance(CloneContext& context)
{
    // CopyMembers is inherited and cannot know m_iValue, so the value has to be handed over here
    // through the constructor. A field added to this class needs the same treatment.
    auto* clone = new NiIntegerExtraData(m_iValue);
    CopyMembers(clone, context);
    return clone;
}

void NiIntegerExtraData::ReadFromStream(NiStream& stream)
{
    // The inherited part comes first in the stream, so this call cannot move below the value.
    NiExtraData::ReadFromStream(stream);
    stream.Read(m_iValue);
}

void NiIntegerExtraData::WriteToStream(NiStream& stream)
{
    NiExtraData::WriteToStream(stream);
    stream.Write(m_iValue);
}

bool NiIntegerExtraData::IsEqualTo(const NiObject* other) const
{
    // The class check must stay on the left: short-circuiting keeps the cast from being applied to
    // an object of another class. The inherited data is not compared here.
    return SameClass(other) && static_cast<const NiIntegerExtraData*>(other)->m_iValue == m_iValue;
}

void NiIntegerExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiIntegerExtraData"));
    strings.push_back(MakeIntViewerString("m_iValue", m_iValue));
}

// --- float ---

NiObject* NiFloatExtraData::CreateObject()
{
    return new NiFloatExtraData;
}

NiObject* NiFloatExtraData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiFloatExtraData(m_fValue);
    CopyMembers(clone, context);
    return clone;
}

void NiFloatExtraData::ReadFromStream(NiStream& stream)
{
    NiExtraData::ReadFromStream(stream);
    stream.Read(m_fValue);
}

void NiFloatExtraData::WriteToStream(NiStream& stream)
{
    NiExtraData::WriteToStream(stream);
    stream.Write(m_fValue);
}

bool NiFloatExtraData::IsEqualTo(const NiObject* other) const
{
    // Exact comparison without a tolerance. A NaN value makes an object unequal even to itself,
    // while 0.0 and -0.0 count as equal.
    return SameClass(other) && static_cast<const NiFloatExtraData*>(other)->m_fValue == m_fValue;
}

void NiFloatExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiFloatExtraData"));
    strings.push_back(MakeFloatViewerString("m_fValue", m_fValue));
}

// --- boolean ---

NiObject* NiBooleanExtraData::CreateObject()
{
    return new NiBooleanExtraData;
}

NiObject* NiBooleanExtraData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBooleanExtraData(m_bValue);
    CopyMembers(clone, context);
    return clone;
}

void NiBooleanExtraData::ReadFromStream(NiStream& stream)
{
    NiExtraData::ReadFromStream(stream);
    // Pairs with WriteBool8 in the writer; both must keep the same stored width, or whatever
    // follows in the stream is misread.
    m_bValue = stream.ReadBool8();
}

void NiBooleanExtraData::WriteToStream(NiStream& stream)
{
    NiExtraData::WriteToStream(stream);
    stream.WriteBool8(m_bValue);
}

bool NiBooleanExtraData::IsEqualTo(const NiObject* other) const
{
    return SameClass(other) && static_cast<const NiBooleanExtraData*>(other)->m_bValue == m_bValue;
}

void NiBooleanExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBooleanExtraData"));
    strings.push_back(MakeBoolViewerString("m_bValue", m_bValue));
}

// --- vector ---

NiObject* NiVectorExtraData::CreateObject()
{
    return new NiVectorExtraData;
}

void NiVectorExtraData::SetValue(float x, float y, float z, float w)
{
    m_afVector[0] = x;
    m_afVector[1] = y;
    m_afVector[2] = z;
    m_afVector[3] = w;
}

NiObject* NiVectorExtraData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiVectorExtraData;
    // There is no constructor taking the four values, so they are set right after the default
    // construction.
    clone->SetValue(m_afVector[0], m_afVector[1], m_afVector[2], m_afVector[3]);
    CopyMembers(clone, context);
    return clone;
}

void NiVectorExtraData::ReadFromStream(NiStream& stream)
{
    NiExtraData::ReadFromStream(stream);
    stream.Read(m_afVector[0]);
    stream.Read(m_afVector[1]);
    stream.Read(m_afVector[2]);
    // Set before the version check so that a three-component file gives a defined result even if
    // the object held another value: 1, 2, 3 from such a file becomes (1, 2, 3, 0).
    m_afVector[3] = 0.0f;
    if (HasFourComponents(stream))
    {
        stream.Read(m_afVector[3]);
    }
}

void NiVectorExtraData::WriteToStream(NiStream& stream)
{
    NiExtraData::WriteToStream(stream);
    for (float v : m_afVector)
    {
        stream.Write(v);
    }
}

bool NiVectorExtraData::IsEqualTo(const NiObject* other) const
{
    // Guards the cast below, which is valid only for another vector object.
    if (!SameClass(other))
    {
        return false;
    }
    const float* theirs = static_cast<const NiVectorExtraData*>(other)->m_afVector;
    // Exact comparison per component, so a single NaN makes the vectors unequal.
    return m_afVector[0] == theirs[0] && m_afVector[1] == theirs[1] && m_afVector[2] == theirs[2] &&
           m_afVector[3] == theirs[3];
}

void NiVectorExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiVectorExtraData"));
    // By printf rules each component gets three decimals and a minimum width of five: 0.5 shows as
    // 0.500 and 12.3456 as 12.346. Small differences can therefore vanish in the text although
    // IsEqualTo still sees them.
    strings.push_back(FormatViewerText("Vector = (%5.3f,%5.3f,%5.3f,%5.3f)", static_cast<double>(m_afVector[0]),
                                       static_cast<double>(m_afVector[1]), static_cast<double>(m_afVector[2]),
                                       static_cast<double>(m_afVector[3])));
}

// --- colour ---

NiObject* NiColorExtraData::CreateObject()
{
    return new NiColorExtraData;
}

NiObject* NiColorExtraData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiColorExtraData;
    // Copied directly as a whole colour, alpha included; the inherited CopyMembers cannot reach
    // this private field.
    clone->m_kColor = m_kColor;
    CopyMembers(clone, context);
    return clone;
}

void NiColorExtraData::ReadFromStream(NiStream& stream)
{
    NiExtraData::ReadFromStream(stream);
    stream.Read(m_kColor.r);
    stream.Read(m_kColor.g);
    stream.Read(m_kColor.b);
    // Alpha defaults to opaque before the version check, so an older file holding 0.2, 0.4, 0.6
    // yields alpha 1 and not a leftover value.
    m_kColor.a = 1.0f;
    if (HasFourComponents(stream))
    {
        stream.Read(m_kColor.a);
    }
}

void NiColorExtraData::WriteToStream(NiStream& stream)
{
    NiExtraData::WriteToStream(stream);
    // The reader above takes r, g, b and a in that order, so the colour's own writer has to emit
    // them in the same order.
    m_kColor.WriteToStream(stream);
}

bool NiColorExtraData::IsEqualTo(const NiObject* other) const
{
    return SameClass(other) && static_cast<const NiColorExtraData*>(other)->m_kColor == m_kColor;
}

void NiColorExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiColorExtraData"));
    strings.push_back(m_kColor.MakeViewerString("Color"));
}
