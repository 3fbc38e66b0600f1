/*
 * Copies, streams, compares and lists the stencil settings; nothing here applies them to a device.
 * Each of these operations names the same eight values, so a new field has to be added to cloning,
 * reading, writing, comparison and the viewer strings alike. Reading and writing also have to
 * agree on the order.
 */
#include "engine/main/scene/NiStencilProperty.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiStencilProperty, NiProperty)

NiObject* NiStencilProperty::CreateObject()
{
    return new NiStencilProperty;
}

NiObject* NiStencilProperty::CloneInstance(CloneContext& context)
{
    auto* clone = new NiStencilProperty;
    CopyMembers(clone, context);
    clone->m_bEnable = m_bEnable;
    clone->m_eTest = m_eTest;
    clone->m_uiRef = m_uiRef;
    clone->m_uiMask = m_uiMask;
    clone->m_eFailAct = m_eFailAct;
    clone->m_eZFailAct = m_eZFailAct;
    clone->m_ePassAct = m_ePassAct;
    clone->m_eDrawMode = m_eDrawMode;
    return clone;
}

void NiStencilProperty::ReadFromStream(NiStream& stream)
{
    NiProperty::ReadFromStream(stream);
    stream.Read(m_bEnable);
    // After the one-byte enable flag come seven 32-bit values. Their order must be the same as in
    // WriteToStream, or a reference value could land in the mask.
    for (std::uint32_t* field : {&m_eTest, &m_uiRef, &m_uiMask, &m_eFailAct, &m_eZFailAct, &m_ePassAct, &m_eDrawMode})
    {
        stream.Read(*field);
    }
}

void NiStencilProperty::WriteToStream(NiStream& stream)
{
    NiProperty::WriteToStream(stream);
    stream.Write(m_bEnable);
    for (std::uint32_t field : {m_eTest, m_uiRef, m_uiMask, m_eFailAct, m_eZFailAct, m_ePassAct, m_eDrawMode})
    {
        stream.Write(field);
    }
}

bool NiStencilProperty::IsEqualTo(const NiObject* other) const
{
    if (!NiProperty::IsEqualTo(other))
    {
        return false;
    }
    const auto* s = static_cast<const NiStencilProperty*>(other);
    // All the values count even when the test is off, so two disabled properties with different
    // references are not equal.
    return m_bEnable == s->m_bEnable && m_eTest == s->m_eTest && m_uiRef == s->m_uiRef && m_uiMask == s->m_uiMask &&
           m_eFailAct == s->m_eFailAct && m_eZFailAct == s->m_eZFailAct && m_ePassAct == s->m_ePassAct &&
           m_eDrawMode == s->m_eDrawMode;
}

void NiStencilProperty::AddViewerStrings(NiViewerStringsArray& strings) const
{
    // Each table follows the order of its enum in the header, so that a value finds its own name:
    // test 4 is TEST_GREATER and action 3 is ACTION_INCREMENT. The counts 8, 6 and 4 passed below
    // are the table lengths and have to change with them.
    static const char* const TestNames[] = {"TEST_NEVER",   "TEST_LESS",     "TEST_EQUAL",        "TEST_LESSEQUAL",
                                            "TEST_GREATER", "TEST_NOTEQUAL", "TEST_GREATEREQUAL", "TEST_ALWAYS"};
    static const char* const ActionNames[] = {"ACTION_KEEP",      "ACTION_ZERO",      "ACTION_REPLACE",
                                              "ACTION_INCREMENT", "ACTION_DECREMENT", "ACTION_INVERT"};
    static const char* const DrawNames[] = {"DRAW_CCW_OR_BOTH", "DRAW_CCW", "DRAW_CW", "DRAW_BOTH"};
    NiProperty::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiStencilProperty"));
    strings.push_back(MakeBoolViewerString("m_bEnable", m_bEnable != 0));
    strings.push_back(MakeUIntViewerString("m_uiRef", m_uiRef));
    strings.push_back(MakeUIntViewerString("m_uiMask", m_uiMask));
    strings.push_back(MakeEnumViewerString("m_eTest", m_eTest, TestNames, 8));
    strings.push_back(MakeEnumViewerString("m_eFailAct", m_eFailAct, ActionNames, 6));
    strings.push_back(MakeEnumViewerString("m_eZFailAct", m_eZFailAct, ActionNames, 6));
    strings.push_back(MakeEnumViewerString("m_ePassAct", m_ePassAct, ActionNames, 6));
    strings.push_back(MakeEnumViewerString("m_eDrawMode", m_eDrawMode, DrawNames, 4));
}
