/*
 * Builds the format tables, device fixture and level read-back that the texture tests rest on.
 * SetUp creates the device, installs the full converter, wraps the device in a renderer and fills
 * its tables; without a device the test is skipped. TearDown drops the renderer before the device
 * it was built over and resets the static texture settings. ReadTextureLevel answers an empty
 * vector when a level can't be read.
 */
#include "TextureTestSupport.h"

#include "engine/main/textures/NiImageConverter.h"
#include "platform/d3d9/Formats.h"

#include <algorithm>
#include <cstring>

bool TextureTestRenderer::BuildTables(const std::vector<D3DFORMAT>& refused)
{
    IDirect3D9* direct3D = nullptr;
    // GetDirect3D adds a reference, and the check made from this pointer is called while the
    // tables are built, so the release waits until afterwards.
    m_kServices.GetD3DDevice()->GetDirect3D(&direct3D);
    const NiDX9TextureFormats::FormatCheck device =
        NiDX9TextureFormats::DeviceFormatCheck(direct3D, 0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8);
    // A refused format is turned down before the device is asked.
    const bool built = m_kTextures.BuildFormatTables(
        [&](D3DFORMAT format, D3DRESOURCETYPE type)
        { return std::find(refused.begin(), refused.end(), format) == refused.end() && device(format, type); },
        [](D3DFORMAT) { return D3DFMT_D24S8; });
    if (direct3D)
    {
        direct3D->Release();
    }
    return built;
}

void TextureDeviceTest::SetUp()
{
    std::string reason;
    m_pkDevice = CreateLayerDevice(reason);
    if (!m_pkDevice)
    {
        GTEST_SKIP() << reason;
    }
    InstallFullImageConverter();
    m_spRenderer = new TextureTestRenderer(m_pkDevice, LayerDeviceCaps());
    ASSERT_TRUE(m_spRenderer->BuildTables());
}

void TextureDeviceTest::TearDown()
{
    m_spRenderer = nullptr;
    NiTexture::SetMipmapByDefault(true);
    NiDX9RendererTextures::StoreMipmapSkip(0);
    NiImageConverter::SetImageConverter(new NiImageConverter);
    // TearDown also runs after a skipped SetUp, when the pointer is still null.
    if (m_pkDevice)
    {
        m_pkDevice->Release();
    }
}

std::vector<std::uint8_t> ReadTextureLevel(IDirect3DBaseTexture9* texture, std::uint32_t level, std::uint32_t face)
{
    if (!texture)
    {
        return {};
    }
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    const bool cube = texture->GetType() == D3DRTYPE_CUBETEXTURE;
    if (!cube && texture->GetType() != D3DRTYPE_TEXTURE)
    {
        return {};
    }
    auto* plain = cube ? nullptr : static_cast<IDirect3DTexture9*>(texture);
    auto* cubeTexture = cube ? static_cast<IDirect3DCubeTexture9*>(texture) : nullptr;
    if (FAILED(cube ? cubeTexture->GetLevelDesc(level, &desc) : plain->GetLevelDesc(level, &desc)) ||
        FAILED(cube ? cubeTexture->LockRect(face, level, &locked, nullptr, D3DLOCK_READONLY)
                    : plain->LockRect(level, &locked, nullptr, D3DLOCK_READONLY)))
    {
        return {};
    }
    const d3d9::FormatInfo* info = d3d9::FindFormat(desc.Format);
    // An unknown format gives zero rows, hence an empty result, but still reaches the unlock.
    const std::uint32_t rowBytes = info ? d3d9::RowPitch(*info, desc.Width) : 0;
    const std::uint32_t rows = info ? d3d9::RowCount(*info, desc.Height) : 0;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rowBytes) * rows);
    for (std::uint32_t row = 0; row < rows; ++row)
    {
        // The locked pitch may exceed the row's own bytes, so rows are copied singly.
        std::memcpy(bytes.data() + static_cast<std::size_t>(row) * rowBytes,
                    static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(row) * locked.Pitch,
                    rowBytes);
    }
    cube ? cubeTexture->UnlockRect(face, level) : plain->UnlockRect(level);
    return bytes;
}
