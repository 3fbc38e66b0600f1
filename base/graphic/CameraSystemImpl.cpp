/*
 * Selects the master camera by name among the objects of the folder "camera". SetMasterByName ends
 * in SetMaster, which changes the id alone; the engine camera pointer is set separately through
 * SetMasterCamera, while Clear resets both.
 */
#include "base/graphic/CameraSystemImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

CameraSystemImpl* CAMERASYSTEM()
{
    return AccessSingleton<CameraSystemImpl>();
}

CameraSystemImpl::~CameraSystemImpl()
{
    Clear();
    ReleaseSingleton(this);
}

bool CameraSystemImpl::Initialize()
{
    Clear();
    return true;
}

void CameraSystemImpl::Clear()
{
    m_MasterId = 0;
    m_MasterCamera = nullptr;
}

bool CameraSystemImpl::SetMasterByName(const std::wstring& name)
{
    std::uint32_t chosen = 0;
    std::uint32_t candidate = 0;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFolderObjects(L"camera"))
    {
        if (!object || !object->HasBool(CAMERA) || !object->TestBool(CAMERA))
        {
            LogDebug(LOGSOURCE(), false, L"Found invalid camera in list!");
            continue;
        }
        const std::wstring* objectName =
            object->HasWString(OBJECTNAME) ? object->GetWString(OBJECTNAME, nullptr) : nullptr;
        const std::wstring* marker =
            object->HasWString(OBJECTMARKER) ? object->GetWString(OBJECTMARKER, nullptr) : nullptr;
        // An exact match ends the walk at once and beats a partial match found earlier. Looking
        // for "Gate" with "Gate North" (id 5) before "Gate" (id 9) sets candidate to 5, then
        // chosen to 9.
        if ((objectName && *objectName == name) || (marker && *marker == name))
        {
            chosen = id;
            break;
        }
        // Id 0 stands for no candidate yet, so the first partial match stays; markers are compared
        // only in full.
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
