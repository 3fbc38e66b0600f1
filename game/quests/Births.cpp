/*
 * Supplies the birth count and the icon name for a quest condition built on HappyAnimals, and
 * declares the value and kind parameters through the shared helper.
 */
#include "game/quests/Births.h"

#include "base/utils/StringConvert.h"
#include "game/economy/Statistic.h"

#include <algorithm>

Births::Births()
{
    m_keywordCode = kKeywordCode;
}

Objective* Births::Create()
{
    auto* objective = new Births();
    objective->InitParameters();
    return objective;
}

void Births::DeclareParameters()
{
    DeclareValueAndKind();
}

std::uint32_t Births::Count() const
{
    // The statistic is signed: without the floor at 0 a count of -1 would turn into 4294967295 and
    // pass for a huge number of births.
    return static_cast<std::uint32_t>(std::max(0, STATISTIC()->GetBirthCount(m_objectKind)));
}

std::wstring Births::IconName() const
{
    return ToWide(m_objectKind) + L"baby";
}

void Births::GetParameterText(std::wstring& text, const std::string& name, const ObjectiveParameterEntries& entries)
{
    if (!KindParameterText(text, name, entries))
    {
        DayChange::GetParameterText(text, name, entries);
    }
}
