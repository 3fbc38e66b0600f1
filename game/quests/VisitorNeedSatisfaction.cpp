/*
 * Checks that the park's visitors reach a target satisfaction for one chosen need, and offers that
 * need and target as editable parameters. The need is kept as a word; on each check it is turned
 * into the key of a visitor variable, with a table of special words for needs that go beyond the
 * plain codes. The same word selects the need's name for the label. The check also passes its two
 * counts on as the displayed fraction.
 */
#include "game/quests/VisitorNeedSatisfaction.h"

#include "base/Application/LanguageFormat.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/quests/NeedSatisfactionKey.h"
#include "game/quests/ObjectiveTexts.h"

#include <algorithm>

namespace
{
// Handed to NeedSatisfactionKey together with the need's word. It holds more words than the editor
// offers, so a quest file can use "eatdiversity" although it cannot be picked from the list.
const NeedSpecialWord kVisitorWords[] = {
    {"animalworld", ANIMALWORLD},
    {"animaldiversity", SATANIMALDIVERSITY},
    {"comfortdiversity", SATDIVERSITYCOMFORT},
    {"drinkdiversity", SATDIVERSITYDRINK},
    {"eatdiversity", SATDIVERSITYEAT},
    {"sweetiediversity", SATDIVERSITYSWEETIE},
    {"shoppingdiversity", SATDIVERSITYSHOPPING},
    {"diversityride", SATDIVERSITYRIDE},
    {"decoration", SATDECORATION},
    {"satplants", SATPLANTS},
    {"cleanness", SATCLEANNESS},
};

// The needs the editor offers, by code, then the special words (not "eatdiversity").
bool IsOfferedCode(NeedCode code)
{
    return code == 5 || code == 8 || (code >= 35 && code <= 42) || code == 52 || code == 68 || code == 405;
}

const char* const kOfferedWords[] = {"animalworld",      "animaldiversity",   "comfortdiversity", "drinkdiversity",
                                     "sweetiediversity", "shoppingdiversity", "diversityride",    "decoration",
                                     "satplants",        "cleanness"};
} // namespace

VisitorNeedSatisfaction::VisitorNeedSatisfaction() : DayChange(false)
{
    m_keywordCode = kKeywordCode;
}

Objective* VisitorNeedSatisfaction::Create()
{
    auto* objective = new VisitorNeedSatisfaction();
    objective->InitParameters();
    return objective;
}

void VisitorNeedSatisfaction::DeclareParameters()
{
    if (ObjectiveParameter* value = AddParameter("value", ParamFloat, &m_value))
    {
        value->minReal = 0.0;
        value->maxReal = 1.0;
    }
    if (ObjectiveParameter* need = AddParameter("need", ParamString, &m_need))
    {
        LanguageImpl* language = LANGUAGE();
        // Selected before the loops because SelectedText is given no folder of its own; the option
        // labels depend on this selection.
        language->SelectFolder(L"need");
        for (NeedCode code = 0; code < kNeedCodeCount; ++code)
        {
            if (IsOfferedCode(code))
            {
                const std::wstring name = ToWide(NeedCodes::GetName(code));
                need->options.push_back({name, SelectedText(name)});
            }
        }
        for (const char* word : kOfferedWords)
        {
            const std::wstring wide = ToWide(word);
            need->options.push_back({wide, SelectedText(wide)});
        }
        // Sorted by the translated label, so the order follows the language. Options with equal
        // labels keep the order in which they were added, codes before special words.
        std::stable_sort(need->options.begin(), need->options.end(),
                         [](const ParameterOption& a, const ParameterOption& b) { return a.label < b.label; });
    }
}

bool VisitorNeedSatisfaction::IsFullfilled()
{
    const KeyId key = NeedSatisfactionKey(m_need, kVisitorWords);
    const GameObjectManager::ObjectMap& visitors = GAMEOBJECTMANAGER()->GetFlaggedObjects(VISITOR);
    const auto counted = static_cast<std::int32_t>(visitors.size());
    std::int32_t ok = 0;
    for (const auto& [id, visitor] : visitors)
    {
        const float* satisfaction = visitor ? FindValue<VariableMap::Float>(*visitor, key) : nullptr;
        // Counts everyone who does not stand in the way: visitors without the variable, inactive
        // ones and those at or above the target. With a target of 0.5, visitors at 0.7 and 0.5, an
        // inactive one at 0.1 and one without the variable give 4 of 4; a further active one at
        // 0.4 makes it 4 of 5. A null visitor has a null satisfaction, so the first test keeps it
        // from being dereferenced.
        if (!satisfaction || !visitor->TestBool(ACTIVE) || *satisfaction >= m_value)
        {
            ++ok;
        }
    }
    // Without the second test an empty park would pass as 0 == 0.
    m_fullfilled = ok == counted && counted != 0;
    m_dayFlag = false;
    SetValueFraction(ok, counted);
    return m_fullfilled;
}

std::wstring VisitorNeedSatisfaction::GetText()
{
    const std::wstring needText = FolderText(L"need", ToWide(m_need));
    // The target is a fraction, so 0.75 is turned into 75 for the label.
    const std::wstring percent = FloatText(m_value * 100.0f);
    LANGUAGE()->SelectFolder(m_textFolder);
    return FormatTextTwoWStrings(LANGUAGE(), m_sText, needText, percent);
}

bool VisitorNeedSatisfaction::LoadParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    if (!document->GetString("need", m_need))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load need type parameter");
        return false;
    }
    if (!document->GetFloat("value", m_value))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load need value parameter");
        return false;
    }
    return true;
}
