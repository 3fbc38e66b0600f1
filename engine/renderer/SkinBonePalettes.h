#pragma once
// The bone palettes the renderer keeps for one skin instance: one per layout (world-matrix or
// constant rows, four or three rows per bone, root inside the bones or apart), each stamped with
// the frame it was computed in, so that shaders asking one skin for different layouts in one
// frame each get their own.
#include <cstdint>
#include <vector>

class SkinBonePalettes
{
public:
    struct Palette
    {
        std::int32_t m_iFrame = -1;
        std::uint32_t m_uiBones = 0;
        std::uint32_t m_uiKind = 4; // rows per bone: 4, or 3 for any other kind asked for
        std::vector<float> m_kMatrices;
    };

    static constexpr std::uint32_t LAYOUT_COUNT = 6;
    static std::uint32_t LayoutOf(bool shaderConstants, std::uint32_t kind, bool includeRoot)
    {
        // Kinds other than 4 are written as three constant rows whatever the constant flag says.
        const std::uint32_t rows = kind == 4 ? (shaderConstants ? 2u : 1u) : 0u;
        return rows * 2 + (includeRoot ? 1u : 0u);
    }

    Palette& At(std::uint32_t layout) { return m_akPalettes[layout]; }
    const Palette* Find(std::uint32_t layout) const
    {
        return m_akPalettes[layout].m_kMatrices.empty() ? nullptr : &m_akPalettes[layout];
    }
    // The palette of the last computation asked for, which the constant maps read.
    void Select(std::uint32_t layout) { m_uiCurrent = layout; }
    const Palette* Current() const { return m_uiCurrent < LAYOUT_COUNT ? Find(m_uiCurrent) : nullptr; }

private:
    Palette m_akPalettes[LAYOUT_COUNT];
    std::uint32_t m_uiCurrent = LAYOUT_COUNT;
};
