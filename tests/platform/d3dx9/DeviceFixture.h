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

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};
