/*
 * Stores two addresses with a quest command, one for the objects acted on and one for the
 * interactor, and resolves them to live game objects on request. Load and Save handle the
 * command's own keys first, then the object address through the objectaddress helpers, then the
 * interactor keys. FindObjects fills m_objectIds and FindInteractor fills m_interactor; neither is
 * called here, so a subclass has to call them before it uses those members.
 */
#include "game/quests/AppObjectAndInteractorCommand.h"

#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/build/BuildSystemImpl.h"
#include "game/objects/FindObjectByMarker.h"
#include "game/quests/AppObjectCommand.h"

namespace
{
// An empty value counts as success and writes no key, so an unset part of the address does not
// make Save fail.
bool SaveInteractorKey(XMLDocument& document, const char* key, const std::string& value, const wchar_t* failure)
{
    if (value.empty() || document.SetString(key, value))
    {
        return true;
    }
    LogConsoleFormat(LOGSOURCE(), failure);
    return false;
}
} // namespace

bool AppObjectAndInteractorCommand::Load(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    // A failure here returns before any address member is touched.
    if (!Command::Load(document))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load basic Command data");
        return false;
    }
    objectaddress::Load(*document, m_objectMarker, m_objectName, m_objectFolder, m_objectNumber);
    std::string text;
    // The three wide members share one loop, since the document delivers narrow text that needs
    // converting. A member keeps its former value when its key is not found.
    for (const auto& [key, member] : {std::pair<const char*, std::wstring*>{"interactormarker", &m_interactorMarker},
                                      {"interactorname", &m_interactorName},
                                      {"interactorfolder", &m_interactorFolder}})
    {
        if (document->GetString(key, text, true))
        {
            *member = ToWide(text);
        }
    }
    // The node name is a narrow string already and is read straight into its member.
    document->GetString("interactornodename", m_interactorNodeName, true);
    return true;
}

bool AppObjectAndInteractorCommand::Save(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    if (!Command::Save(document))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not Save basic Command data");
        return false;
    }
    // The chain stops at the first failure, so the keys after it are not written and only that
    // failure is logged.
    return objectaddress::Save(*document, m_objectMarker, m_objectName, m_objectFolder, m_objectNumber) &&
           SaveInteractorKey(*document, "interactormarker", ToNarrow(m_interactorMarker),
                             L"Could not save interactor marker") &&
           SaveInteractorKey(*document, "interactorname", ToNarrow(m_interactorName),
                             L"Could not save interactor name") &&
           SaveInteractorKey(*document, "interactorfolder", ToNarrow(m_interactorFolder),
                             L"Could not save interactor folder") &&
           SaveInteractorKey(*document, "interactornodename", m_interactorNodeName,
                             L"Could not save interactor node name");
}

bool AppObjectAndInteractorCommand::FindObjects()
{
    GameObjectManager& manager = *GAMEOBJECTMANAGER();
    // The order of these tests sets the priority: a kind wins over a marker, and a marker over a
    // name. An address with folder, kind and name therefore takes the whole kind and ignores the
    // name.
    if (!m_objectFolder.empty() && !m_objectKind.empty())
    {
        for (const auto& [id, object] : manager.GetFolderObjects(m_objectFolder))
        {
            // Null entries and objects without a KIND are passed over.
            const std::string* kind = object ? FindValue<VariableMap::String>(*object, KIND) : nullptr;
            if (kind && *kind == m_objectKind)
            {
                m_objectIds.push_back(id);
            }
        }
        return true;
    }
    if (!m_objectFolder.empty() && !m_objectMarker.empty())
    {
        CollectMarkedObjectIds(manager, m_objectIds, m_objectFolder, m_objectMarker);
        return !m_objectIds.empty();
    }
    if (!m_objectFolder.empty() && !m_objectName.empty())
    {
        manager.CollectObjectIds(m_objectIds, m_objectName, m_objectFolder);
        return !m_objectIds.empty();
    }
    // Reached also when a kind, marker or name is given without a folder; those are then ignored
    // in favour of the focused object.
    const std::uint32_t focused = BuildSystemImpl::GetFocusedObject();
    // The id is looked up as well, because a nonzero id need not belong to an object the manager
    // still holds.
    if (focused == 0 || !manager.ObjectOrNull(focused))
    {
        return false;
    }
    m_objectIds.push_back(focused);
    return true;
}

bool AppObjectAndInteractorCommand::FindInteractor()
{
    if (m_interactorFolder.empty())
    {
        return false;
    }
    if (!m_interactorMarker.empty())
    {
        // A marker decides alone: when nothing carries it, the interactor name is not tried.
        return FindObjectByMarker(*GAMEOBJECTMANAGER(), m_interactor, m_interactorFolder, m_interactorMarker);
    }
    if (!m_interactorName.empty())
    {
        return GAMEOBJECTMANAGER()->FindObject(m_interactor, m_interactorName, m_interactorFolder);
    }
    return false;
}
