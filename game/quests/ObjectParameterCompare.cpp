/*
 * Judges whether enough selected game objects hold a variable that passes a comparison, and builds
 * the quest texts for that objective. CheckObjects does the work: it selects candidates, resolves
 * key and data type, tests the objects and hands the number of passes to the count rule. It is
 * reached from the periodic check and, when m_once is off, from IsFullfilled as well. As a side
 * effect it can change the value text, which refreshes the quest list. The extended variant reuses
 * the evaluation and adds a key category and a shorter text.
 */
#include "game/quests/ObjectParameterCompare.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/QuestHooks.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/quests/ObjectFilters.h"
#include "game/quests/ObjectSelection.h"
#include "game/quests/ObjectVariableText.h"
#include "game/quests/ObjectiveTexts.h"

#include <cmath>
#include <sstream>

// Takes the type code as an argument so that the extended objective can pass its own and still
// share the rest of the setup.
ObjectParameterCompare::ObjectParameterCompare(std::int32_t typeCode)
    : PeriodicObjective(typeCode, true, "ObjectParameterCompare::Update")
{
}

Objective* ObjectParameterCompare::Create()
{
    auto* objective = new ObjectParameterCompare();
    objective->InitParameters();
    return objective;
}

Objective* ObjParamCompareExtended::Create()
{
    auto* objective = new ObjParamCompareExtended();
    objective->InitParameters();
    return objective;
}

// Without m_once the answer is worked out afresh on each call and can fall back to false when
// objects stop passing. With m_once the stored flag is returned as it is.
bool ObjectParameterCompare::IsFullfilled()
{
    if (!m_once)
    {
        m_fullfilled = CheckObjects();
    }
    return m_fullfilled;
}

bool ObjectParameterCompare::GetIcon(std::wstring& iconName, std::wstring& iconFolder)
{
    if (Objective::GetIcon(iconName, iconFolder))
    {
        return true;
    }
    // A marker or a kind alone gives no fallback icon, since the icon is looked up by object name.
    if (m_objectName.empty())
    {
        return false;
    }
    iconFolder = m_objectFolder;
    iconName = m_objectName;
    return true;
}

bool ObjectParameterCompare::CheckObjects()
{
    const std::vector<GameObject*> candidates =
        SelectObjectiveCandidates(m_objectMarker, m_objectName, m_objectFolder, m_objectKind);
    const std::size_t required = RequiredCandidates(m_numObjects, candidates.size());
    // Too few candidates end the check before any variable is read, so the value text keeps its
    // last content too.
    if (candidates.size() < required)
    {
        return false;
    }
    // Looked up at the first evaluation that gets this far; 0 marks the id as still unknown.
    if (m_keyId == 0)
    {
        m_keyId = GetKeyIdLowerCase(m_hashKey);
    }
    const std::optional<VariableMap> map = ComparableMapOf(m_dataType);
    if (!map)
    {
        return false;
    }
    // Value text and operator are the same for all candidates, so the comparison is built once
    // ahead of the loop.
    const VariableComparison passes = MakeVariableComparison(*map, m_value, m_compareCode);
    const bool mountedTop =
        *map == VariableMap::Float && (m_keyId == MAXMOUNTEDVELOCITY || m_keyId == MAXMOUNTEDACCELERATION);
    // Starts anew with each evaluation. Since only a larger value replaces it, a reading cut to
    // 0.0 or below never reaches the value text.
    float highest = 0.0f;
    std::size_t passed = 0;
    for (GameObject* object : candidates)
    {
        // Stands before the filters below, so inactive and decaying objects still count towards
        // the displayed maximum although they cannot pass.
        if (mountedTop)
        {
            if (const float* value = FindValue<VariableMap::Float>(*object, m_keyId))
            {
                // Cuts to one decimal instead of rounding: 12.37 becomes 123.7, floor makes it
                // 123, and the result is 12.3.
                const float shown = std::floor(*value * 10.0f) * 0.1f;
                if (shown > highest)
                {
                    highest = shown;
                    SetValueText(shown);
                }
            }
        }
        if (m_active && !object->TestBool(ACTIVE))
        {
            continue;
        }
        // Only actors carry an AI state; the handle is made for those alone.
        if (object->HasLong(AISTATE) && IsDecayingObject(GameObjectPtr(object)))
        {
            continue;
        }
        if (passes(*object, m_keyId))
        {
            ++passed;
        }
    }
    return CountRuleHolds(passed, required);
}

// The default stream precision hides the float error of the cut value, so 123 * 0.1f reads as
// 12.3. Comparing texts rather than floats means the list is refreshed only when the player would
// see a difference.
void ObjectParameterCompare::SetValueText(float value)
{
    std::wostringstream stream;
    stream << value;
    if (stream.str() != m_valueText)
    {
        m_valueText = stream.str();
        RefreshQuestList();
    }
}

std::wstring ObjectParameterCompare::GetText()
{
    const bool plural = m_numObjects > 1;
    const std::wstring object = ObjectTextFull(m_objectMarker, m_objectName, m_objectFolder, m_objectKind, plural);
    std::wstring text = FolderText(m_textFolder, m_sText);
    // The calls fill the label's placeholders one after another, so their order is part of the
    // label format. With m_numObjects at 3 the sequence is object text, "3", value; with 0 or 1
    // the count step drops out.
    ReplaceNextValue(text, object);
    if (plural)
    {
        ReplaceNextValue(text, std::to_wstring(m_numObjects));
    }
    ReplaceNextValue(text, ToWide(m_value));
    return text;
}

std::wstring ObjParamCompareExtended::GetText()
{
    const std::wstring object = ObjectTextShort(m_objectMarker, m_objectName, m_objectFolder);
    std::wstring text = FolderText(m_textFolder, m_sText);
    ReplaceNextValue(text, object);
    ReplaceNextValue(text, ToWide(m_value));
    return text;
}

bool ObjectParameterCompare::LoadParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    document->GetULong("objectnumber", m_numObjects, true);
    document->GetBool("once", m_once, true);
    document->GetBool("active", m_active, true);
    if (!QuestKeyDone(document->GetString("hashkey", m_hashKey), L"Could not load object m_sParameterHashKeyString") ||
        !QuestKeyDone(document->GetString("datatype", m_dataType), L"Could not load object m_sParameterDatatype") ||
        !QuestKeyDone(document->GetString("value", m_value), L"Could not load object m_sParamterValue"))
    {
        return false;
    }
    // The key name may have changed, so the id found for the old one must not survive the load.
    m_keyId = 0;
    document->GetString("operator", m_compareOperator, true);
    m_compareCode = ParseCompareOperator(m_compareOperator);
    // Code 0 marks an unknown word. Leaving here means "updateticks" and "objectkind" are not
    // read, and those members stay as they were.
    if (m_compareCode == 0)
    {
        LogDebugFormat(LOGSOURCE(), L"Compare operator # is not valid!", m_compareOperator);
        return false;
    }
    document->GetUShort("updateticks", m_updateTicks, true);
    document->GetString("objectkind", m_objectKind, true);
    return true;
}

bool ObjectParameterCompare::SaveParameters(XMLDocument* document, bool)
{
    // The operator is written as its word, not as m_compareCode, because the load parses the word
    // again.
    return document &&
           QuestKeyDone(document->SetULong("objectnumber", m_numObjects), L"Could not save Object m_ulNumObjects") &&
           QuestKeyDone(document->SetBool("once", m_once), L"Could not save Object m_bOnce") &&
           QuestKeyDone(document->SetBool("active", m_active), L"Could not save Object m_bActive") &&
           QuestKeyDone(document->SetString("hashkey", m_hashKey),
                        L"Could not save Object m_sParameterHashKeyString") &&
           QuestKeyDone(document->SetString("datatype", m_dataType), L"Could not save Object m_sParameterDatatype") &&
           QuestKeyDone(document->SetString("value", m_value), L"Could not save Object m_sParamterValue") &&
           QuestKeyDone(document->SetString("operator", m_compareOperator),
                        L"Could not save Object m_sCompareOperator") &&
           QuestKeyDone(document->SetUShort("updateticks", m_updateTicks),
                        L"Could not save Object m_ulNumUpdateTicks") &&
           (m_objectKind.empty() ||
            QuestKeyDone(document->SetString("objectkind", m_objectKind), L"Could not save Object m_sObjectKind"));
}

bool ObjParamCompareExtended::LoadParameters(XMLDocument* document, bool definition)
{
    // The base call comes first because it also turns away a null document; the short circuit
    // keeps the next line from dereferencing it.
    return ObjectParameterCompare::LoadParameters(document, definition) &&
           QuestKeyDone(document->GetString("keycategory", m_keyCategory),
                        L"Could not load object m_sParameterKeyCategory");
}

bool ObjParamCompareExtended::SaveParameters(XMLDocument* document, bool definition)
{
    // Relies on the same order as the load: a null document already fails in the base call.
    return ObjectParameterCompare::SaveParameters(document, definition) &&
           QuestKeyDone(document->SetString("keycategory", m_keyCategory),
                        L"Could not save Object m_sParameterKeyCategory");
}
