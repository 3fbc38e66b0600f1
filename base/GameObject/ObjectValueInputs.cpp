/*
 * Files a newly created variable's address under its key, so that a later valuation reads the
 * value through a pointer instead of a search. The four functions differ only in value type. A key
 * that matches nothing changes nothing, and noting the same key again replaces the earlier
 * pointer.
 */
#include "base/GameObject/ObjectValueInputs.h"

#include "base/GameObject/KeyVocabulary.h"

namespace
{
// The flag key of each ValueKind, in its order.
constexpr KeyId kKindKeys[ObjectValueInputs::kKindCount] = {
    ANIMAL, PLANT, BUILDING, WASTECONTAINER, JAMB, GATE, FENCE, JAMBLESSRAIL, BRIDGE, CATWALK, RAIL, BRIDGEWAY};
} // namespace

void ObjectValueInputs::NoteBool(KeyId key, const bool* variable)
{
    if (key == ACTIVE)
    {
        active = variable;
        return;
    }
    for (std::size_t i = 0; i < kKindCount; ++i)
    {
        if (kKindKeys[i] == key)
        {
            kinds[i] = variable;
            // Set together with the pointer, because Is() dereferences kinds[i] on the strength of
            // this bit alone. FENCE is entry 6, so it sets 0x40.
            kindsPresent = static_cast<std::uint16_t>(kindsPresent | 1u << i);
            return;
        }
    }
}

void ObjectValueInputs::NoteLong(KeyId key, const std::int32_t* variable)
{
    if (key == PRICE)
    {
        price = variable;
    }
    else if (key == SALEOFFER)
    {
        saleOffer = variable;
    }
}

void ObjectValueInputs::NoteFloat(KeyId key, const float* variable)
{
    if (key == SATISFACTION)
    {
        satisfaction = variable;
    }
    else if (key == DECAY)
    {
        decay = variable;
    }
}

void ObjectValueInputs::NoteVec3(KeyId key, const Vec3f* variable)
{
    if (key == DIMENSION)
    {
        dimension = variable;
    }
}
