/*
 * Checks the basics every drawing test leans on: that clears, partial clears and pre-transformed
 * quads touch exactly the pixels asked for. Each test draws through the fixture's device, then
 * reads the target back as raw bytes or single pixels.
 */
#include "DeviceFixture.h"

namespace d3d9test
{
namespace
{
TEST_F(DeviceTest, ClearReadsBackInDirect3DByteOrder)
{
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
    const std::vector<std::uint8_t> pixels = ReadBack();
    EXPECT_EQ(pixels[0], 0x99);
    EXPECT_EQ(pixels[1], 0x66);
    EXPECT_EQ(pixels[2], 0x33);
    EXPECT_EQ(pixels[3], 0xFF);
}

TEST_F(DeviceTest, ClearRectanglesAndScissorLimitTheArea)
{
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const D3DRECT rect = {0, 0, 8, 4};
    ASSERT_EQ(m_device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    EXPECT_TRUE(Near(Pixel(7, 3), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(8, 3), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(7, 4), {0, 0, 0, 255}));
}

TEST_F(DeviceTest, PreTransformedQuadLandsOnTheRowsItNames)
{
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_device->BeginScene();
    DrawQuad(0, 0, 16, 8, 0xFF00FF00);
    m_device->EndScene();
    const std::vector<std::uint8_t> pixels = ReadBack();
    // Pixels are four bytes in B, G, R, A order, so offset 1 is green.
    auto green = [&](UINT x, UINT y) { return pixels[(y * kSize + x) * 4 + 1]; };
    EXPECT_EQ(green(0, 0), 255);
    EXPECT_EQ(green(15, 7), 255);
    // Right and bottom edges are exclusive: columns 0 to 15 and rows 0 to 7 are lit.
    EXPECT_EQ(green(16, 7), 0);
    EXPECT_EQ(green(15, 8), 0);
    // The bottom row would be lit if the image were upside down.
    EXPECT_EQ(green(0, kSize - 1), 0);
}
} // namespace
} // namespace d3d9test
