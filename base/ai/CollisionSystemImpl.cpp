#include "base/ai/CollisionSystemImpl.h"

#include "base/utils/Singleton.h"
#include "platform/pathfinding/PathInterfaces.h"

CollisionSystemImpl* COLLISIONSYSTEM()
{
    return AccessSingleton<CollisionSystemImpl>();
}

CollisionSystemImpl::~CollisionSystemImpl()
{
    Unload();
    ReleaseSingleton(this);
}

void CollisionSystemImpl::SetGroundMesh(iMesh* mesh)
{
    if (mesh == m_groundMesh)
    {
        return;
    }
    Unload();
    m_groundMesh = mesh;
}

void CollisionSystemImpl::Unload()
{
    if (m_groundMesh)
    {
        m_groundMesh->release();
        m_groundMesh = nullptr;
    }
}

bool CollisionSystemImpl::WritePath(const iMeshPath* path, iOutputStream& stream) const
{
    if (!m_groundMesh || !path)
    {
        return false;
    }
    m_groundMesh->writePath(path, &stream);
    return true;
}

iMeshPath* CollisionSystemImpl::ReadPath(const char* data, std::uint32_t size) const
{
    if (!m_groundMesh || !data)
    {
        return nullptr;
    }
    return m_groundMesh->readPath(data, size);
}

void CollisionSystemImpl::GetPathEnd(const iMeshPath* path, cPosition& end, bool& found) const
{
    const int size = path ? path->size() : 0;
    found = size > 0;
    end = found ? path->pointAt(size - 1) : cPosition{};
}
