/*
 * Decides whether enough selected game objects have an attractiveness that compares with a set
 * value as asked. LoadParameters turns the value and operator texts into m_valueNumber and
 * m_compareCode, which CheckAttractiveness uses, while the texts are kept for display and saving.
 * The check runs through CheckPeriodic and, unless m_once is set, again on each call of
 * IsFullfilled.
 */
#include "game/quests/ObjectGetAttractiveness.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/ai/AppAI.h"
#include "game/quests/ObjectSelection.h"
#include "game/quests/ObjectiveTexts.h"

#include <cstdlib>

Objective* ObjectGetAttractiveness::Create()
{
    auto* objective = new ObjectGetAttractiveness();
    objective->InitParameters();
    return objective;
}

// With m_once the stored flag is returned as it stands; this query neither recomputes nor resets
// it.
bool ObjectGetAttractiveness::IsFullfilled()
{
    if (!m_once)
    {
        m_fullfilled = CheckAttractiveness();
    }
    return m_fullfilled;
}

bool ObjectGetAttractiveness::CheckAttractiveness()
{
    const std::vector<GameObject*> candidates =
        SelectObjectiveCandidates(m_objectMarker, m_objectName, m_objectFolder, m_objectKind);
    const std::size_t required = RequiredCandidates(m_numObjects, candidates.size());
    // With 3 required and 2 selected the goal is out of reach, so the AI is not asked at all.
    if (candidates.size() < required)
    {
        return false;
    }
    std::size_t passed = 0;
    for (GameObject* candidate : candidates)
    {
        const GameObjectPtr object(candidate);
        if (ComparedValues(static_cast<double>(APPAI()->ComputeAttractiveness(object)), m_valueNumber, m_compareCode))
        {
            ++passed;
        }
    }
    return CountRuleHolds(passed, required);
}

// Placeholders are filled from the front, the object first and the value second, so the label has
// to hold them in that order. A count of 1 gives the singular; 0 or 3 gives the plural.
std::wstring ObjectGetAttractiveness::GetText()
{
    const std::wstring object =
        ObjectTextFull(m_objectMarker, m_objectName, m_objectFolder, m_objectKind, m_numObjects != 1);
    std::wstring text = FolderText(m_textFolder, m_sText);
    ReplaceNextValue(text, object);
    ReplaceNextValue(text, ToWide(m_value));
    return text;
}

bool ObjectGetAttractiveness::LoadParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    document->GetULong("objectnumber", m_numObjects, true);
    document->GetBool("once", m_once, true);
    if (!QuestKeyDone(document->GetString("value", m_value), L"Could not load object m_sParamterValue"))
    {
        return false;
    }
    // The C reading: the leading number, 0.0 without one ("12.5abc" is 12.5).
    m_valueNumber = std::strtod(m_value.c_str(), nullptr);
    // A missing operator leaves the default word, which is parsed like a given one; code 0 marks
    // an unknown word.
    document->GetString("operator", m_compareOperator, true);
    m_compareCode = ParseCompareOperator(m_compareOperator);
    if (m_compareCode == 0)
    {
        LogDebugFormat(LOGSOURCE(), L"Compare operator # is not valid!", m_compareOperator);
        return false;
    }
    document->GetUShort("updateticks", m_updateTicks, true);
    document->GetString("objectkind", m_objectKind, true);
    return true;
}

// Saves the value as the text that was loaded, not the parsed number, so "12.5abc" is written back
// unchanged.
bool ObjectGetAttractiveness::SaveParameters(XMLDocument* document, bool)
{
    return document &&
           QuestKeyDone(document->SetULong("objectnumber", m_numObjects), L"Could not save Object m_ulNumObjects") &&
           QuestKeyDone(document->SetBool("once", m_once), L"Could not save Object m_bOnce") &&
           QuestKeyDone(document->SetString("value", m_value), L"Could not save Object m_sParamterValue") &&
           QuestKeyDone(document->SetString("operator", m_compareOperator),
                        L"Could not save Object m_sCompareOperator") &&
           QuestKeyDone(document->SetUShort("updateticks", m_updateTicks),
                        L"Could not save Object m_ulNumUpdateTicks") &&
           (m_objectKind.empty() ||
            QuestKeyDone(document->SetString("objectkind", m_objectKind), L"Could not save Object m_sObjectKind"));
}
