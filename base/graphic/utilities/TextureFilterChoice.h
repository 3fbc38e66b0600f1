#pragma once
// The texture filtering the shaders are told to use: the options' anisotropy and filter number
// turned into Direct3D 9 filter numbers (none 0, point 1, linear 2, anisotropic 3), each reduced
// to what the device can do.
#include <cstdint>

struct D3DCAPS9;

struct TextureFilterChoice
{
    std::uint32_t minFilter = 0;
    std::uint32_t magFilter = 0;
    std::uint32_t mipFilter = 0;
    std::uint32_t anisotropy = 1;
};

// anisotropy below 2: filter 0 point/none, 1 linear/none, 2 linear/linear, 3 point/point,
// 4 point/linear, 5 linear/point (minification and magnification / mip), other none/none.
// Anisotropy 2 or more: anisotropic minification and magnification, linear mip, anisotropy
// bounded by the device's maximum. Without capabilities (null) every filter is 0 and the
// anisotropy 1.
TextureFilterChoice ChooseTextureFilter(std::uint32_t anisotropy, std::uint32_t filter, const D3DCAPS9* caps);
