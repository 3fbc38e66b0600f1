/*
 * Runs three quest commands that link objects to an interactor, bring objects into the current
 * location, or give one random animal a disease. The first two take their objects from
 * PlacementTargets, which turns the command's address into a list of ids; the disease command
 * ignores that address and searches the flagged animals by kind. Parameters are loaded into
 * members first and read by Execute. The executions return true even when no object was found, so
 * a quest is not held up by an empty selection.
 */
#include "game/quests/ObjectPlacementCommands.h"

#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/FindObjectByMarker.h"
#include "game/quests/ObjectVariableText.h"

#include <algorithm>
#include <vector>

namespace
{
// Logs a failed write and hands the result on, so that calls can be joined with && in the save
// methods.
bool PlacementKeyWritten(bool done, const wchar_t* failure)
{
    if (!done)
    {
        LogConsoleFormat(LOGSOURCE(), failure);
    }
    return done;
}

// When the key cannot be read, out keeps its earlier content instead of being cleared.
void ReadOptionalWide(XMLDocument& document, const char* key, std::wstring& out)
{
    std::string text;
    if (document.GetString(key, text, true))
    {
        out = ToWide(text);
    }
}

// An empty value counts as success and writes no key, which fits the optional reading in
// ReadOptionalWide.
bool WriteWideWhenSet(XMLDocument& document, const char* key, const std::wstring& value, const wchar_t* failure)
{
    return value.empty() || PlacementKeyWritten(document.SetString(key, ToNarrow(value)), failure);
}

// The addressed objects, cut to "objectnumber" when it is set.
std::vector<std::uint32_t> PlacementTargets(const AppObjectCommand& command)
{
    std::vector<std::uint32_t> ids;
    if (command.m_objectMarker.empty())
    {
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, command.m_objectName, command.m_objectFolder);
    }
    else
    {
        CollectMarkedObjectIds(*GAMEOBJECTMANAGER(), ids, command.m_objectFolder, command.m_objectMarker);
    }
    // With 5 ids and a number of 2 the first two remain; 0, or a number not below the count,
    // leaves the list whole.
    if (command.m_objectNumber != 0 && command.m_objectNumber < ids.size())
    {
        ids.resize(command.m_objectNumber);
    }
    return ids;
}
} // namespace

bool ObjectLink::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    ReadOptionalWide(*document, "interactormarker", m_interactorMarker);
    ReadOptionalWide(*document, "interactorname", m_interactorName);
    ReadOptionalWide(*document, "interactorfolder", m_interactorFolder);
    return true;
}

bool ObjectLink::SaveParameters(XMLDocument* document)
{
    return document &&
           WriteWideWhenSet(*document, "interactormarker", m_interactorMarker, L"Could not save interactor marker") &&
           WriteWideWhenSet(*document, "interactorname", m_interactorName, L"Could not save interactor name") &&
           WriteWideWhenSet(*document, "interactorfolder", m_interactorFolder, L"Could not save interactor folder");
}

bool ObjectLink::Execute()
{
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    GameObjectPtr interactor;
    // The folder is needed for either search. Without it the interactor stays empty and the loop
    // below only removes links.
    if (!m_interactorFolder.empty())
    {
        // A marker takes precedence, and the name is not tried when the marker finds nothing.
        if (!m_interactorMarker.empty())
        {
            FindObjectByMarker(*objects, interactor, m_interactorFolder, m_interactorMarker);
        }
        else if (!m_interactorName.empty())
        {
            objects->FindObject(interactor, m_interactorName, m_interactorFolder);
        }
    }
    for (const std::uint32_t id : PlacementTargets(*this))
    {
        // Old links go first, so that the interactor does not merely join them. This happens even
        // if no interactor was found, which leaves the target unlinked.
        UnlinkAllById(id);
        if (interactor)
        {
            LinkObjects(id, interactor->GetId());
        }
    }
    return true;
}

Command* ObjectLink::Create(XMLDocument* document)
{
    return CreateLoadedCommand<ObjectLink>(document);
}

bool ObjectEnterLocation::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    ReadOptionalWide(*document, "entrancemarker", m_entranceMarker);
    return true;
}

bool ObjectEnterLocation::SaveParameters(XMLDocument* document)
{
    return document &&
           WriteWideWhenSet(*document, "entrancemarker", m_entranceMarker, L"Could not save object entrance");
}

bool ObjectEnterLocation::Execute()
{
    Application* application = GetApplication();
    const std::string stateName = application ? application->GetCurrentStateName() : std::string();
    // The cast gives null when there is no application or the current state is no LocationState;
    // the location name is then empty.
    const auto* location = application ? dynamic_cast<const LocationState*>(application->GetState(stateName)) : nullptr;
    const std::wstring locationName = location ? location->GetLocationName() : std::wstring();
    for (const std::uint32_t id : PlacementTargets(*this))
    {
        const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!object)
        {
            continue;
        }
        std::wstring* appLocation = FindValue<VariableMap::WString>(*object, APPLOCATION);
        std::string* appState = FindValue<VariableMap::String>(*object, APPSTATE);
        bool* locationChange = FindValue<VariableMap::Bool>(*object, APPLOCATIONCHANGE);
        // The three variables are written together or not at all, so an object lacking one of them
        // keeps its old state and location. It still goes through the entrance step below.
        if (appLocation && appState && locationChange)
        {
            *locationChange = false;
            *appState = stateName;
            *appLocation = locationName;
        }
        // The handle is empty at the call; the entrance is described only by the marker, which may
        // be empty as well.
        GameObjectPtr entrance;
        AppGameObject::UseEntrance(entrance, object, true, true, m_entranceMarker);
        // Activation follows the entrance step and is left out for objects that are already active
        // by then.
        if (!object->TestBool(ACTIVE))
        {
            AppGameObject::Activate(object, true);
        }
    }
    return true;
}

Command* ObjectEnterLocation::Create(XMLDocument* document)
{
    return CreateLoadedCommand<ObjectEnterLocation>(document);
}

bool IntroduceDisease::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    // The value is optional, while a missing kind fails the load, since Execute compares KIND with
    // it to find its candidates.
    document->GetString("value", m_value, true);
    if (!document->GetString("objectkind", m_objectKind))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load objectkind");
        return false;
    }
    return true;
}

bool IntroduceDisease::SaveParameters(XMLDocument* document)
{
    return document &&
           PlacementKeyWritten(document->SetString("value", m_value), L"Could not save Object m_sParamterValue") &&
           PlacementKeyWritten(document->SetString("objectkind", m_objectKind), L"Could not save Object m_sType");
}

bool IntroduceDisease::Execute()
{
    m_diseaseKey = DISEASE;
    std::vector<GameObjectPtr> candidates;
    for (const auto& [id, animal] : GAMEOBJECTMANAGER()->GetFlaggedObjects(ANIMAL))
    {
        // Both pointers are null for an empty handle or a missing variable, and such an animal is
        // no candidate. An inactive one is left out too.
        const std::string* kind = animal ? FindValue<VariableMap::String>(*animal, KIND) : nullptr;
        const bool* active = animal ? FindValue<VariableMap::Bool>(*animal, ACTIVE) : nullptr;
        if (kind && active && *active && *kind == m_objectKind)
        {
            candidates.push_back(animal);
        }
    }
    // Must come before the draw: with an empty list, size() - 1 would wrap around to a huge
    // number. It also means that no random number is used up.
    if (candidates.empty())
    {
        return true;
    }
    // The flag index is a hash map: in id order the same seed picks the same animal everywhere.
    std::sort(candidates.begin(), candidates.end(),
              [](const GameObjectPtr& a, const GameObjectPtr& b) { return a->GetId() < b->GetId(); });
    // The argument is the last valid index, for example 3 for four candidates. The std::min below
    // keeps the index in range whatever number is drawn.
    const std::uint32_t drawn = MTRAND()->RandomInt(static_cast<std::uint32_t>(candidates.size() - 1));
    const GameObjectPtr& chosen = candidates[std::min<std::size_t>(drawn, candidates.size() - 1)];
    // An animal that already has the string gets it overwritten; otherwise the variable is created
    // under its name, as AddString takes a name here and not the key id.
    if (chosen->HasString(m_diseaseKey))
    {
        SetObjectVariableFromText(VariableMap::String, m_diseaseKey, m_value, chosen);
    }
    else
    {
        chosen->AddString("disease", m_value);
    }
    return true;
}

Command* IntroduceDisease::Create(XMLDocument* document)
{
    return CreateLoadedCommand<IntroduceDisease>(document);
}
