/*
 * Judges the object in focus and the way objects are linked. ObjectSelected compares the build
 * system's focused object with a marker, folder or name. LinkShapeObjective finds one object and
 * leaves the question to Test, which IsRing answers with the loaded hash key and ContainsGate by
 * searching the connected objects.
 */
#include "game/quests/SelectionObjectives.h"

#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/build/BuildSystemImpl.h"
#include "game/quests/ObjectSelection.h"
#include "game/quests/ObjectiveTexts.h"

#include <set>
#include <vector>

Objective* ObjectSelected::Create()
{
    auto* objective = new ObjectSelected();
    objective->InitParameters();
    return objective;
}

Objective* IsRing::Create()
{
    auto* objective = new IsRing();
    objective->InitParameters();
    return objective;
}

Objective* ContainsGate::Create()
{
    auto* objective = new ContainsGate();
    objective->InitParameters();
    return objective;
}

bool ObjectSelected::IsFullfilled()
{
    const GameObjectPtr selected = GAMEOBJECTMANAGER()->ObjectOrNull(BuildSystemImpl::GetFocusedObject());
    if (!selected)
    {
        return false;
    }
    const std::wstring* marker = FindValue<VariableMap::WString>(*selected, OBJECTMARKER);
    bool result = false;
    // An active object with a marker is judged by that marker alone; a mismatch does not fall
    // through to folder or name. Unmarked or inactive objects take the branches below, and with
    // neither folder nor name set the result stays false.
    if (marker && !marker->empty() && selected->TestBool(ACTIVE))
    {
        result = *marker == m_objectMarker;
    }
    else if (!m_objectFolder.empty())
    {
        result =
            selected->GetFolder() == m_objectFolder && (m_objectName.empty() || selected->GetName() == m_objectName);
    }
    else if (!m_objectName.empty())
    {
        result = selected->GetName() == m_objectName;
    }
    // The flag is raised here but not lowered: it stays set when the focus moves on, while the
    // return value speaks for this moment.
    if (result)
    {
        m_fullfilled = true;
    }
    return result;
}

std::wstring ObjectSelected::GetText()
{
    if (!m_textCached)
    {
        std::vector<std::uint32_t> ids;
        CollectMarkedObjectIds(*GAMEOBJECTMANAGER(), ids, m_objectFolder, m_objectMarker);
        if (!ids.empty())
        {
            if (!m_objectName.empty())
            {
                m_selectedText = FolderText(m_objectFolder, m_objectName);
            }
            else if (const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(ids.front()))
            {
                const std::wstring* name = FindValue<VariableMap::WString>(*object, OBJECTNAME);
                m_selectedText = name ? *name : std::wstring();
            }
        }
        // Set even when nothing was found, so the subject is looked up once and an object marked
        // later does not change the text.
        m_textCached = true;
    }
    std::wstring text = FolderText(m_textFolder, m_sText);
    ReplaceNextValue(text, m_selectedText);
    return text;
}

bool ObjectSelected::LoadParameters(XMLDocument* document, bool)
{
    std::string name;
    // The name is optional, so a missing key, or even a null document, still counts as loaded.
    if (document && document->GetString("objectname", name, true))
    {
        m_objectName = ToWide(name);
    }
    return true;
}

bool LinkShapeObjective::IsFullfilled()
{
    std::vector<std::uint32_t> ids;
    if (m_objectMarker.empty())
    {
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, m_objectName, m_objectFolder);
    }
    else
    {
        CollectMarkedObjectIds(*GAMEOBJECTMANAGER(), ids, m_objectFolder, m_objectMarker);
    }
    if (ids.empty())
    {
        return false;
    }
    // 0 stands for not yet resolved. The key is looked up at the first check that finds an object
    // and kept until the next load.
    if (m_keyId == 0)
    {
        m_keyId = GetKeyIdLowerCase(m_hashKey);
    }
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(ids.front());
    // Just the first object found is tested. Unlike in ObjectSelected the flag follows each such
    // test and can drop again when the links change.
    m_fullfilled = object && Test(object);
    return m_fullfilled;
}

std::wstring LinkShapeObjective::GetText()
{
    return FolderText(m_textFolder, m_sText);
}

bool LinkShapeObjective::LoadParameters(XMLDocument* document, bool)
{
    if (!document || !document->GetString("hashkey", m_hashKey))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load hashkey parameter");
        return false;
    }
    // Drops the id resolved for the previous hash key, which IsFullfilled would otherwise go on
    // using.
    m_keyId = 0;
    return true;
}

bool LinkShapeObjective::SaveParameters(XMLDocument* document, bool)
{
    return document && document->SetString("hashkey", m_hashKey);
}

bool IsRing::Test(const GameObjectPtr& object)
{
    // Relies on IsFullfilled having resolved m_keyId before it calls Test.
    return IsInLinkedRing(object, m_keyId);
}

bool ContainsGate::Test(const GameObjectPtr& object)
{
    // The set holds each connected id once. Ids without an object are skipped, and the first gate
    // ends the search; the hash key plays no part here.
    std::set<std::uint32_t> ids;
    CollectConnectedObjects(object->GetId(), ids);
    GameObjectManager& manager = *GAMEOBJECTMANAGER();
    for (const std::uint32_t id : ids)
    {
        const GameObjectPtr linked = manager.ObjectOrNull(id);
        if (linked && linked->TestBool(GATE))
        {
            return true;
        }
    }
    return false;
}
