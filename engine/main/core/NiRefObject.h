#pragma once
// The engine's reference-counted root. Objects start with count 0 and delete themselves when the
// last holder releases them.
#include <atomic>
#include <cstdint>

class NiRefObject
{
public:
    NiRefObject();
    NiRefObject(const NiRefObject&) = delete;
    NiRefObject& operator=(const NiRefObject&) = delete;
    virtual ~NiRefObject();

    void IncRefCount();
    void DecRefCount();
    std::uint32_t GetRefCount() const { return m_uiRefCount.load(std::memory_order_relaxed); }

    // Live engine objects in the process, for leak checks.
    static std::uint32_t GetTotalObjectCount();

private:
    std::atomic<std::uint32_t> m_uiRefCount{0};
};
