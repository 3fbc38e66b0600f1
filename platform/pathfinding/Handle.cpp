#include "platform/pathfinding/Handle.h"

#include "platform/pathfinding/LibraryImpl.h"

namespace pathfinding
{
Handle::Handle(LibraryImpl* library) : m_library(library)
{
    m_library->Track(this);
}

Handle::~Handle() = default;

void Handle::Destroy()
{
    m_library->Untrack(this);
    delete this;
}
} // namespace pathfinding
