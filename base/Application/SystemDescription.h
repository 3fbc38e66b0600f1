#pragma once
// What the system check needs of the engine's Direct3D description of the first adapter, as
// plain values: its modes with the multisample types the device supports for each, its name,
// and the device's shader versions and render targets. Tests describe a device by hand.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AdapterMode
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    // Bit n - 1 set when multisample type n (1 to 16) can be drawn in this mode.
    std::uint16_t multisampleMask = 0;
};

struct SystemDescription
{
    bool hasAdapter = false;
    std::string adapterName;
    // In the adapter's order.
    std::vector<AdapterMode> modes;
    bool hasDevice = false;
    // Major + minor / 10.
    float vertexShaderVersion = 0.0f;
    float pixelShaderVersion = 0.0f;
    std::uint32_t renderTargetCount = 0;
    // How far the format choice got for the window mode and colour depth: frame-buffer format,
    // its format information (without it no multisample type can be tested) and a depth-stencil
    // format.
    bool hasFrameBufferFormat = false;
    bool hasFormatInfo = false;
    bool hasDepthStencilFormat = false;
};

// The first adapter of the engine's Direct3D system description, with the multisample types of
// the frame-buffer and depth-stencil formats chosen for the window mode, colour depth and
// stencil switch (8 stencil bits when on); nothing without a Direct3D system.
std::optional<SystemDescription> DescribeSystem(bool windowed, std::int32_t colourDepth, bool stencil);
