/*
 * Measures a quest's demand for satisfied animals by asking the park statistics for a count by
 * kind and sex. IsFullfilled compares that count with m_value, and Count is virtual so that a
 * derived objective can keep the comparison and change what is counted. The parameter methods
 * offer the editor its choices, with the empty string standing for "all". The text and icon
 * methods build names from the kind, and they switch the shared language folder as they go, so
 * each lookup depends on the folder selected before it.
 */
#include "game/quests/HappyAnimals.h"

#include "base/Application/Application.h"
#include "base/Application/LanguageFormat.h"
#include "base/Application/LanguageImpl.h"
#include "base/Application/LocationState.h"
#include "base/utils/StringConvert.h"
#include "game/economy/Statistic.h"
#include "game/quests/ObjectiveTexts.h"
#include "game/quests/QuestObjectiveHooks.h"

#include <algorithm>

HappyAnimals::HappyAnimals() : DayChange(false)
{
    m_keywordCode = kKeywordCode;
}

Objective* HappyAnimals::Create()
{
    auto* objective = new HappyAnimals();
    objective->InitParameters();
    return objective;
}

std::vector<ParameterOption> HappyAnimals::AnimalKindOptions()
{
    // The empty value comes first and is present in every state, so the list is never empty; the
    // kinds follow only when the editor state supplies them.
    std::vector<ParameterOption> options{{L"", GlobalText(L"all")}};
    std::vector<std::string> kinds;
    if (IsEditorState(GetApplication()) && FindEditorKinds("animal", kinds))
    {
        for (const std::string& kind : kinds)
        {
            const std::wstring wide = ToWide(kind);
            options.push_back({wide, FolderText(L"animal\\" + wide, wide)});
        }
    }
    return options;
}

std::int32_t HappyAnimals::SexCode(const std::string& sex)
{
    // An empty or unknown text falls through to 3, which applies no filter, so a misspelt sex
    // widens the count instead of making it zero.
    return sex == "male" ? 1 : sex == "female" ? 0 : sex == "neutral" ? 2 : 3;
}

void HappyAnimals::DeclareValueAndKind()
{
    if (ObjectiveParameter* value = AddParameter("value", ParamULong, &m_value))
    {
        value->minInteger = 1;
        value->maxInteger = 1000;
    }
    if (ObjectiveParameter* kind = AddParameter("objectkind", ParamString, &m_objectKind))
    {
        // Optional, because an empty kind is a valid choice that means any animal.
        kind->flags |= ParamOptional;
        kind->options = AnimalKindOptions();
    }
}

void HappyAnimals::DeclareParameters()
{
    DeclareValueAndKind();
    if (ObjectiveParameter* sex = AddParameter("sex", ParamString, &m_sex))
    {
        sex->flags |= ParamOptional;
        sex->options = {{L"", GlobalText(L"all")}, {L"male", GlobalText(L"male")}, {L"female", GlobalText(L"female")}};
        // Sorts by translated label but keeps the first entry, "all", at the top.
        SortOptionsByLabelAfterFirst(sex->options);
    }
}

std::uint32_t HappyAnimals::Count() const
{
    // The clamp must come before the cast: a count of -1 would otherwise become 4294967295 and
    // fulfil any demand.
    return static_cast<std::uint32_t>(std::max(0, STATISTIC()->CountHappyAnimals(m_objectKind, SexCode(m_sex))));
}

bool HappyAnimals::IsFullfilled()
{
    const std::uint32_t count = Count();
    // Recomputed on each call, so the objective can become unfulfilled again: with m_value 5, a
    // count of 5 fulfils it and a later count of 4 does not.
    m_fullfilled = count >= m_value;
    SetValueFraction(count, m_value);
    m_dayFlag = false;
    return m_fullfilled;
}

std::wstring HappyAnimals::GetText()
{
    LanguageImpl* language = LANGUAGE();
    std::wstring animal;
    // Without a kind, the noun comes from the objective's own texts under m_sText plus "_animal";
    // with one, it comes from the kind's own folder.
    if (m_objectKind.empty())
    {
        language->SelectFolder(m_textFolder);
        animal = m_value <= 1 ? SelectedText(m_sText + L"_animal") : SelectedPlural(m_sText + L"_animal");
    }
    else
    {
        const std::wstring kind = ToWide(m_objectKind);
        language->SelectFolder(L"animal\\" + kind);
        animal = m_value == 1 ? SelectedText(kind) : SelectedPlural(kind);
    }
    // The kind branch left the animal's folder selected, so the sentence itself needs the
    // objective's folder again.
    language->SelectFolder(m_textFolder);
    return FormatTextTwoWStrings(language, m_sText, std::to_wstring(m_value), animal);
}

std::wstring HappyAnimals::IconName() const
{
    // Only the male has a suffix: kind "lion" gives "lionmale" for "male" and plain "lion" for any
    // other sex.
    return ToWide(m_objectKind) + (m_sex == "male" ? L"male" : L"");
}

bool HappyAnimals::GetIcon(std::wstring& iconName, std::wstring& iconFolder)
{
    // An icon found by the base class wins over the one derived from the kind.
    if (DayChange::GetIcon(iconName, iconFolder))
    {
        return true;
    }
    if (m_objectKind.empty())
    {
        // Without a kind there is nothing to derive, so the result only tells whether iconName
        // holds a name.
        return !iconName.empty();
    }
    iconFolder = L"animal\\" + ToWide(m_objectKind);
    iconName = IconName();
    return true;
}

bool HappyAnimals::KindParameterText(std::wstring& text, const std::string& name,
                                     const ObjectiveParameterEntries& entries)
{
    // The lookup may end at entries.end(); the test below checks that before the iterator is used.
    const auto found = entries.find(name);
    if (name != "objectkind" || found == entries.end())
    {
        return false;
    }
    const std::wstring& value = found->second.valueText;
    text = value.empty() ? GlobalText(L"all") : FolderText(L"animal\\" + value, value);
    return true;
}

void HappyAnimals::GetParameterText(std::wstring& text, const std::string& name,
                                    const ObjectiveParameterEntries& entries)
{
    if (KindParameterText(text, name, entries))
    {
        return;
    }
    if (name == "sex")
    {
        const auto found = entries.find(name);
        if (found == entries.end())
        {
            text.clear();
            return;
        }
        const std::wstring& value = found->second.valueText;
        // Any other value, such as "neutral", is left to the base class below.
        if (value.empty() || value == L"male" || value == L"female")
        {
            text = GlobalText(value.empty() ? L"all" : value);
            return;
        }
    }
    DayChange::GetParameterText(text, name, entries);
}
