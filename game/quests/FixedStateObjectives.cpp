/*
 * Answers quest conditions from the park level or with a fixed result. ParkLevelReached reads the
 * level from the statistics at Start, for the displayed value, and again at each check. The fixed
 * conditions declare no parameters, yet their Create functions call InitParameters as that of
 * ParkLevelReached does.
 */
#include "game/quests/FixedStateObjectives.h"

#include "base/Application/LanguageFormat.h"
#include "base/Application/LanguageImpl.h"
#include "base/utils/MTRand.h"
#include "game/economy/Statistic.h"
#include "game/quests/ObjectiveTexts.h"

#include <vector>

ParkLevelReached::ParkLevelReached() : DayChange(false)
{
    m_keywordCode = kKeywordCode;
}

Objective* ParkLevelReached::Create()
{
    auto* objective = new ParkLevelReached();
    objective->InitParameters();
    return objective;
}

void ParkLevelReached::DeclareParameters()
{
    if (ObjectiveParameter* value = AddParameter("value", ParamInt, &m_value))
    {
        value->minInteger = 1;
        // The upper bound is copied once, so a later change of m_maxParkLevel does not reach this
        // parameter.
        value->maxInteger = STATISTIC()->m_maxParkLevel;
    }
}

void ParkLevelReached::Start()
{
    SetValueText(static_cast<int>(STATISTIC()->m_parkLevel));
}

bool ParkLevelReached::IsFullfilled()
{
    const std::int32_t level = STATISTIC()->m_parkLevel;
    m_fullfilled = level >= m_value;
    SetValueText(static_cast<int>(level));
    m_dayFlag = false;
    return m_fullfilled;
}

std::wstring ParkLevelReached::GetText()
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(m_textFolder);
    return FormatTextInt64(language, m_sText, m_value);
}

Objective* Fullfilled::Create()
{
    auto* objective = new Fullfilled();
    objective->InitParameters();
    return objective;
}

std::wstring Locked::GetText()
{
    return FolderText(m_textFolder, m_sText);
}

Objective* Locked::Create()
{
    auto* objective = new Locked();
    objective->InitParameters();
    return objective;
}

bool Test::IsFullfilled()
{
    MTRand* random = MTRAND();
    std::vector<std::uint32_t> draws;
    draws.reserve(kDraws);
    for (int i = 0; i < kDraws; ++i)
    {
        // Each draw advances the generator shared through MTRAND(), so numbers drawn elsewhere
        // afterwards differ; the answer itself does not depend on the draws.
        draws.push_back(random->RandomInt(50));
    }
    return true;
}

Objective* Test::Create()
{
    auto* objective = new Test();
    objective->InitParameters();
    return objective;
}
