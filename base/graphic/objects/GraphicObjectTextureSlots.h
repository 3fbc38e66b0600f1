#pragma once
// The four texture slots of a graphic object or of one of its attachments: what each slot has
// chosen, what it chose before (released once the new choice is applied), the slots' numbers in
// the game object's texture lists and the base texture saved at the first change.
#include "engine/main/core/NiPointer.h"
#include "engine/main/textures/NiTexture.h"

#include <array>
#include <cstdint>
#include <string>

struct TextureSlot
{
    std::wstring name;
    std::wstring folder;
    std::wstring pendingName;
    std::wstring pendingFolder;
};

struct GraphicObjectTextureSlots
{
    static constexpr std::int32_t kSlotCount = 4;
    static constexpr std::int32_t kUnset = -1;

    // Slot 0 base texture, 1 normal map, 2 fur map, 3 dynamic texture.
    std::array<TextureSlot, kSlotCount> slots;
    std::array<std::int32_t, kSlotCount> numbers{kUnset, kUnset, kUnset, kUnset};
    NiTexturePtr savedBaseTexture;
};

// Shader maps that both the texture slots and the actors' own textures go into.
constexpr std::uint32_t kDynamicMap = 4;
constexpr std::uint32_t kGroundMap = 6;

// Shaders whose geometry needs normal, binormal and tangent sets.
constexpr bool IsNormalMappedShader(std::int32_t shader)
{
    return (shader >= 15 && shader <= 18) || shader == 20 || (shader >= 22 && shader <= 26) ||
           (shader >= 29 && shader <= 31) || (shader >= 105 && shader <= 107);
}

constexpr bool IsTextureSlot(std::int32_t slot)
{
    return slot >= 0 && slot < GraphicObjectTextureSlots::kSlotCount;
}
