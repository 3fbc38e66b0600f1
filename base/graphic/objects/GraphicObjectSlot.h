#pragma once
// Where a graphic object's memory came from. Every graphic object carries this record just
// before itself: a pool slot names its pool, an object made with a plain new names none. The
// object's operator delete reads it, so the last holder of a pooled object returns its slot to
// the pool without knowing of pools.
#include <cstddef>

class GraphicObjectSlotOwner
{
public:
    // Takes back the slot of an object that was just destroyed in place.
    virtual void ReturnSlot(void* object) = 0;

protected:
    ~GraphicObjectSlotOwner() = default;
};

struct alignas(alignof(std::max_align_t)) GraphicObjectSlotHeader
{
    GraphicObjectSlotOwner* owner = nullptr;
};

inline GraphicObjectSlotHeader* SlotHeaderOf(void* object)
{
    return static_cast<GraphicObjectSlotHeader*>(object) - 1;
}
