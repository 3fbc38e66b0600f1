#pragma once
// The per-level pixel routines of the image converter: repacking channels from one packed layout
// into another and expanding palette indices through a table of finished pixels.
#include "engine/main/images/NiPalette.h"
#include "engine/main/images/PixelFormat.h"

#include <cstddef>
#include <cstdint>

namespace LevelConversion
{
// Bits per pixel as the format's descriptor states them (the bits-per-pixel field when the
// descriptor names no size); 0 for block-compressed formats.
std::uint32_t BitsPerPixel(const PixelFormat& format);
// Bytes the routines read or write for one level of that size; 4-bit formats hold two pixels a
// byte. Compressed formats count their blocks.
std::uint64_t RequiredBytes(const PixelFormat& format, std::uint32_t width, std::uint32_t height);
bool IsColour(const PixelFormat& format);
bool IsBump(const PixelFormat& format);
// A 24-bit format whose channels are whole bytes in RGB or BGR order.
bool IsByteOrdered24(const PixelFormat& format);

// Each pixel unpacked with the source layout and packed with the destination's; a set
// fillChannel3 makes channel 3 of every destination pixel all ones.
void Repack(const std::uint8_t* source, const PixelFormat& sourceFormat, std::uint8_t* destination,
            const PixelFormat& destinationFormat, std::size_t pixelCount, bool fillChannel3);

// The palette's entries packed in the destination layout; 16 or 256 entries, entries the palette
// lacks are black (transparent when the palette's alpha counts). Opaque sources get alpha 255.
void BuildPaletteTable(const NiPalette& palette, bool useAlpha, const PixelFormat& destinationFormat,
                       std::uint32_t* table, std::uint32_t tableSize);
// Indices (two a byte, high nibble first, for 4-bit sources) through the table; sourceBytes
// bounds the read, and an index past it counts as 0.
void ExpandIndices(const std::uint8_t* source, std::size_t sourceBytes, bool fourBit, const std::uint32_t* table,
                   std::uint8_t* destination, std::uint32_t destinationBytesPerPixel, std::size_t pixelCount);
} // namespace LevelConversion
