/*
 * Loads, saves and runs two commands that change one variable of game objects, one by assigning a
 * value and the other by applying an operator to it. Loading keeps the key name, data type and
 * value as text; Execute turns them into a key id and a typed map. Each execution first gathers
 * target ids and then resolves them one at a time, so an id without an object is skipped. A load
 * sets m_keyId back to 0, which makes the next execution look the key up again.
 */
#include "game/quests/ObjectParameterCommands.h"
#include "game/quests/ObjectSelection.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectOperator.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/ai/DiseaseController.h"
#include "game/quests/ObjectVariableText.h"

#include <algorithm>

namespace
{
// How many of the count targets a command reaches: all, or the first `number` when above 0.
std::size_t TargetLimit(std::size_t count, std::uint32_t number)
{
    // With 5 targets, number 3 gives 3 and number 8 gives 5, so the result never exceeds the list
    // that the callers index.
    return number == 0 ? count : std::min<std::size_t>(count, number);
}

// Zero in the cache stands for a key not looked up yet, so code that changes the name must also
// set the cache back to 0, or the old id stays in use.
KeyId CachedKey(KeyId& cache, const std::string& name)
{
    if (cache == 0)
    {
        cache = GetKeyIdLowerCase(name);
    }
    return cache;
}
} // namespace

// The address fields are ranked: a kind beats marker and name, a marker beats a name, and the
// special type counts only when all three are empty. There is no second try, so a marker that
// matches no object yields no targets even if a name is set as well.
std::vector<std::uint32_t> ObjectSetParameter::CollectTargets() const
{
    std::vector<std::uint32_t> ids;
    GameObjectManager& manager = *GAMEOBJECTMANAGER();
    if (m_objectMarker.empty() && m_objectKind.empty() && !m_objectName.empty())
    {
        manager.CollectObjectIds(ids, m_objectName, m_objectFolder);
    }
    else if (m_objectKind.empty() && !m_objectMarker.empty())
    {
        CollectMarkedObjectIds(manager, ids, m_objectFolder, m_objectMarker);
    }
    else if (!m_objectKind.empty())
    {
        for (const auto& [id, object] : manager.GetFolderObjects(m_objectFolder))
        {
            // An empty handle or an object without a KIND string gives null here and is passed
            // over.
            const std::string* kind = object ? FindValue<VariableMap::String>(*object, KIND) : nullptr;
            if (kind && *kind == m_objectKind)
            {
                ids.push_back(id);
            }
        }
    }
    else if (!m_specialType.empty())
    {
        for (const auto& [id, object] : manager.GetFlaggedObjects(GetKeyIdLowerCase(m_specialType)))
        {
            ids.push_back(id);
        }
    }
    return ids;
}

bool ObjectSetParameter::Execute()
{
    const std::vector<std::uint32_t> ids = CollectTargets();
    const KeyId key = CachedKey(m_keyId, m_hashKey);
    const std::optional<VariableMap> map = AssignableMapOf(m_dataType);
    // A data type without an assignable map leaves the assignment empty; the loop still runs, and
    // the display name and disease steps still apply.
    const VariableAssignment assign = map ? MakeVariableAssignment(*map, m_value) : VariableAssignment();
    // The display name of a label: looked up once per execution, the command keeping the label.
    std::wstring displayName;
    // The folder is selected before FindText because the label is searched for in the selected
    // folder. If the selection fails, displayName stays empty and the assigned value stands.
    if (key == OBJECTNAME && LANGUAGE()->SelectFolder(L"objectname"))
    {
        displayName = LANGUAGE()->FindText(ToWide(m_value)).textual;
    }
    // The limit counts ids, not changed objects: with ids 7, 8 and 9 and a limit of 2, a missing 7
    // leaves only 8 to be changed.
    const std::size_t limit = TargetLimit(ids.size(), m_objectNumber);
    for (std::size_t index = 0; index < limit; ++index)
    {
        GameObject* object = nullptr;
        if (!GAMEOBJECTMANAGER()->LookupObject(ids[index], object) || !object)
        {
            continue;
        }
        if (assign)
        {
            assign(*object, key);
        }
        // Comes after the assignment because it replaces the raw label just written with the text
        // found for it.
        if (!displayName.empty())
        {
            if (std::wstring* name = FindValue<VariableMap::WString>(*object, OBJECTNAME))
            {
                *name = displayName;
            }
        }
        // Posted after the assignment step, so the message is made once the new value is in place.
        if (key == DISEASE)
        {
            PostDiseaseMessage(*object);
        }
    }
    return true;
}

bool ObjectSetParameter::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    // The first key that fails ends the load; members read before it keep their new values.
    if (!QuestKeyDone(document->GetString("hashkey", m_hashKey), L"Could not load Object m_sParameterHashKeyString") ||
        !QuestKeyDone(document->GetString("datatype", m_dataType), L"Could not load Object m_sParameterDatatype") ||
        !QuestKeyDone(document->GetString("value", m_value), L"Could not load Object m_sParamterValue"))
    {
        return false;
    }
    document->GetBool("isvector", m_isVector, true);
    document->GetString("objectkind", m_objectKind, true);
    document->GetString("specialtype", m_specialType, true);
    m_keyId = 0;
    return true;
}

bool ObjectSetParameter::SaveParameters(XMLDocument* document)
{
    // The chain stops at the first write that fails, so a false result can leave a document with
    // only some of the keys set.
    return document &&
           QuestKeyDone(document->SetString("hashkey", m_hashKey),
                        L"Could not save Object m_sParameterHashKeyString") &&
           QuestKeyDone(document->SetString("datatype", m_dataType), L"Could not save Object m_sParameterDatatype") &&
           QuestKeyDone(document->SetString("value", m_value), L"Could not save Object m_sParamterValue") &&
           QuestKeyDone(document->SetBool("isvector", m_isVector), L"Could not save Object m_sParameterValue") &&
           QuestKeyDone(document->SetString("specialtype", m_specialType), L"Could not save Object m_sCategory") &&
           (m_objectKind.empty() ||
            QuestKeyDone(document->SetString("objectkind", m_objectKind), L"Could not save Object m_sObjectKind"));
}

Command* ObjectSetParameter::Create(XMLDocument* document)
{
    return CreateLoadedCommand<ObjectSetParameter>(document);
}

bool ObjectOperation::Execute()
{
    std::vector<std::uint32_t> ids;
    // Only marker and name select targets here, and a marker hides the name.
    if (m_objectMarker.empty())
    {
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, m_objectName, m_objectFolder);
    }
    else
    {
        CollectMarkedObjectIds(*GAMEOBJECTMANAGER(), ids, m_objectFolder, m_objectMarker);
    }
    const KeyId key = CachedKey(m_keyId, m_hashKey);
    const std::optional<VariableMap> map = OperableMapOf(m_dataType);
    if (!map)
    {
        LogConsoleFormat(LOGSOURCE(), L"Found no valid operation for operator # on datatype #",
                         static_cast<std::int32_t>(m_operator), m_dataType);
        return false;
    }
    bool result = true;
    const std::size_t limit = TargetLimit(ids.size(), m_objectNumber);
    for (std::size_t index = 0; index < limit; ++index)
    {
        // A missing object is skipped without turning the result false; only a failed operation
        // does that.
        if (GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(ids[index]))
        {
            // Every target is processed, also after one failed.
            result = ApplyOperationFromText(*map, key, m_value, m_operator, std::move(object)) && result;
        }
    }
    return result;
}

bool ObjectOperation::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    if (!QuestKeyDone(document->GetString("hashkey", m_hashKey), L"Could not load object m_sParameterHashKeyString") ||
        !QuestKeyDone(document->GetString("datatype", m_dataType), L"Could not load object m_sParameterDatatype"))
    {
        return false;
    }
    // Optional because an operator may need no operand; a new command starts with "0" here.
    document->GetString("value", m_value, true);
    if (!QuestKeyDone(document->GetString("operator", m_operatorWord), L"Could not load object m_sCompareOperator"))
    {
        return false;
    }
    m_keyId = 0;
    // Both forms are kept: the code drives Execute, while the word is what SaveParameters writes
    // back.
    m_operator = ParseOperator(m_operatorWord);
    if (m_operator == kOperatorNone)
    {
        LogDebugFormat(LOGSOURCE(), L"operator # is not valid!", m_operatorWord);
        return false;
    }
    return true;
}

bool ObjectOperation::SaveParameters(XMLDocument* document)
{
    return document &&
           QuestKeyDone(document->SetString("hashkey", m_hashKey),
                        L"Could not save Object m_sParameterHashKeyString") &&
           QuestKeyDone(document->SetString("datatype", m_dataType), L"Could not save Object m_sParameterDatatype") &&
           QuestKeyDone(document->SetString("value", m_value), L"Could not save Object m_sParamterValue") &&
           QuestKeyDone(document->SetString("operator", m_operatorWord), L"Could not save Object m_sCompareOperator");
}

Command* ObjectOperation::Create(XMLDocument* document)
{
    return CreateLoadedCommand<ObjectOperation>(document);
}
