#include "base/gui/LifeGuard.h"

namespace gui
{
// Out of line: the mark keeps the address of a guard on the caller's stack until the guard ends,
// which the compiler cannot follow through the destroyed branch and would warn about.
LifeMark::~LifeMark()
{
    for (LifeGuard* guard = m_innermost; guard; guard = guard->m_outer)
    {
        guard->m_destroyed = true;
    }
}

LifeGuard::~LifeGuard()
{
    if (m_mark && !m_destroyed)
    {
        m_mark->m_innermost = m_outer;
    }
}

void LifeGuard::Watch(LifeMark& mark)
{
    m_mark = &mark;
    m_outer = mark.m_innermost;
    mark.m_innermost = this;
}
} // namespace gui
