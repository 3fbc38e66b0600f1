/*
 * Implements properties that consist of a single flag word. NiSingleFlagProperty does the reading,
 * writing, comparing and display for all of them, and a macro gives each concrete class its type
 * record, factory and cloning.
 */
#include "engine/main/scene/NiFlagProperties.h"

#include "engine/main/core/NiStream.h"

void NiSingleFlagProperty::ReadFromStream(NiStream& stream)
{
    NiProperty::ReadFromStream(stream);
    if (HasLegacyFlags(stream))
    {
        // Older files supply the flag through the stream's legacy flag word, of which only bit 0
        // is kept: 5 gives 1, 4 gives 0. Nothing is read from the file at this point.
        m_usFlags = stream.m_usLegacyPropertyFlags & 1;
    }
    else
    {
        stream.Read(m_usFlags);
    }
}

void NiSingleFlagProperty::WriteToStream(NiStream& stream)
{
    NiProperty::WriteToStream(stream);
    stream.Write(m_usFlags);
}

bool NiSingleFlagProperty::IsEqualTo(const NiObject* other) const
{
    // The base comparison runs first, and the cast relies on it to have turned away null and other
    // types. Flag words that differ but give the same switch value count as equal.
    return NiProperty::IsEqualTo(other) && static_cast<const NiSingleFlagProperty*>(other)->GetSwitch() == GetSwitch();
}

void NiSingleFlagProperty::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiProperty::AddViewerStrings(strings);
    // Uses the class name of the actual object, so each concrete property appears under its own
    // heading.
    strings.push_back(MakeViewerHeaderString(GetClassName()));
    strings.push_back(MakeBoolViewerString(m_pcLabel, GetSwitch()));
}

void NiSingleFlagProperty::CopyFlag(NiSingleFlagProperty* clone, CloneContext& context)
{
    CopyMembers(clone, context);
    // Copies the whole word, not just the switch.
    clone->m_usFlags = m_usFlags;
}

// The record names NiProperty as the parent, so run-time type checks pass over
// NiSingleFlagProperty. A class used here needs a default constructor, which both CreateObject and
// CloneInstance call.
#define NI_IMPLEMENT_SINGLE_FLAG_PROPERTY(classname)                                                                   \
    NI_IMPLEMENT_TYPE_RECORD(classname, NiProperty)                                                                    \
    NiObject* classname::CreateObject()                                                                                \
    {                                                                                                                  \
        return new classname;                                                                                          \
    }                                                                                                                  \
    NiObject* classname::CloneInstance(CloneContext& context)                                                          \
    {                                                                                                                  \
        auto* clone = new classname;                                                                                   \
        CopyFlag(clone, context);                                                                                      \
        return clone;                                                                                                  \
    }

NI_IMPLEMENT_SINGLE_FLAG_PROPERTY(NiDitherProperty)
NI_IMPLEMENT_SINGLE_FLAG_PROPERTY(NiShadeProperty)
NI_IMPLEMENT_SINGLE_FLAG_PROPERTY(NiSpecularProperty)
NI_IMPLEMENT_SINGLE_FLAG_PROPERTY(NiWireframeProperty)
