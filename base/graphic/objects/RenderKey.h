#pragma once
// The render key of a graphic object: what decides how the object is drawn (texture slots,
// replacement textures, the entry of its first slot's texture, tint colours, shader and snow
// stages) in 56 bytes, with a 32-bit hash over them. The batcher groups objects of equal keys;
// the render lists are sorted with the two comparison functions.
#include <array>
#include <cstdint>

struct RenderKey
{
    // Slot numbers above 254 (the unset -1 included) are kept as 254.
    std::array<std::uint8_t, 4> textureSlotNumbers{254, 254, 254, 254};
    std::array<std::uint8_t, 4> reservedA{255, 0, 0, 0};
    // The texture numbers of the first four texture replacements in key order, -1 for none.
    std::array<std::int32_t, 4> textureIds{-1, -1, -1, -1};
    // The graphic-data serial number of the first texture slot's texture, -1 for none.
    std::int32_t keyEntryNumber = -1;
    // RGBA colours packed alpha-high, red-low (PackColour).
    std::array<std::uint32_t, 5> packedColours{};
    std::int32_t keyShader = 0;
    std::array<std::uint8_t, 2> snowStages{};
    std::array<std::uint8_t, 2> reservedB{};
};

constexpr std::uint32_t kRenderKeyBytes = 56;
static_assert(sizeof(RenderKey) == kRenderKeyBytes, "the key is hashed as 56 bytes");

// Parts for GraphicObject::BuildRenderKey: textures, colours and shader, the graphic-data number
// of the first slot (only together with the textures), snow stages.
enum RenderKeyPart : std::uint32_t
{
    kRenderKeyTextures = 1,
    kRenderKeyColours = 2,
    kRenderKeyEntryNumber = 4,
    kRenderKeySnow = 8
};

// The key's bytes as hashed: every field little-endian, in declaration order.
std::array<std::uint8_t, kRenderKeyBytes> RenderKeyBytes(const RenderKey& key);
// FNV-1 over the 28 little-endian 16-bit units of the bytes.
std::uint32_t HashRenderKeyBytes(const std::array<std::uint8_t, kRenderKeyBytes>& bytes);
std::uint32_t HashRenderKey(const RenderKey& key);

// Each component times 255 truncated toward zero: alpha << 24 | blue << 16 | green << 8 | red.
// Components outside 0 to 1 are not clamped (they spill into the next byte, modulo 2^32).
std::uint32_t PackColour(float red, float green, float blue, float alpha);
// (stageCount - 1) x factor truncated toward zero, as a byte; a count below 1 counts as 1.
std::uint8_t SnowStage(std::uint32_t stageCount, float factor);
// Slot numbers above 254 and negative ones become 254.
std::uint8_t ClampSlotNumber(std::int32_t slotNumber);

// Comparison functions of the render lists in the form qsort takes: each entry begins with a
// pointer to a GraphicObject. CompareRenderOrder: smaller graphic-data number first, then larger
// camera distance first; CompareFarToNear: larger camera distance first. Distance differences are
// truncated toward zero, so distances less than 1 apart compare equal.
int CompareRenderOrder(const void* first, const void* second);
int CompareFarToNear(const void* first, const void* second);
