// Choosing the master camera: by name among the camera objects, or the next one in the map.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "engine/main/scene/NiAVObject.h"

bool CameraSystemImpl::SetMasterByName(const std::wstring& name)
{
    std::uint32_t chosen = 0;
    std::uint32_t candidate = 0;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFolderObjects(L"camera"))
    {
        if (!object || !object->TestBool(CAMERA))
        {
            LogDebug(LOGSOURCE(), false, L"Found invalid camera in list!");
            continue;
        }
        // The data store has no wide-string type, so a camera's names are optional variables:
        // one without them simply matches nothing.
        const std::wstring* objectName =
            object->HasWString(OBJECTNAME) ? object->GetWString(OBJECTNAME, nullptr) : nullptr;
        const std::wstring* marker =
            object->HasWString(OBJECTMARKER) ? object->GetWString(OBJECTMARKER, nullptr) : nullptr;
        if ((objectName && *objectName == name) || (marker && *marker == name))
        {
            chosen = id;
            break;
        }
        if (candidate == 0 && objectName && objectName->find(name) != std::wstring::npos)
        {
            candidate = id;
        }
    }
    if (chosen == 0)
    {
        chosen = candidate;
    }
    if (chosen == 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"Camera with name [#] not found, won't set a new camera", name);
        return false;
    }
    SetMaster(chosen);
    return true;
}

void CameraSystemImpl::CycleMaster()
{
    std::uint32_t first = 0;
    bool seenFirst = false;
    bool next = false;
    for (const auto& entry : m_cameras)
    {
        const std::uint32_t id = entry.first;
        if (next)
        {
            m_masterId = id;
            return;
        }
        if (!seenFirst)
        {
            first = id;
            seenFirst = true;
        }
        next = id == m_masterId;
    }
    // The master was the last camera, or has none: back to the first.
    m_masterId = first;
}
