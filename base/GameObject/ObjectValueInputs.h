#pragma once
// The variables an object's worth is computed from, kept as pointers on the object and filled as
// each is created. Variables never move and never go, so the pointers stay valid for the
// object's life and always show the current values; the park's daily valuation reads them
// instead of searching every object's variable tables, whose first touch is what it costs.
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"

#include <cstddef>
#include <cstdint>

// The bool flags that decide an object's sell share and price scale.
enum class ValueKind : std::uint8_t
{
    Animal,
    Plant,
    Building,
    WasteContainer,
    Jamb,
    Gate,
    Fence,
    JamblessRail,
    Bridge,
    Catwalk,
    Rail,
    Bridgeway,
    Count
};

struct ObjectValueInputs
{
    static constexpr std::size_t kKindCount = static_cast<std::size_t>(ValueKind::Count);

    // The variable of the key in its own map (ACTIVE a bool, PRICE a long, ...), or null.
    const bool* active = nullptr;
    const std::int32_t* saleOffer = nullptr;
    const std::int32_t* price = nullptr;
    const float* satisfaction = nullptr;
    const float* decay = nullptr;
    const Vec3f* dimension = nullptr;
    // One bit per ValueKind whose flag exists, so the usual object reads no kind pointer at all.
    std::uint16_t kindsPresent = 0;
    const bool* kinds[kKindCount] = {};

    // As GameObject::TestBool: the flag exists and is set.
    bool IsActive() const { return active && *active; }
    bool Is(ValueKind kind) const
    {
        const auto index = static_cast<std::size_t>(kind);
        return (kindsPresent >> index & 1u) != 0 && *kinds[index];
    }

    // Asks for the values a valuation reads first, ahead of reading them: a walk over many
    // objects calls it a few objects ahead so their memory arrives together.
    void Prefetch() const
    {
        __builtin_prefetch(active);
        __builtin_prefetch(price);
        __builtin_prefetch(kinds[static_cast<std::size_t>(ValueKind::Plant)]);
    }

    // Enter a variable just created in the map of its type; keys that are no input are ignored.
    void NoteBool(KeyId key, const bool* variable);
    void NoteLong(KeyId key, const std::int32_t* variable);
    void NoteFloat(KeyId key, const float* variable);
    void NoteVec3(KeyId key, const Vec3f* variable);
};
