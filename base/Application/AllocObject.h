#pragma once
// The allocation base of long-lived framework objects: a class derived from AllocObject<Heap> is
// allocated from and given back to the framework heap that Heap() answers (one of PrivateHeaps.h),
// and is deleted through its virtual destructor. A heap that cannot grow raises the standard
// allocation exception.
#include "base/utils/BadAllocation.h"

#include <cstddef>
#include <cstdint>

template <auto Heap> class AllocObject
{
public:
    virtual ~AllocObject() = default;

    static void* operator new(std::size_t size)
    {
        void* memory = Heap()->Allocate(static_cast<std::uint32_t>(size));
        if (!memory)
        {
            ThrowBadAllocation();
        }
        return memory;
    }
    static void operator delete(void* memory)
    {
        if (memory)
        {
            Heap()->Release(memory);
        }
    }

protected:
    AllocObject() = default;
    AllocObject(const AllocObject&) = default;
    AllocObject& operator=(const AllocObject&) = default;
};
