#pragma once
// The camera system: which camera object the scene is drawn through (the master camera). So far
// the master's id and its selection by name among the objects of the folder "camera"; the
// engine cameras of the camera objects, their frustums and the camera helpers come with the
// graphics framework.
#include "engine/main/core/NiPointer.h"
#include "engine/main/scene/NiCamera.h"

#include <cstdint>
#include <string>

class CameraSystemImpl
{
public:
    CameraSystemImpl() = default;
    ~CameraSystemImpl();
    CameraSystemImpl(const CameraSystemImpl&) = delete;
    CameraSystemImpl& operator=(const CameraSystemImpl&) = delete;

    // The start: no master camera yet; true.
    bool Initialize();
    // No camera afterwards: the master id becomes 0 and the engine camera goes.
    void Clear();
    // The master id becomes the id, unchecked.
    void SetMaster(std::uint32_t objectId) { m_MasterId = objectId; }
    // The camera object of the folder "camera" whose OBJECTNAME or OBJECTMARKER is the name, else
    // the first whose OBJECTNAME contains it, becomes the master; false (logged, master kept)
    // when none matches.
    bool SetMasterByName(const std::wstring& name);
    bool HasCurrentCamera() const { return m_MasterId != 0; }
    // The engine camera the scene is drawn through (the master camera object's); null while the
    // graphics have none.
    NiCamera* GetMasterCamera() const { return m_MasterCamera; }
    void SetMasterCamera(NiCamera* camera) { m_MasterCamera = camera; }

    // Game-object id of the master camera; 0 = none.
    std::uint32_t m_MasterId = 0;

private:
    NiPointer<NiCamera> m_MasterCamera;
};

CameraSystemImpl* CAMERASYSTEM();
