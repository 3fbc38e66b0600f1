/*
 * Turns a blit source's image into a system-memory surface. `Build` takes the source's pixels or
 * loads them from its file, converts them to the requested layout, and has `CreateSurf` make the
 * surface and copy the rows. The source is given the result only after every step has worked, and
 * the finished object owns the surface until its destructor releases it.
 */
#include "engine/renderer/textures/NiDX9BltSourceData.h"

#include "engine/main/textures/NiImageConverter.h"
#include "engine/renderer/D3DErrorName.h"
#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
void Report(const char* what, HRESULT result)
{
    char text[160];
    std::snprintf(text, sizeof(text), "NiDX9BltSourceData::CreateSurf> Failed %s - %s", what, D3DErrorName(result));
    OutputDebugStringA(text);
}
} // namespace

NiDX9BltSourceData::~NiDX9BltSourceData()
{
    if (m_pkSurface)
    {
        m_pkSurface->Release();
    }
}

NiDX9BltSourceData* NiDX9BltSourceData::Build(NiBltSource* source, IDirect3DDevice9* device, const PixelFormat& format,
                                              D3DFORMAT d3dFormat)
{
    NiImageConverter* converter = NiImageConverter::GetImageConverter();
    if (!source || !device || !converter)
    {
        return nullptr;
    }
    NiPixelDataPtr pixels = source->GetPixelData();
    if (!pixels)
    {
        // The platform file name takes precedence over the plain one when both are present.
        const char* name = source->GetPlatformFileName() ? source->GetPlatformFileName() : source->GetFileName();
        if (!name)
        {
            return nullptr;
        }
        pixels = converter->LoadImageFile(name, nullptr);
        if (!pixels)
        {
            return nullptr;
        }
    }
    // `format` and `d3dFormat` must describe the same layout, since the converted rows are copied
    // into the surface byte for byte.
    NiPixelDataPtr converted = converter->ConvertPixelData(*pixels, format, nullptr, false);
    if (!converted)
    {
        return nullptr;
    }
    auto* data = new NiDX9BltSourceData(converted->GetWidth(0), converted->GetHeight(0));
    if (!data->CreateSurf(device, *converted, d3dFormat))
    {
        delete data;
        return nullptr;
    }
    source->SetRendererData(data);
    return data;
}

bool NiDX9BltSourceData::CreateSurf(IDirect3DDevice9* device, const NiPixelData& pixels, D3DFORMAT format)
{
    // A system-memory surface can be locked by the CPU and does not have to be recreated for a
    // device reset.
    HRESULT result =
        device->CreateOffscreenPlainSurface(m_uiWidth, m_uiHeight, format, D3DPOOL_SYSTEMMEM, &m_pkSurface, nullptr);
    if (FAILED(result) || !m_pkSurface)
    {
        m_pkSurface = nullptr;
        Report("CreateImageSurface", result);
        return false;
    }
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    result = m_pkSurface->GetDesc(&desc);
    if (FAILED(result))
    {
        Report("GetDesc", result);
    }
    else if (FAILED(result = m_pkSurface->LockRect(&locked, nullptr, 0)))
    {
        Report("kLockRect", result);
    }
    else
    {
        // Source rows are read as tightly packed, but the surface's pitch may be wider. At width
        // 100 and 4 bytes a pixel, row 2 is read from byte 800; with a pitch of 448 it is written
        // at byte 896.
        const std::size_t rowBytes = static_cast<std::size_t>(pixels.GetPixelStride()) * m_uiWidth;
        const std::uint8_t* source = pixels.GetPixels(0);
        auto* destination = static_cast<std::uint8_t*>(locked.pBits);
        for (std::uint32_t row = 0; row < std::min(m_uiHeight, desc.Height); ++row)
        {
            std::memcpy(destination + row * locked.Pitch, source + row * rowBytes, rowBytes);
        }
        m_pkSurface->UnlockRect();
        return true;
    }
    // Reached only when describing or locking the surface failed. Nulling the pointer keeps the
    // destructor from releasing it a second time.
    m_pkSurface->Release();
    m_pkSurface = nullptr;
    return false;
}
