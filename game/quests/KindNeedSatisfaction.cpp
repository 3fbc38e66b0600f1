/*
 * Loads, saves and concludes objectives that ask for a need of a kind of object to be satisfied. A
 * derived class supplies the keyword code and its own error lines, does the counting, and hands
 * the two totals to Conclude, which sets the result and the displayed fraction.
 */
#include "game/quests/KindNeedSatisfaction.h"

#include "base/utils/LogFormat.h"
#include "base/utils/XMLDocument.h"

// Only the pointers in messages are kept, so the texts must outlive the objective, as string
// literals do.
KindNeedSatisfaction::KindNeedSatisfaction(std::int32_t keywordCode, LoadMessages messages)
    : DayChange(false), m_messages(messages)
{
    m_keywordCode = keywordCode;
}

bool KindNeedSatisfaction::LoadParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    if (!document->GetString("need", m_need))
    {
        LogConsoleFormat(LOGSOURCE(), m_messages.need);
        return false;
    }
    if (!document->GetFloat("value", m_value))
    {
        LogConsoleFormat(LOGSOURCE(), m_messages.value);
        return false;
    }
    if (!document->GetString("objectkind", m_objectKind))
    {
        LogConsoleFormat(LOGSOURCE(), m_messages.kind);
        return false;
    }
    return true;
}

bool KindNeedSatisfaction::SaveParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    if (!document->SetString("need", m_need) || !document->SetFloat("value", m_value) ||
        !document->SetString("objectkind", m_objectKind))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save need parameters");
        return false;
    }
    return true;
}

bool KindNeedSatisfaction::Conclude(std::int32_t ok, std::int32_t counted)
{
    // With 3 of 3 the objective is fulfilled, with 2 of 3 it is not. The second condition rejects
    // 0 of 0, which would otherwise pass in a park without such objects.
    m_fullfilled = ok == counted && counted > 0;
    m_dayFlag = false;
    SetValueFraction(ok, counted);
    return m_fullfilled;
}
