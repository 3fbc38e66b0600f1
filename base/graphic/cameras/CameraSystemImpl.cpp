/*
 * Keeps one node with an engine camera below it for each registered camera object, in a map keyed
 * by object id, and remembers which id is the master. AddCamera fills the map and applies the
 * object's variables once, UpdateAll repeats that for the mapped objects, and lookups go through
 * FindCamera, which relies on the camera being the node's first child.
 */
#include "base/graphic/cameras/CameraSystemImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"

#include <new>

namespace
{
// The game's cameras span kilometres: the engine's own limits (0.1 and 10,000) would crowd the
// depth buffer's precision near the eye.
constexpr float kMinNearPlaneDistance = 1.0f;
constexpr float kMaxFarNearRatio = 100000.0f;
} // namespace

CameraSystemImpl* CAMERASYSTEM()
{
    return AccessSingleton<CameraSystemImpl>();
}

CameraSystemImpl::CameraSystemImpl()
{
    NiCamera::SetMinNearPlaneDistance(kMinNearPlaneDistance);
    NiCamera::SetMaxFarNearRatio(kMaxFarNearRatio);
}

CameraSystemImpl::~CameraSystemImpl()
{
    Clear();
    ReleaseSingleton(this);
}

void CameraSystemImpl::DeleteInstance()
{
    DeleteSingleton<CameraSystemImpl>();
}

bool CameraSystemImpl::Initialize()
{
    Clear();
    return true;
}

// The published master rotation and position keep their last values.
void CameraSystemImpl::Clear()
{
    m_cameras.RemoveAll();
    m_masterId = 0;
}

// The map is touched only after both engine objects exist, so a failure leaves an earlier camera
// of this object in place.
bool CameraSystemImpl::AddCamera(const GameObjectPtr& object)
{
    if (!object || !object->TestBool(CAMERA))
    {
        return false;
    }
    NiPointer<NiCamera> camera = new (std::nothrow) NiCamera;
    if (!camera)
    {
        LogConsoleFormat(LOGSOURCE(), L"new nicamera failed");
        return false;
    }
    NiPointer<NiNode> node = new (std::nothrow) NiNode;
    if (!node)
    {
        LogConsoleFormat(LOGSOURCE(), L"new ninode failed");
        return false;
    }
    node->AttachChild(camera);
    camera->SetRenderer(NiRenderer::GetCurrent());
    // Must come before UpdateCamera, which finds the camera through this map.
    m_cameras.SetAt(object->GetId(), NiPointer<NiAVObject>(node.Get()));
    UpdateCamera(object);
    return true;
}

void CameraSystemImpl::RemoveCamera(std::uint32_t objectId)
{
    // Removed before CycleMaster walks the map: the old master is no longer found, so the first
    // remaining camera takes over, or 0 if none is left.
    m_cameras.RemoveAt(objectId);
    if (objectId == m_masterId)
    {
        CycleMaster();
    }
}

void CameraSystemImpl::UpdateAll()
{
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    for (const auto& [id, node] : m_cameras)
    {
        GameObjectPtr object;
        if (node && objects->GetObject(id, object))
        {
            UpdateCamera(object);
        }
    }
}

NiCamera* CameraSystemImpl::GetMasterCamera() const
{
    return m_masterId ? FindCamera(m_masterId) : nullptr;
}

// An unmapped id leaves nodeOut unwritten; a mapped one writes it even when the result is null.
NiCamera* CameraSystemImpl::FindCamera(std::uint32_t id, NiNode** nodeOut) const
{
    NiPointer<NiAVObject> entry;
    if (!m_cameras.GetAt(id, entry))
    {
        return nullptr;
    }
    NiNode* node = NiDynamicCast<NiNode>(entry.Get());
    if (nodeOut)
    {
        *nodeOut = node;
    }
    return node ? NiDynamicCast<NiCamera>(node->GetAt(0)) : nullptr;
}
