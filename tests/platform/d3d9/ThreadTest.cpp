// The device lock: drawing from a thread other than the creator's, and textures created and
// filled on a loader thread while the render thread draws.
#include "DeviceFixture.h"

#include "platform/d3d9/D3D9Hooks.h"

#include <atomic>
#include <thread>

namespace d3d9test
{
namespace
{
TEST_F(DeviceTest, ADifferentThreadDrawsAndTheCreatorReadsBack)
{
    std::thread renderer(
        [this]
        {
            m_device->BeginScene();
            DrawQuad(0, 0, kSize, kSize, 0xFF00FF00);
            m_device->EndScene();
            m_device->Present(nullptr, nullptr, nullptr, nullptr);
        });
    renderer.join();
    EXPECT_TRUE(Near(Pixel(10, 10), {0, 255, 0, 255}));
}

TEST_F(DeviceTest, LoaderThreadCreatesTexturesWhileTheRenderThreadDraws)
{
    std::atomic<bool> done{false};
    std::atomic<int> loaded{0};
    std::thread loader(
        [&]
        {
            for (int i = 0; i < 40; ++i)
            {
                IDirect3DTexture9* texture = SolidTexture(0xFF000000u | static_cast<DWORD>(i));
                if (texture)
                {
                    ++loaded;
                    texture->Release();
                }
            }
            done = true;
        });
    IDirect3DTexture9* texture = SolidTexture(0xFF336699);
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    int frames = 0;
    while (!done || frames < 5)
    {
        m_device->BeginScene();
        DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
        m_device->EndScene();
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
        ++frames;
    }
    loader.join();
    EXPECT_EQ(loaded.load(), 40);
    EXPECT_TRUE(Near(Pixel(3, 3), {0x33, 0x66, 0x99, 255}, 0));
    m_device->SetTexture(0, nullptr);
    texture->Release();
}
// A frame's render thread that leaves with its scene still open (a frame kept unpresented) hands
// the context back; without that every other thread would wait for it for ever.
TEST_F(DeviceTest, AThreadThatEndsInsideItsSceneHandsTheContextBack)
{
    std::thread renderer(
        [this]
        {
            m_device->BeginScene();
            DrawQuad(0, 0, kSize, kSize, 0xFF0000FF);
            d3d9::ReleaseThreadContext(m_device);
        });
    renderer.join();
    ASSERT_EQ(m_device->BeginScene(), D3D_OK) << "the ended thread's scene is over";
    DrawQuad(0, 0, kSize, kSize, 0xFFFF0000);
    m_device->EndScene();
    m_device->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Near(Pixel(10, 10), {255, 0, 0, 255}));
    // A thread that does not hold the context changes nothing.
    d3d9::ReleaseThreadContext(m_device);
    d3d9::ReleaseThreadContext(nullptr);
    EXPECT_TRUE(Near(Pixel(10, 10), {255, 0, 0, 255}));
}
} // namespace
} // namespace d3d9test
