/*
 * Checks how game objects stand to each other and to the running application: whether one is
 * linked, is close to another, or is active while a certain state and location are current. Each
 * Create calls InitParameters before it hands the objective out. Objects are looked up anew for
 * each check, by marker or, when that is empty, by name, so no check relies on an object found
 * earlier. The distance test sets m_fullfilled itself and reports through DispatchSelf, whereas
 * the link and state tests return their result.
 */
#include "game/quests/ObjectLinkObjectives.h"

#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/FindObjectByMarker.h"
#include "game/quests/ObjectSelection.h"
#include "game/quests/ObjectiveTexts.h"

#include <vector>

namespace
{
// On a failed read out is left untouched, so a member keeps its earlier value when the key cannot
// be read.
bool LoadWide(XMLDocument& document, const char* key, std::wstring& out, bool optional)
{
    std::string text;
    if (!document.GetString(key, text, optional))
    {
        return false;
    }
    out = ToWide(text);
    return true;
}

// ObjectLinked's lookup: the object of the name in the folder, else the first marked one.
GameObjectPtr LinkedObjectOf(const std::wstring& marker, const std::wstring& name, const std::wstring& folder)
{
    GameObjectPtr object;
    if (marker.empty())
    {
        GAMEOBJECTMANAGER()->FindObject(object, name, folder);
    }
    else
    {
        FindObjectByMarker(*GAMEOBJECTMANAGER(), object, folder, marker);
    }
    return object;
}

// The ids of the address: by name when there is no marker, else the marked objects.
std::vector<std::uint32_t> AddressedIds(const std::wstring& marker, const std::wstring& name,
                                        const std::wstring& folder)
{
    std::vector<std::uint32_t> ids;
    if (marker.empty())
    {
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, name, folder);
    }
    else
    {
        CollectMarkedObjectIds(*GAMEOBJECTMANAGER(), ids, folder, marker);
    }
    return ids;
}

// The result is null when nothing matches or the first id no longer resolves, so callers have to
// test it.
GameObjectPtr FirstAddressed(const std::wstring& marker, const std::wstring& name, const std::wstring& folder)
{
    const std::vector<std::uint32_t> ids = AddressedIds(marker, name, folder);
    return ids.empty() ? GameObjectPtr() : GAMEOBJECTMANAGER()->ObjectOrNull(ids.front());
}
} // namespace

Objective* ObjectLinked::Create()
{
    auto* objective = new ObjectLinked();
    objective->InitParameters();
    return objective;
}

Objective* ObjectNearObject::Create()
{
    auto* objective = new ObjectNearObject();
    objective->InitParameters();
    return objective;
}

Objective* ObjectInStateAndLocation::Create()
{
    auto* objective = new ObjectInStateAndLocation();
    objective->InitParameters();
    return objective;
}

// Without m_once the links are examined on each call, so the answer can fall back to false; with
// it the stored flag is returned unchanged.
bool ObjectLinked::IsFullfilled()
{
    if (!m_once)
    {
        m_fullfilled = CheckLink();
    }
    return m_fullfilled;
}

// m_linkState is the wanted answer, and comparing with it reverses the test when it is false. An
// object with 2 links gives (2 > 0) == true, which holds for a wanted link and fails when no link
// is wanted.
bool ObjectLinked::CheckLink()
{
    const GameObjectPtr object = LinkedObjectOf(m_objectMarker, m_objectName, m_objectFolder);
    if (m_interactorMarker.empty() && m_interactorName.empty())
    {
        // Without an interactor address a link to anything counts.
        return (GetLinkCount(object) > 0) == m_linkState;
    }
    const GameObjectPtr interactor = LinkedObjectOf(m_interactorMarker, m_interactorName, m_interactorFolder);
    if (!interactor)
    {
        // Nothing can be linked to an interactor that is not there, so a wanted link fails and a
        // wanted absence holds.
        return !m_linkState;
    }
    // Only the link at index 0 is compared; an interactor linked at a later index counts as not
    // linked.
    return (GetLinkedObjectId(object, 0) == interactor->GetId()) == m_linkState;
}

// No key is required, so only a null document fails. Leaving out both the interactor's marker and
// name selects the test for any link in CheckLink.
bool ObjectLinked::LoadParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    LoadWide(*document, "interactormarker", m_interactorMarker, true);
    LoadWide(*document, "interactorname", m_interactorName, true);
    LoadWide(*document, "interactorfolder", m_interactorFolder, true);
    document->GetBool("once", m_once, true);
    document->GetBool("linkstate", m_linkState, true);
    document->GetUShort("updateticks", m_updateTicks, true);
    return true;
}

// Empty interactor texts are left out, while the flags and the ticks are written even at their
// defaults.
bool ObjectLinked::SaveParameters(XMLDocument* document, bool)
{
    return document &&
           (m_interactorMarker.empty() ||
            QuestKeyDone(document->SetString("interactormarker", ToNarrow(m_interactorMarker)),
                         L"Could not save interactor marker")) &&
           (m_interactorName.empty() || QuestKeyDone(document->SetString("interactorname", ToNarrow(m_interactorName)),
                                                     L"Could not save interactor name")) &&
           (m_interactorFolder.empty() ||
            QuestKeyDone(document->SetString("interactorfolder", ToNarrow(m_interactorFolder)),
                         L"Could not save interactor folder")) &&
           QuestKeyDone(document->SetBool("once", m_once), L"Could not save Object m_bOnce") &&
           QuestKeyDone(document->SetUShort("updateticks", m_updateTicks),
                        L"Could not save Object m_ulNumUpdateTicks") &&
           QuestKeyDone(document->SetBool("linkstate", m_linkState), L"Could not save Object linkstate");
}

// Measures the first addressed object against the interactors in list order and stops at the first
// active one that is close enough. When the object is missing, the flag and the stored name stay
// as they are.
void ObjectNearObject::OnTimer()
{
    const GameObjectPtr object = FirstAddressed(m_objectMarker, m_objectName, m_objectFolder);
    if (!object)
    {
        return;
    }
    for (const std::uint32_t id : AddressedIds(m_interactorMarker, m_interactorName, m_interactorFolder))
    {
        const GameObjectPtr candidate = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!candidate)
        {
            continue;
        }
        if (const std::wstring* name = FindValue<VariableMap::WString>(*candidate, OBJECTNAME))
        {
            // The name is stored before the distance is tested, so while nobody is near GetText
            // shows the last named candidate looked at. On success the loop stops, which leaves
            // the name of the near object if it has one.
            m_nearObjectName = *name;
        }
        // The comparison is strict: with m_distance 5, a candidate at 4.9 counts and one at
        // exactly 5 does not.
        if (candidate->TestBool(ACTIVE) && AppGameObject::GetDistance(object, candidate) < m_distance)
        {
            // The flag is set before the dispatch so that the objective already reads as fulfilled
            // while it is being reported. The return limits this to one dispatch per timer call,
            // even with several candidates in range.
            m_fullfilled = true;
            DispatchSelf();
            return;
        }
    }
}

// Shows the name OnTimer stored last, so the text can change from one timer call to the next.
std::wstring ObjectNearObject::GetText()
{
    std::wstring text = FolderText(m_textFolder, m_sText);
    ReplaceNextValue(text, m_nearObjectName);
    return text;
}

bool ObjectNearObject::LoadParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    // One of marker and name is required. A marker that is read ends the && at once, so the name
    // key is then not looked at; only when both fail is the load refused.
    if (!LoadWide(*document, "interactormarker", m_interactorMarker, false) &&
        !QuestKeyDone(LoadWide(*document, "interactorname", m_interactorName, false),
                      L"Could not load interactor name"))
    {
        return false;
    }
    // Folder and distance are both required, and the || stops at the first that fails, so a
    // missing folder leaves the distance unread.
    if (!QuestKeyDone(LoadWide(*document, "interactorfolder", m_interactorFolder, false),
                      L"Could not load m_sInteractorFolder") ||
        !QuestKeyDone(document->GetFloat("distance", m_distance), L"Could not load object m_fDistance"))
    {
        return false;
    }
    document->GetUShort("updateticks", m_updateTicks, true);
    return true;
}

// The folder and the distance are always written because the load demands them. Ticks of 0 or 1
// are left out, and from 2 upwards they are written.
bool ObjectNearObject::SaveParameters(XMLDocument* document, bool)
{
    return document &&
           (m_interactorMarker.empty() ||
            QuestKeyDone(document->SetString("interactormarker", ToNarrow(m_interactorMarker)),
                         L"Could not save interactor marker")) &&
           (m_interactorName.empty() || QuestKeyDone(document->SetString("interactorname", ToNarrow(m_interactorName)),
                                                     L"Could not save interactor name")) &&
           document->SetString("interactorfolder", ToNarrow(m_interactorFolder)) &&
           document->SetFloat("distance", m_distance) &&
           (m_updateTicks < 2 || document->SetUShort("updateticks", m_updateTicks));
}

// Tests the state name first, so no object is looked up while another state is current. The object
// must exist and be active, and an empty m_location accepts every location.
bool ObjectInStateAndLocation::CheckState()
{
    Application* application = GetApplication();
    if (!application || application->GetCurrentStateName() != m_state)
    {
        return false;
    }
    const GameObjectPtr object = FirstAddressed(m_objectMarker, m_objectName, m_objectFolder);
    if (!object || !object->TestBool(ACTIVE))
    {
        return false;
    }
    if (!m_location.empty())
    {
        // The location name can be asked only of a LocationState. For another kind of state, or a
        // null one, the cast gives null and a demanded location counts as not reached.
        const auto* state = dynamic_cast<LocationState*>(application->GetState(m_state));
        if (!state || state->GetLocationName() != m_location)
        {
            return false;
        }
    }
    return true;
}

// The state is the only required key; without a location the check in CheckState is limited to
// state and object.
bool ObjectInStateAndLocation::LoadParameters(XMLDocument* document, bool)
{
    if (!document || !QuestKeyDone(document->GetString("state", m_state), L"Could not load state"))
    {
        return false;
    }
    LoadWide(*document, "location", m_location, true);
    document->GetUShort("updateticks", m_updateTicks, true);
    return true;
}

// Only a tick count of exactly 1 is left out; 0 and 2 are both written. An empty location is
// omitted, which loads as no demand on the place.
bool ObjectInStateAndLocation::SaveParameters(XMLDocument* document, bool)
{
    return document && QuestKeyDone(document->SetString("state", m_state), L"Could not save m_sState") &&
           (m_location.empty() ||
            QuestKeyDone(document->SetString("location", ToNarrow(m_location)), L"Could not save m_sLocation")) &&
           (m_updateTicks == 1 ||
            QuestKeyDone(document->SetUShort("updateticks", m_updateTicks), L"Could not save m_ulNumUpdateTicks"));
}
