#pragma once
// The process-wide lists of live textures and blit sources, which the renderer walks at device
// reset: each object links itself in at construction and out at destruction, under the list's lock.

// T has `T* m_pkPrev` and `T* m_pkNext`, reachable from here.
template <class T> void LinkAtTail(T* item, T*& head, T*& tail)
{
    item->m_pkPrev = tail;
    if (tail)
    {
        tail->m_pkNext = item;
    }
    else
    {
        head = item;
    }
    tail = item;
}

template <class T> void Unlink(T* item, T*& head, T*& tail)
{
    if (item->m_pkPrev)
    {
        item->m_pkPrev->m_pkNext = item->m_pkNext;
    }
    else
    {
        head = item->m_pkNext;
    }
    if (item->m_pkNext)
    {
        item->m_pkNext->m_pkPrev = item->m_pkPrev;
    }
    else
    {
        tail = item->m_pkPrev;
    }
}
