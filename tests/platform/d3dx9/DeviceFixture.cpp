/*
 * Gives a test its own 32 x 32 windowed device with a depth-stencil buffer, and skips the test
 * when no OpenGL context can be made. SetUp fills the two interface pointers and TearDown releases
 * them, device first.
 */
#include "DeviceFixture.h"

#include "platform/d3d9/D3D9Hooks.h"

#include <cstdlib>

D3DPRESENT_PARAMETERS RealDeviceTest::PresentParameters()
{
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = kSize;
    params.BackBufferHeight = kSize;
    params.BackBufferFormat = D3DFMT_A8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

void RealDeviceTest::SetUp()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* reason = "";
    if (!d3d9::CanCreateDevice(&reason))
    {
        GTEST_SKIP() << "no OpenGL 3.3 core context here: " << reason;
    }
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(m_d3d, nullptr);
    D3DPRESENT_PARAMETERS params = PresentParameters();
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &m_device),
              D3D_OK);
}

void RealDeviceTest::TearDown()
{
    // TearDown also runs after a skip or a failed SetUp, when either pointer can still be null.
    if (m_device)
    {
        m_device->Release();
    }
    if (m_d3d)
    {
        m_d3d->Release();
    }
}
