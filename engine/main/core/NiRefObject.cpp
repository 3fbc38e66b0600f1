/*
 * Counts the references of each object and the live objects of the process with atomics.
 */
#include "engine/main/core/NiRefObject.h"

namespace
{
std::atomic<std::uint32_t>& LiveObjects()
{
    static std::atomic<std::uint32_t> s_count{0};
    return s_count;
}
} // namespace

NiRefObject::NiRefObject()
{
    LiveObjects().fetch_add(1, std::memory_order_relaxed);
}

NiRefObject::~NiRefObject()
{
    LiveObjects().fetch_sub(1, std::memory_order_relaxed);
}

void NiRefObject::IncRefCount()
{
    m_uiRefCount.fetch_add(1, std::memory_order_relaxed);
}

void NiRefObject::DecRefCount()
{
    // fetch_sub returns the value before the subtraction, so 1 means this call gave up the last
    // reference.
    if (m_uiRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        delete this;
    }
}

std::uint32_t NiRefObject::GetTotalObjectCount()
{
    return LiveObjects().load(std::memory_order_relaxed);
}
