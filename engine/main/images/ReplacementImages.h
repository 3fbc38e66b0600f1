#pragma once
// Small checker images the renderer shows instead of a texture it cannot make; their colours
// tell what went wrong. One cached image per kind, in the renderer's replacement format.
#include "engine/main/images/NiPixelData.h"
#include "engine/main/math/NiColor.h"

#include <cstdint>

class NiRenderer;

enum ReplacementKind : std::uint32_t
{
    REPLACE_NO_FORMAT = 0x80000004u,
    REPLACE_MISSING = 0x80000005u,
    REPLACE_NOT_POW2 = 0x80000006u
};

// Null for kinds without the high bit or beyond the table.
NiPixelData* GetReplacementPixelData(NiRenderer* renderer, std::uint32_t kind);
// The cached image of a kind (high bit set), made on first use; null beyond the table.
NiPixelData* BuildReplacementPixelData(NiRenderer* renderer, std::uint32_t kind);
// An 8x8 image: colour A in the top-left and bottom-right quadrants, colour B elsewhere.
NiPixelData* MakeCheckerPixelData(const NiColorA& colorA, const NiColorA& colorB, const PixelFormat& format);
// Drops the cached images; the next request builds them in the new format.
void SetReplacementFormat(const PixelFormat& format);
const PixelFormat& GetReplacementFormat();
void ReleaseReplacementImages();
