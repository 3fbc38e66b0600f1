// User-pointer draws share streamed GL buffers: each draw must read its own vertices and indices
// while the buffers fill up, start again at the front and grow for an upload larger than them.
#include "DeviceFixture.h"
#include "platform/d3d9/StreamingBuffer.h"

#include <cstdint>
#include <vector>

namespace
{
using d3d9test::Near;
using d3d9test::Rgba;
using d3d9test::ScreenVertex;

class UserPointerDrawTest : public d3d9test::DeviceTest
{
protected:
    // `padding` zero-area triangles (no pixels), then a quad over column `column` (8 pixels wide).
    static std::vector<ScreenVertex> Column(int column, D3DCOLOR colour, std::size_t padding)
    {
        std::vector<ScreenVertex> vertices(padding * 3, ScreenVertex{0.0f, 0.0f, 0.5f, 1.0f, colour, 0.0f, 0.0f});
        const float left = static_cast<float>(column * 8) - 0.5f;
        const float right = left + 8.0f;
        const float bottom = static_cast<float>(kSize) - 0.5f;
        const ScreenVertex a{left, -0.5f, 0.5f, 1.0f, colour, 0, 0}, b{right, -0.5f, 0.5f, 1.0f, colour, 0, 0};
        const ScreenVertex c{right, bottom, 0.5f, 1.0f, colour, 0, 0}, d{left, bottom, 0.5f, 1.0f, colour, 0, 0};
        vertices.insert(vertices.end(), {a, b, c, a, c, d});
        return vertices;
    }
};

TEST_F(UserPointerDrawTest, EveryDrawReadsItsOwnDataThroughWrapsAndGrowth)
{
    m_device->SetFVF(d3d9test::kScreenFvf);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    // Five draws of a quarter of the vertex buffer each pass its end; the sixth, one and a half
    // times its size, outgrows it.
    constexpr std::size_t kTriangleBytes = 3 * sizeof(ScreenVertex);
    constexpr std::size_t kQuarter = d3d9::kUserVertexStreamBytes / 4 / kTriangleBytes;
    constexpr std::size_t kOutgrow = d3d9::kUserVertexStreamBytes * 3 / 2 / kTriangleBytes;
    static_assert(5 * (kQuarter + 2) * kTriangleBytes > d3d9::kUserVertexStreamBytes);
    static_assert(kOutgrow * kTriangleBytes > d3d9::kUserVertexStreamBytes);
    const std::size_t paddings[6] = {kQuarter, kQuarter, kQuarter, kQuarter, kQuarter, kOutgrow};
    std::vector<D3DCOLOR> colours;
    for (int column = 0; column < 6; ++column)
    {
        const D3DCOLOR colour =
            0xFF000000u | static_cast<D3DCOLOR>(40 * (column + 1)) << 16 | static_cast<D3DCOLOR>(255 - 40 * column);
        colours.push_back(colour);
        const std::vector<ScreenVertex> vertices = Column(column, colour, paddings[column]);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(),
                                            sizeof(ScreenVertex)),
                  D3D_OK);
    }
    // Indexed: 32-bit indices of one and a half times the index buffer outgrow it, then a small
    // upload follows.
    constexpr std::size_t kIndexPadding = d3d9::kUserIndexStreamBytes * 3 / 2 / sizeof(std::uint32_t) / 3 * 3;
    static_assert(kIndexPadding * sizeof(std::uint32_t) > d3d9::kUserIndexStreamBytes);
    for (int column = 6; column < 8; ++column)
    {
        const D3DCOLOR colour = column == 6 ? 0xFF00FF00u : 0xFFFFFF00u;
        colours.push_back(colour);
        const std::vector<ScreenVertex> vertices = Column(column, colour, 0);
        std::vector<std::uint32_t> indices(column == 6 ? kIndexPadding : 0, 0u);
        for (std::uint32_t i = 0; i < 6; ++i)
        {
            indices.push_back(i);
        }
        ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 6, static_cast<UINT>(indices.size() / 3),
                                                   indices.data(), D3DFMT_INDEX32, vertices.data(),
                                                   sizeof(ScreenVertex)),
                  D3D_OK);
    }
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    for (int column = 0; column < 8; ++column)
    {
        const D3DCOLOR c = colours[static_cast<std::size_t>(column)];
        const Rgba expected{static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                            static_cast<int>(c & 0xFF), 255};
        for (const UINT y : {0u, kSize / 2, kSize - 1})
        {
            EXPECT_TRUE(Near(Pixel(static_cast<UINT>(column * 8 + 4), y), expected))
                << "column " << column << " row " << y;
        }
    }
}
} // namespace
