/*
 * Moves one mip level's bytes from engine pixel data to a Direct3D surface. CopyLevelToSurface
 * queries and locks the surface, then takes its source row size from LevelRowBytes, which measures
 * compressed formats in quarter block rows. It cuts the row count to what source and surface both
 * hold before copying, and unlocks at the end.
 */
#include "engine/renderer/textures/TextureLevelCopy.h"

#include "engine/renderer/D3DErrorName.h"
#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <cstring>
#include <string>

std::uint32_t LevelRowBytes(const PixelFormat& format, std::uint32_t width, std::uint32_t bytesPerPixel)
{
    switch (format.GetKind())
    {
    // Width 5 needs two blocks, 16 bytes, so a quarter row is (5 + 3) / 2 = 4.
    case PixelFormat::PF_DXT1:
        // Eight bytes per block of four pixels, in four quarter rows.
        return ((width + 3) / 2) & ~1u;
    // Sixteen bytes per block make four per quarter row, so width 5 gives 8.
    case PixelFormat::PF_DXT3:
    case PixelFormat::PF_DXT5:
        return (width + 3) & ~3u;
    default:
        return width * bytesPerPixel;
    }
}

bool CopyLevelToSurface(const NiPixelData& pixels, std::uint32_t level, IDirect3DSurface9* surface, const char* what)
{
    D3DSURFACE_DESC desc{};
    HRESULT result = surface->GetDesc(&desc);
    if (FAILED(result))
    {
        OutputDebugStringA(
            (std::string(what) + "::CopyDataToSurface> Failed GetDesc - " + D3DErrorName(result)).c_str());
        return false;
    }
    D3DLOCKED_RECT locked{};
    result = surface->LockRect(&locked, nullptr, 0);
    if (FAILED(result) || !locked.pBits)
    {
        OutputDebugStringA(
            (std::string(what) + "::CopyDataToSurface> Failed GetSurfaceLevel - " + D3DErrorName(result)).c_str());
        return false;
    }
    const PixelFormat& format = pixels.GetPixelFormat();
    std::uint32_t rows = std::min(pixels.GetHeight(level), desc.Height);
    // A negative pitch becomes 0, so the cast cannot yield a huge stride.
    std::uint32_t pitch = static_cast<std::uint32_t>(std::max(locked.Pitch, 0));
    std::uint32_t destinationRows = desc.Height;
    if (format.IsCompressed())
    {
        // A height of 6 counts as 8 quarter rows, two whole block rows.
        rows = (rows + 3) & ~3u;
        destinationRows = (desc.Height + 3) & ~3u;
        pitch /= 4;
    }
    const std::uint32_t rowBytes = LevelRowBytes(format, pixels.GetWidth(level), pixels.GetPixelStride());
    const std::uint32_t available = pixels.GetSizeInBytes(level);
    if (rowBytes > 0)
    {
        // With 100 bytes available and 16 per row, at most 6 rows are copied. The guard keeps a
        // zero row size out of the division.
        rows = std::min({rows, available / rowBytes, destinationRows});
    }
    const std::uint8_t* source = pixels.GetPixels(level);
    auto* destination = static_cast<std::uint8_t*>(locked.pBits);
    if (pitch == rowBytes)
    {
        std::memcpy(destination, source, static_cast<std::size_t>(rows) * rowBytes);
    }
    else
    {
        const std::uint32_t bytes = std::min(pitch, rowBytes);
        for (std::uint32_t row = 0; row < rows; ++row)
        {
            std::memcpy(destination + static_cast<std::size_t>(row) * pitch,
                        source + static_cast<std::size_t>(row) * rowBytes, bytes);
        }
    }
    surface->UnlockRect();
    return true;
}
