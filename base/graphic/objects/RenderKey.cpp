/*
 * Turns a render key into a fixed 56-byte image and hashes it, and holds the conversions for a
 * key's colours, snow stages and slot numbers along with the comparison functions for sorting
 * render lists. HashRenderKey chains the two steps, so equal field values give equal hashes
 * whatever the machine's byte order. Colours, snow stages and distance differences pass through
 * one truncation helper, which keeps odd float values defined. No state is kept between calls.
 */
#include "base/graphic/objects/RenderKey.h"

#include "base/graphic/objects/GraphicObject.h"

#include <cmath>
#include <limits>

namespace
{
// Advances the caller's pointer past the bytes written, so successive calls lay fields end to end;
// the low byte goes first.
void PutBytes(std::uint8_t*& out, std::uint32_t value, int count)
{
    for (int index = 0; index < count; ++index)
    {
        *out++ = static_cast<std::uint8_t>(value >> (8 * index));
    }
}

// Truncation toward zero that stays defined for NaN and values past the 32-bit range.
std::int64_t Truncate(float value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    // Just below 2^63 (about 9.223e18). Casting a float outside the target range is undefined, so
    // such values saturate instead.
    constexpr float kLimit = 9.2e18f;
    if (value >= kLimit)
    {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -kLimit)
    {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

int CompareDistance(const GraphicObject& first, const GraphicObject& second)
{
    // Subtracting first from second sorts the farther object first: distances 12 and 10 give -2,
    // hence -1, while 10 and 9.5 give -0.5, truncated to 0.
    const std::int64_t difference = Truncate(second.cameraDistance - first.cameraDistance);
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// The sort passes the address of an entry whose first member is itself a pointer, hence the two
// dereferences.
const GraphicObject& EntryObject(const void* entry)
{
    return **static_cast<GraphicObject* const*>(entry);
}
} // namespace

std::array<std::uint8_t, kRenderKeyBytes> RenderKeyBytes(const RenderKey& key)
{
    std::array<std::uint8_t, kRenderKeyBytes> bytes{};
    std::uint8_t* out = bytes.data();
    for (std::uint8_t value : key.textureSlotNumbers)
    {
        *out++ = value;
    }
    for (std::uint8_t value : key.reservedA)
    {
        *out++ = value;
    }
    for (std::int32_t value : key.textureIds)
    {
        PutBytes(out, static_cast<std::uint32_t>(value), 4);
    }
    PutBytes(out, static_cast<std::uint32_t>(key.keyEntryNumber), 4);
    for (std::uint32_t value : key.packedColours)
    {
        PutBytes(out, value, 4);
    }
    PutBytes(out, static_cast<std::uint32_t>(key.keyShader), 4);
    for (std::uint8_t value : key.snowStages)
    {
        *out++ = value;
    }
    for (std::uint8_t value : key.reservedB)
    {
        *out++ = value;
    }
    return bytes;
}

std::uint32_t HashRenderKeyBytes(const std::array<std::uint8_t, kRenderKeyBytes>& bytes)
{
    std::uint32_t hash = 2166136261u;
    // Takes two bytes per step, so the byte count must stay even or bytes[index + 1] would pass
    // the end.
    for (std::uint32_t index = 0; index < kRenderKeyBytes; index += 2)
    {
        const std::uint32_t unit =
            static_cast<std::uint32_t>(bytes[index]) | (static_cast<std::uint32_t>(bytes[index + 1]) << 8);
        hash = (hash * 16777619u) ^ unit;
    }
    return hash;
}

std::uint32_t HashRenderKey(const RenderKey& key)
{
    return HashRenderKeyBytes(RenderKeyBytes(key));
}

std::uint32_t PackColour(float red, float green, float blue, float alpha)
{
    auto component = [](float value) { return static_cast<std::uint32_t>(Truncate(value * 255.0f)); };
    // Red 1, green 0.5, blue 0 and alpha 1 become 255, 127, 0 and 255, packed as 0xFF007FFF.
    return (component(alpha) << 24) + (component(blue) << 16) + (component(green) << 8) + component(red);
}

std::uint8_t SnowStage(std::uint32_t stageCount, float factor)
{
    const std::uint32_t count = stageCount < 1 ? 1 : stageCount;
    // With five stages a factor of 0.9 gives 3.6, so stage 3; stage 4 needs a factor of 1.
    return static_cast<std::uint8_t>(Truncate(static_cast<float>(count - 1) * factor));
}

std::uint8_t ClampSlotNumber(std::int32_t slotNumber)
{
    // Read as unsigned, -1 is 4294967295, so the single comparison also catches negative numbers.
    const auto unsignedNumber = static_cast<std::uint32_t>(slotNumber);
    return static_cast<std::uint8_t>(unsignedNumber > 254 ? 254 : unsignedNumber);
}

int CompareRenderOrder(const void* first, const void* second)
{
    const GraphicObject& a = EntryObject(first);
    const GraphicObject& b = EntryObject(second);
    if (a.graphicDataNumber != b.graphicDataNumber)
    {
        return a.graphicDataNumber < b.graphicDataNumber ? -1 : 1;
    }
    return CompareDistance(a, b);
}

int CompareFarToNear(const void* first, const void* second)
{
    return CompareDistance(EntryObject(first), EntryObject(second));
}
