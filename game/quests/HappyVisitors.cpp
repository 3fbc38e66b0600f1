/*
 * Compares the park's count of satisfied visitors with a wanted number and words the demand for
 * the player. Derived objectives replace Count, LeastValue and MostValue and inherit the rest. An
 * attractiveness of 0 means no level filter, which both text methods treat as a special case.
 */
#include "game/quests/HappyVisitors.h"

#include "base/Application/LanguageFormat.h"
#include "base/Application/LanguageImpl.h"
#include "game/economy/Statistic.h"
#include "game/quests/ObjectiveTexts.h"

#include <algorithm>

HappyVisitors::HappyVisitors() : DayChange(false)
{
    m_keywordCode = kKeywordCode;
}

Objective* HappyVisitors::Create()
{
    auto* objective = new HappyVisitors();
    objective->InitParameters();
    return objective;
}

void HappyVisitors::DeclareParameters()
{
    if (ObjectiveParameter* value = AddParameter("value", ParamULong, &m_value))
    {
        // The limits are virtual, so one declaration serves both ranges: 0 to 1000 here, 1 to 10
        // in HappySpecies.
        value->minInteger = LeastValue();
        value->maxInteger = MostValue();
    }
    if (ObjectiveParameter* attractiveness = AddParameter("attractiveness", ParamULong, &m_attractiveness))
    {
        attractiveness->minInteger = 0;
        attractiveness->maxInteger = STATISTIC()->m_maxParkLevel;
    }
}

std::uint32_t HappyVisitors::Count() const
{
    // A negative count is raised to 0 first, since the unsigned cast would turn it into a huge
    // number that meets any demand.
    return static_cast<std::uint32_t>(std::max(0, STATISTIC()->CountHappyVisitors(m_attractiveness)));
}

bool HappyVisitors::IsFullfilled()
{
    const std::uint32_t count = Count();
    m_fullfilled = count >= m_value;
    SetValueFraction(count, m_value);
    // Cleared whatever the outcome, after the count has been taken.
    m_dayFlag = false;
    return m_fullfilled;
}

std::wstring HappyVisitors::GetText()
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(m_textFolder);
    const std::wstring value = std::to_wstring(m_value);
    std::wstring stars;
    if (m_attractiveness > 0)
    {
        // Level 3 gives "3 ", the star text and a closing space; the space belongs to this part,
        // so level 0 adds nothing to the sentence.
        stars = std::to_wstring(m_attractiveness) + L" " + SelectedText(m_sText + L"_star") + L" ";
    }
    return m_value > 1 ? FormatPluralTwoWStrings(language, m_sText, value, stars)
                       : FormatTextTwoWStrings(language, m_sText, value, stars);
}

void HappyVisitors::GetParameterText(std::wstring& text, const std::string& name,
                                     const ObjectiveParameterEntries& entries)
{
    const auto found = entries.find(name);
    // Compares the text form, so only exactly "0" is shown as "all"; a missing entry goes to the
    // base class.
    if (name == "attractiveness" && found != entries.end() && found->second.valueText == L"0")
    {
        text = GlobalText(L"all");
        return;
    }
    DayChange::GetParameterText(text, name, entries);
}
