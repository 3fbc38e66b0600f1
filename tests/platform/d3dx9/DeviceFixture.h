#pragma once
// A real Direct3D 9 device on a small hidden back buffer (SDL's offscreen driver), or a skip.
#include "platform/d3d9/D3D9.h"

#include <gtest/gtest.h>

class RealDeviceTest : public ::testing::Test
{
protected:
    static constexpr UINT kSize = 32;
    void SetUp() override;
    void TearDown() override;
    // The windowed back buffer of kSize x kSize with a depth buffer the device is made with (and reset to).
    static D3DPRESENT_PARAMETERS PresentParameters();

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};
