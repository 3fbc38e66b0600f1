#pragma once
// A texture drawn on the CPU (the statistics graphs, the radar map): a copy of the pixels in the
// texture's own pixel format, which Upload hands to the engine texture.
#include "engine/main/images/PixelFormat.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <cstdint>
#include <vector>

class IDirect3DTexture9;

class DynamicTexture
{
public:
    struct Point
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    struct Color
    {
        std::uint8_t first = 0;
        std::uint8_t second = 0;
        std::uint8_t third = 0;
    };

    DynamicTexture() = default;
    DynamicTexture(const DynamicTexture&) = delete;
    DynamicTexture& operator=(const DynamicTexture&) = delete;
    ~DynamicTexture() { Release(); }

    // False for a size of 0 or without a Direct3D renderer that can draw now. The pixels are the
    // renderer's 16-bit format when the screen has 16 bits a pixel, else 32-bit RGBA; everything
    // starts at 0.
    bool Create(std::uint32_t width, std::uint32_t height);
    // The same in a given uncompressed format of 2, 3 or 4 bytes a pixel.
    bool Create(std::uint32_t width, std::uint32_t height, const PixelFormat& format);
    void Release();

    // Every pixel becomes colour 0 with the given alpha (formats without alpha: colour 0).
    void Clear(std::uint8_t alpha);
    // The three colour channels in channel order (red, green, blue) and an opaque alpha, packed
    // in the texture's format. Pixels outside the texture are ignored.
    void SetPixel(std::int32_t x, std::int32_t y, std::uint8_t first, std::uint8_t second, std::uint8_t third);
    // The segment clipped to the texture, drawn one pixel per step; a segment wholly outside
    // draws nothing.
    void DrawLine(Point from, Point to, Color color);
    // Copies the drawn pixels into the engine texture's pixel data and flags them changed, so the
    // renderer uploads them before the next draw.
    void Upload();

    // The engine texture's Direct3D texture, made on first use and brought up to the pixels the
    // last Upload handed over (the device copies them under its lock; the drawing thread takes
    // them up before it draws with them). Null without a usable renderer or texture.
    IDirect3DTexture9* PrepareDeviceTexture();

    bool IsValid() const { return m_valid; }
    NiSourceTexture* GetTexture() const { return m_spTexture; }
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    std::uint32_t GetBytesPerPixel() const { return m_bytesPerPixel; }
    const std::vector<std::uint8_t>& GetPixels() const { return m_pixels; }
    const PixelFormat& GetPixelFormat() const { return m_format; }

private:
    NiSourceTexturePtr m_spTexture;
    std::uint32_t m_bytesPerPixel = 0;
    std::uint32_t m_byteSize = 0;
    std::vector<std::uint8_t> m_pixels;
    bool m_valid = false;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    PixelFormat m_format;
};
