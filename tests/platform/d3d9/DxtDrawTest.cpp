// A DXT texture drawn through the device shows its decoded pixels.
#include "DeviceFixture.h"

#include <cstring>

namespace d3d9test
{
namespace
{
class DxtDrawTest : public DeviceTest
{
};

TEST_F(DxtDrawTest, CompressedTextureDrawsItsDecodedPixels)
{
    // One DXT1 block: colour 0 pure red, colour 1 pure blue, indices 0 on the top row, 1 below.
    const std::uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0x55, 0x55};
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 8);
    std::memcpy(locked.pBits, block, sizeof(block));
    texture->UnlockRect(0);
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    m_device->EndScene();
    EXPECT_TRUE(Near(Pixel(30, 4), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(Pixel(30, 40), {0, 0, 255, 255}, 0));
    m_device->SetTexture(0, nullptr);
    texture->Release();
}
} // namespace
} // namespace d3d9test
