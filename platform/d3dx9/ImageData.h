#pragma once
// An image as the file readers give it and the writers take it: every face, mip level and
// depth slice as B, G, R, A bytes, top row first.
#include "platform/d3d9/D3D9Types.h"

#include <cstdint>
#include <string>
#include <vector>

using D3DXIMAGE_FILEFORMAT = DWORD;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_BMP = 0;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_JPG = 1;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_TGA = 2;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_PNG = 3;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_DDS = 4;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_PPM = 5;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_DIB = 6;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_HDR = 7;
constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_PFM = 8;

struct D3DXIMAGE_INFO
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

namespace d3dx9
{
struct ImageLevel
{
    UINT width = 0;
    UINT height = 0;
    UINT depth = 1;
    std::vector<std::uint8_t> bgra; // width * height * depth * 4 bytes
};

struct ImageData
{
    D3DXIMAGE_INFO info{};
    UINT faces = 1; // 6 for cube maps
    // faces * levels entries, face-major: levels of face 0, then of face 1, ...
    std::vector<ImageLevel> levels;

    UINT LevelCount() const { return faces ? static_cast<UINT>(levels.size()) / faces : 0; }
    ImageLevel& Level(UINT face, UINT level) { return levels[face * LevelCount() + level]; }
    const ImageLevel& Level(UINT face, UINT level) const { return levels[face * LevelCount() + level]; }
};

// A single 2D level of the given size, filled with zero bytes.
ImageLevel MakeLevel(UINT width, UINT height, UINT depth = 1);
} // namespace d3dx9
