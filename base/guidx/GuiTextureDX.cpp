/*
 * Wraps a Direct3D texture for the GUI and remembers where its content came from, so that it can
 * be made again after a device reset. Textures come in through Adopt, which takes over the
 * caller's reference and reads the size, and go out through DropTexture, which also empties the
 * alpha cache. OnDeviceChange drops the texture on loss; on reset it reloads a file or refills a
 * colour, while an external texture has to be set again by its owner. The alpha queries copy the
 * texels' alpha on first use and answer from that copy.
 */
#include "base/guidx/GuiTextureDX.h"

#include "base/guidx/TextureFunctions.h"
#include "base/gui/drawing/GuiSpriteTransform.h"
#include "base/utils/LogFormat.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/d3dx9/SurfaceIo.h"

#include <cmath>
#include <cstdio>
#include <cwctype>

namespace
{
// Bytes of a texel, in eighths (DXT1 takes half a byte).
std::uint32_t EighthsPerTexel(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_DXT1:
        return 4;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
    case D3DFMT_A8:
    case D3DFMT_L8:
        return 8;
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 16;
    default:
        // Any format not listed counts as four bytes a texel.
        return 32;
    }
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
    {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return text;
}
} // namespace

GuiTextureDX* GuiTextureDX::LoadTexture(const std::wstring& path)
{
    IDirect3DTexture9* texture = CreateTextureFromFile(path);
    if (!texture)
    {
        return nullptr;
    }
    auto* result = new GuiTextureDX(Kind::File, path);
    // GetDevice adds a reference to the device, which the destructor gives back.
    texture->GetDevice(&result->m_device);
    result->Adopt(texture);
    return result;
}

GuiTextureDX* GuiTextureDX::CreateColorTexture(IDirect3DDevice9* device, std::uint32_t size, std::uint32_t colour)
{
    if (!device || size == 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI texture: no colour texture of size # without a device", size);
        return nullptr;
    }
    auto* result = new GuiTextureDX(Kind::Color, ColorKey(size, colour));
    result->m_device = device;
    // The destructor releases the device, so a reference of our own is needed here.
    result->m_device->AddRef();
    result->m_size = size;
    result->m_colour = colour;
    if (!result->MakeColorTexture())
    {
        result->Release();
        return nullptr;
    }
    return result;
}

GuiTextureDX* GuiTextureDX::CreateTexture()
{
    return new GuiTextureDX(Kind::Empty, std::wstring());
}

std::wstring GuiTextureDX::ColorKey(std::uint32_t size, std::uint32_t colour)
{
    wchar_t key[48];
    // Size 16 and colour 0xFF00FF80 give "#colour 16 FF00FF80". The longest key has 27 characters,
    // well within the buffer.
    std::swprintf(key, 48, L"#colour %u %08X", size, colour);
    return key;
}

GuiTextureDX::~GuiTextureDX()
{
    DropTexture();
    if (m_device)
    {
        m_device->Release();
    }
}

void GuiTextureDX::Release()
{
    if (--m_references <= 0)
    {
        delete this;
    }
}

void GuiTextureDX::Adopt(IDirect3DTexture9* texture)
{
    DropTexture();
    m_texture = texture;
    // The top level's description supplies the width and height used for scaling and alpha
    // lookups, so a texture that cannot give one is not kept.
    if (m_texture && FAILED(m_texture->GetLevelDesc(0, &m_desc)))
    {
        DropTexture();
    }
}

void GuiTextureDX::DropTexture()
{
    if (m_texture)
    {
        m_texture->Release();
        m_texture = nullptr;
    }
    m_desc = D3DSURFACE_DESC{};
    // The copy belongs to the texture just dropped; kept, it would answer for the next one with
    // the wrong texels.
    m_alpha.clear();
}

bool GuiTextureDX::MakeColorTexture()
{
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTexture(m_device, m_size, m_size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)))
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI texture: the device refused a colour texture of size #", m_size);
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
    {
        texture->Release();
        return false;
    }
    for (std::uint32_t y = 0; y < m_size; ++y)
    {
        // Rows are Pitch bytes apart, which may be more than four times the size, so each row's
        // start is computed in bytes.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (std::uint32_t x = 0; x < m_size; ++x)
        {
            row[x] = m_colour;
        }
    }
    texture->UnlockRect(0);
    Adopt(texture);
    return true;
}

void GuiTextureDX::SetExternalTexture(IDirect3DTexture9* texture)
{
    // Referenced before Adopt drops the old texture, so setting the texture already held does not
    // destroy it.
    if (texture)
    {
        texture->AddRef();
    }
    Adopt(texture);
    // A file or colour texture keeps its kind, so after a device reset it is made again from its
    // own name or colour, not from the texture set here.
    if (m_kind == Kind::Empty || m_kind == Kind::External)
    {
        m_kind = texture ? Kind::External : Kind::Empty;
    }
}

void GuiTextureDX::OnDeviceChange(std::int32_t state)
{
    if (state == gui::kGuiDeviceLost)
    {
        DropTexture();
        return;
    }
    // A texture that is already there at the reset is kept.
    if (state != gui::kGuiDeviceReset || m_texture)
    {
        return;
    }
    switch (m_kind)
    {
    case Kind::File:
        // If the load fails the object stays without a texture, and the next reset tries again.
        if (IDirect3DTexture9* texture = CreateTextureFromFile(m_device, m_name))
        {
            Adopt(texture);
        }
        break;
    case Kind::Color:
        MakeColorTexture();
        break;
    case Kind::External:
        // The owner's texture went with the device; the owner points at its new one.
        m_kind = Kind::Empty;
        break;
    case Kind::Empty:
        break;
    }
}

bool GuiTextureDX::AcceptsKey(const std::wstring& key) const
{
    switch (m_kind)
    {
    case Kind::File:
        // File names match whatever their case, while colour keys, all built by ColorKey, are
        // compared exactly. Empty and external textures match no key.
        return Lower(key) == Lower(m_name);
    case Kind::Color:
        return key == m_name;
    default:
        return false;
    }
}

std::uint32_t GuiTextureDX::GetMemorySize() const
{
    if (!m_texture)
    {
        return 0;
    }
    // Summed in eighths of a byte and divided once at the end: a 4 by 4 DXT1 level is 16 x 4 = 64
    // eighths, or 8 bytes. The sum needs 64 bits, since 16384 x 16384 x 32 already exceeds 32.
    std::uint64_t eighths = 0;
    const DWORD levels = m_texture->GetLevelCount();
    for (DWORD level = 0; level < levels; ++level)
    {
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(m_texture->GetLevelDesc(level, &desc)))
        {
            eighths += std::uint64_t{desc.Width} * desc.Height * EighthsPerTexel(desc.Format);
        }
    }
    return static_cast<std::uint32_t>(eighths / 8);
}

void GuiTextureDX::FillSpriteTransform(gui::GuiSpriteTransform& transform, float x1, float y1, float x2, float y2,
                                       float turn) const
{
    transform = gui::GuiSpriteTransform{};
    if (!m_texture || m_desc.Width == 0 || m_desc.Height == 0)
    {
        return;
    }
    // A texture 64 texels wide drawn from x 10 to 138 gets a scale of 2.
    const float scaleX = (x2 - x1) / static_cast<float>(m_desc.Width);
    const float scaleY = (y2 - y1) / static_cast<float>(m_desc.Height);
    // Only the position is rounded to whole pixels, 10.4 to 10 and 10.5 to 11; the size keeps its
    // fraction.
    const float left = std::floor(x1 + 0.5f);
    const float top = std::floor(y1 + 0.5f);
    float(&m)[4][4] = transform.matrix;
    if (turn == 0.0f)
    {
        m[0][0] = scaleX;
        m[1][1] = scaleY;
        m[3][0] = left;
        m[3][1] = top;
        return;
    }
    // Scale, move the centre to the origin, turn, move it back to the rectangle's centre.
    const float c = std::cos(turn), s = std::sin(turn);
    const float halfWidth = 0.5f * (x2 - x1), halfHeight = 0.5f * (y2 - y1);
    m[0][0] = scaleX * c;
    m[0][1] = scaleX * s;
    m[1][0] = -scaleY * s;
    m[1][1] = scaleY * c;
    // Keeps the rectangle's centre fixed. A 100 by 50 rectangle at (0, 0) given a quarter turn has
    // c = 0 and s = 1, so the texture's first corner lands at (75, -25) and the centre stays at
    // (50, 25).
    m[3][0] = -halfWidth * c + halfHeight * s + left + halfWidth;
    m[3][1] = -halfWidth * s - halfHeight * c + top + halfHeight;
}

bool GuiTextureDX::ReadAlpha()
{
    if (!m_alpha.empty())
    {
        return true;
    }
    if (!m_texture)
    {
        return false;
    }
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(m_texture->GetSurfaceLevel(0, &surface)) || !surface)
    {
        return false;
    }
    d3dx9::ImageLevel pixels;
    std::string error;
    const bool read = d3dx9::ReadSurface(surface, nullptr, pixels, error);
    surface->Release();
    // IsOpaqueAt indexes the copy by the width in m_desc, so texels of another size are refused.
    if (!read || pixels.width != m_desc.Width || pixels.height != m_desc.Height)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI texture \"#\": its texels cannot be read", m_name);
        return false;
    }
    m_alpha.resize(std::size_t{pixels.width} * pixels.height);
    for (std::size_t i = 0; i < m_alpha.size(); ++i)
    {
        // Alpha is the last of a texel's four bytes.
        m_alpha[i] = pixels.bgra[4 * i + 3];
    }
    return true;
}

bool GuiTextureDX::IsOpaqueAt(std::int32_t x, std::int32_t y)
{
    // The bounds are tested first, so a point outside never causes the texels to be read.
    if (x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= GetWidth() || static_cast<std::uint32_t>(y) >= GetHeight() ||
        !ReadAlpha())
    {
        return false;
    }
    // Any alpha above 0 counts, so a barely visible texel with alpha 1 is opaque here.
    return m_alpha[static_cast<std::size_t>(y) * m_desc.Width + x] != 0;
}

bool GuiTextureDX::HasTransparentTexels()
{
    // False therefore also covers a texture whose texels cannot be read.
    if (!ReadAlpha())
    {
        return false;
    }
    for (const std::uint8_t alpha : m_alpha)
    {
        if (alpha != 255)
        {
            return true;
        }
    }
    return false;
}
