/*
 * Gives an objective an address for a game object and uses it to load, save, find and picture that
 * object. The address lives in three wide strings, which the parameter list points to and which
 * Load and Save convert to and from the document's narrow text. FindObject turns the address into
 * an id, and GetIcon falls back on that id when no name is set.
 */
#include "game/quests/AppObjectObjective.h"

#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"

#include <vector>

// The warning flag only controls logging in Load; it changes no result.
AppObjectObjective::AppObjectObjective(std::int32_t typeCode, bool warning) : Objective(typeCode), m_warning(warning) {}

void AppObjectObjective::DeclareParameters()
{
    for (const auto& [name, member] : {std::pair<const char*, std::wstring*>{"objectmarker", &m_objectMarker},
                                       {"objectname", &m_objectName},
                                       {"objectfolder", &m_objectFolder}})
    {
        // The parameter receives the member's address, so it refers to this objective's own string
        // and not to a copy.
        if (ObjectiveParameter* parameter = AddParameter(name, ParamWString, member))
        {
            // The flags are assigned, not added, so whatever AddParameter set before is replaced.
            parameter->flags = ParamEditable | ParamOptional;
        }
    }
}

bool AppObjectObjective::Load(XMLDocument* document, bool definition)
{
    if (!document)
    {
        return false;
    }
    if (!Objective::Load(document, definition))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load basic objective data");
        return false;
    }
    std::string text;
    // A marker ends the search, so a name beside it in the document is not read. The name warning
    // therefore appears only when both keys are missing.
    if (document->GetString("objectmarker", text))
    {
        m_objectMarker = ToWide(text);
    }
    else if (document->GetString("objectname", text))
    {
        m_objectName = ToWide(text);
    }
    else if (m_warning)
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load object name");
    }
    if (document->GetString("objectfolder", text))
    {
        m_objectFolder = ToWide(text);
    }
    else if (m_warning)
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load object folder");
    }
    return true;
}

bool AppObjectObjective::Save(XMLDocument* document, bool definition)
{
    if (!document)
    {
        return false;
    }
    if (!Objective::Save(document, definition))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save basic objective data");
        return false;
    }
    if (!m_objectMarker.empty() && !document->SetString("objectmarker", ToNarrow(m_objectMarker)))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save object marker");
        return false;
    }
    if (!m_objectName.empty() && !document->SetString("objectname", ToNarrow(m_objectName)))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save object name");
        return false;
    }
    // Unlike the marker and the name, the folder is written even when empty.
    if (!document->SetString("objectfolder", ToNarrow(m_objectFolder)))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save object layer");
        return false;
    }
    return true;
}

std::uint32_t AppObjectObjective::FindObject()
{
    std::vector<std::uint32_t> ids;
    // With a marker set the name is never tried, even if the marker matches nothing; the result is
    // then 0.
    if (!m_objectMarker.empty())
    {
        CollectMarkedObjectIds(*GAMEOBJECTMANAGER(), ids, m_objectFolder, m_objectMarker);
    }
    else if (!m_objectName.empty())
    {
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, m_objectName, m_objectFolder);
    }
    // Of several matches only the first collected id is returned; 0 stands for no object.
    return ids.empty() ? 0u : ids.front();
}

bool AppObjectObjective::GetIcon(std::wstring& iconName, std::wstring& iconFolder)
{
    if (Objective::GetIcon(iconName, iconFolder))
    {
        return true;
    }
    // Set before an icon name is known, so the caller's folder is changed even when the method
    // returns false.
    iconFolder = m_objectFolder;
    // A name serves as the icon directly, without a search, so the icon is available even if no
    // such object exists in the park.
    if (!m_objectName.empty())
    {
        iconName = m_objectName;
        return true;
    }
    GameObjectPtr object;
    // FindObject is virtual, so a subclass that finds its object differently also changes the icon
    // here. When it finds nothing, the id passed on is 0.
    if (GAMEOBJECTMANAGER()->GetObject(FindObject(), object))
    {
        iconName = object->GetName();
        return true;
    }
    return false;
}
