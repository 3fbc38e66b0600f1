#include "platform/pathfinding/ShapeImpl.h"

#include "platform/pathfinding/LibraryImpl.h"

namespace pathfinding
{
ShapeImpl::ShapeImpl(LibraryImpl* library, int id, std::vector<Vec> points)
    : Handle(library), m_id(id), m_points(std::move(points)), m_box(BoxOf(m_points))
{
}

ShapeImpl::~ShapeImpl()
{
    Library()->ForgetShape(m_id);
}

void ShapeImpl::release()
{
    if (!Alive())
    {
        Destroy();
        return;
    }
    m_ownerReleased = true;
    if (m_users == 0)
    {
        Destroy();
    }
}

void ShapeImpl::DropUser()
{
    if (--m_users == 0 && m_ownerReleased && Alive())
    {
        Destroy();
    }
}

int ShapeImpl::size() const
{
    return Alive() ? int(m_points.size()) : 0;
}

void ShapeImpl::vertex(int index, std::int32_t& x, std::int32_t& y) const
{
    if (!Alive() || index < 0 || index >= int(m_points.size()))
    {
        x = 0;
        y = 0;
        return;
    }
    x = std::int32_t(m_points[std::size_t(index)].x);
    y = std::int32_t(m_points[std::size_t(index)].y);
}

void ShapeImpl::Kill()
{
    m_users = 0;
}

ShapeImpl* AsShape(const iAgentShape* shape)
{
    auto* impl = const_cast<ShapeImpl*>(static_cast<const ShapeImpl*>(shape));
    return impl && impl->Alive() ? impl : nullptr;
}
} // namespace pathfinding
