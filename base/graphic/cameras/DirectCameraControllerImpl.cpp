/*
 * Stores the follow and look-at targets as plain pairs of id and node name; nothing is checked
 * here, and a later call replaces the pair.
 */
#include "base/graphic/cameras/DirectCameraControllerImpl.h"

#include "base/utils/Singleton.h"

DirectCameraControllerImpl* DIRECTCAMERACONTROLLER()
{
    return AccessSingleton<DirectCameraControllerImpl>();
}

DirectCameraControllerImpl::~DirectCameraControllerImpl()
{
    ReleaseSingleton(this);
}

void DirectCameraControllerImpl::SetInteractor(std::uint32_t objectId, const std::string& nodeName)
{
    m_interactorId = objectId;
    m_interactorNode = nodeName;
}

// The name comes first here, the reverse of SetInteractor.
void DirectCameraControllerImpl::SetLookAt(const std::string& nodeName, std::uint32_t objectId)
{
    m_lookAtNode = nodeName;
    m_lookAtId = objectId;
}
