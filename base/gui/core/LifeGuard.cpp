#include "base/gui/core/LifeGuard.h"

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

// Guards live on the stack of the code they watch over and unlink themselves in their destructor,
// so the mark never holds a guard past its scope; GCC cannot see that once this is inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
void LifeGuard::Watch(LifeMark& mark)
{
    m_mark = &mark;
    m_outer = mark.m_innermost;
    mark.m_innermost = this;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
} // namespace gui
