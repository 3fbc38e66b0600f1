/*
 * Tracks owner and depth under a recursive mutex; the outermost Unlock clears the owner before
 * releasing it.
 */
#include "engine/main/render/RendererLock.h"

void RendererLock::Lock()
{
    m_kMutex.lock();
    m_kOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    ++m_uiDepth;
}

void RendererLock::Unlock()
{
    if (--m_uiDepth == 0)
    {
        m_kOwner.store(std::thread::id(), std::memory_order_relaxed);
    }
    m_kMutex.unlock();
}
