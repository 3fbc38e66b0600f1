/*
 * Judges two quest conditions on game time. Countdown keeps the AI tick count of its start and
 * measures from it at each check; the day text is rebuilt there and the quest list refreshed when
 * it differs. LoadParameters has to run before Start, since it decides whether Start may stamp the
 * creation time. DateReached works on the day flag instead, comparing the calendar only while that
 * flag is set.
 */
#include "game/quests/DateObjectives.h"

#include "base/Application/LanguageFormat.h"
#include "base/Application/LanguageImpl.h"
#include "base/quest/QuestHooks.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/XMLDocument.h"

Objective* Countdown::Create()
{
    auto* objective = new Countdown();
    objective->InitParameters();
    return objective;
}

void Countdown::DeclareParameters()
{
    if (ObjectiveParameter* value = AddParameter("value", ParamInt64, &m_value))
    {
        value->minInteger = 0;
        value->maxInteger = 1000000;
    }
    if (ObjectiveParameter* created = AddParameter("creationtime", ParamInt64, &m_creationTime))
    {
        // Assigned rather than added with |=, so only these two flags remain on the parameter.
        created->flags = ParamInState | ParamOptional;
    }
}

bool Countdown::LoadParameters(XMLDocument* document, bool definition)
{
    std::int64_t ignored = 0;
    // Only the key's presence counts here; the number read is dropped. A definition never counts
    // as a saved state, so a new quest gets its time from Start.
    m_creationTimeRead = !definition && document && document->GetInt64("creationtime", ignored, true);
    return document != nullptr;
}

void Countdown::Start()
{
    if (!m_creationTimeRead)
    {
        m_creationTime = AITIME()->m_Count;
    }
}

bool Countdown::IsFullfilled()
{
    const std::int64_t elapsed = AITIME()->m_Count - m_creationTime;
    m_fullfilled = elapsed >= m_value;
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"questobjective");
    // Whole days only: 1750 ticks passed give 1750 / 500 = 3, so the number in the text changes
    // once per 500 ticks.
    const std::wstring text = FormatTextInt64(language, L"day", elapsed / kTicksPerDay);
    if (text != m_valueText)
    {
        m_valueText = text;
        RefreshQuestList();
    }
    return m_fullfilled;
}

std::wstring Countdown::GetText()
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(m_textFolder);
    return FormatTextInt64(language, m_sText, m_value / kTicksPerDay);
}

DateReached::DateReached() : DayChange(false)
{
    m_keywordCode = kKeywordCode;
}

Objective* DateReached::Create()
{
    auto* objective = new DateReached();
    objective->InitParameters();
    return objective;
}

void DateReached::DeclareParameters()
{
    if (ObjectiveParameter* day = AddParameter("day", ParamShort, &m_day))
    {
        day->minInteger = 1;
        day->maxInteger = 30;
    }
    if (ObjectiveParameter* month = AddParameter("month", ParamShort, &m_month))
    {
        month->minInteger = 1;
        month->maxInteger = 12;
    }
    if (ObjectiveParameter* year = AddParameter("year", ParamShort, &m_year))
    {
        year->flags |= ParamOptional;
        year->minInteger = -1;
        year->maxInteger = 10000;
    }
}

bool DateReached::IsFullfilled()
{
    // Only the first check after a day began judges that day.
    if (!m_dayFlag)
    {
        return m_fullfilled;
    }
    const CDateImpl* date = GLOBALDATE();
    const bool dayAndMonth = date->m_Day == m_day && date->m_Month == m_month;
    if (dayAndMonth && (m_year <= 0 || date->m_Year == m_year))
    {
        // The day flag stays: later checks of the same day find the match again.
        m_fullfilled = true;
    }
    else
    {
        // The day did not match, so the comparison rests until the flag is set again. m_fullfilled
        // is left alone, which keeps an earlier match.
        m_dayFlag = false;
    }
    return m_fullfilled;
}

std::wstring DateReached::GetText()
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(m_textFolder);
    return m_year > 0 ? FormatTextTwoShorts(language, m_sText, m_month, m_year)
                      : FormatTextTwoShorts(language, m_sText, m_day, m_month);
}
