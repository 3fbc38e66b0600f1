/*
 * Narrows the inherited object count to animals of a chosen sex and adapts the parameters, text
 * and icon to that choice. The counting stays in the base class, which calls AcceptsObject as its
 * last test on an object. The sex is one string shared by the filter, the text and the icon, and
 * its empty value means either sex.
 */
#include "game/quests/Animals.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/StringConvert.h"
#include "game/quests/ObjectiveTexts.h"

namespace
{
// The SEX code an animal must carry: 1 male, 0 female, 2 for any other word.
std::int16_t SexCode(const std::string& sex)
{
    return sex == "male" ? 1 : sex == "female" ? 0 : 2;
}
} // namespace

Animals::Animals()
{
    // The base constructor has already run, so its own code and its special type "all" are
    // replaced here.
    m_keywordCode = kKeywordCode;
    m_specialType = "animal";
}

void Animals::DeclareParameters()
{
    AmountReached::DeclareParameters();
    // Hiding comes before "sex" is added; the other way round, "sex" would lose its editable flag
    // as well.
    HideAllBut({"value", "objectkind"});
    if (ObjectiveParameter* sex = AddParameter("sex", ParamString, &m_sex))
    {
        sex->flags |= ParamOptional;
        // The empty value, shown as "all", stands first because the sort below starts after the
        // first option.
        sex->options = {{L"", GlobalText(L"all")}, {L"male", GlobalText(L"male")}, {L"female", GlobalText(L"female")}};
        SortOptionsAfterFirst(sex->options);
    }
}

bool Animals::AcceptsObject(const GameObjectPtr& object)
{
    if (m_sex.empty())
    {
        return true;
    }
    // Once a sex is set, a null object or one without SEX is refused. With "female" the wanted
    // code is 0, so an animal with SEX 1 is not counted.
    const std::int16_t* sex = object ? FindValue<VariableMap::Short>(*object, SEX) : nullptr;
    return sex && *sex == SexCode(m_sex);
}

std::wstring Animals::GetText()
{
    std::wstring label = m_sText;
    if (!(m_objectKind == "all" && m_sex == "all"))
    {
        // The suffix selects a separate language entry: for "female" the key becomes m_sText
        // followed by "_female".
        label += m_sex == "female" ? L"_female" : m_sex == "male" ? L"_male" : L"_all";
    }
    const std::wstring objectLabel = GetObjectLabel(m_objectKind, m_objectName, m_specialType);
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(m_textFolder);
    const std::wstring text = language->GetText(label).textual;
    return language->FillValues(text, std::to_wstring(m_value), objectLabel);
}

void Animals::GetParameterText(std::wstring& text, const std::string& name, const ObjectiveParameterEntries& entries)
{
    const auto found = entries.find(name);
    if (name == "sex" && found != entries.end())
    {
        const std::wstring& value = found->second.valueText;
        // Only these three values are translated here; any other text falls through to the base
        // class.
        if (value.empty() || value == L"male" || value == L"female")
        {
            text = GlobalText(value.empty() ? L"all" : value);
            return;
        }
    }
    AmountReached::GetParameterText(text, name, entries);
}

bool Animals::GetIcon(std::wstring& iconName, std::wstring& iconFolder)
{
    if (AmountReached::GetIcon(iconName, iconFolder))
    {
        return true;
    }
    if (m_objectKind.empty() || m_objectKind == "all")
    {
        return false;
    }
    const std::wstring kind = ToWide(m_objectKind);
    iconFolder = L"animal\\" + kind;
    // Only males get a name of their own: kind "lion" gives the folder "animal\lion" with the icon
    // "lionmale" for "male" and "lion" otherwise.
    iconName = kind + (m_sex == "male" ? L"male" : L"");
    return true;
}

Objective* Animals::Create()
{
    auto* objective = new Animals();
    objective->InitParameters();
    return objective;
}
