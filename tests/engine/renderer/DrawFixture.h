#pragma once
// A Direct3D renderer of 64 x 48 pixels over the layer's headless device (skipped where no GL 3.3
// context can be made), drawing unlit vertex colours on both faces, with a camera at the origin
// looking along +z and pixels read back from the lockable back buffer.
#include "engine/main/images/NiPixelData.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

inline constexpr std::uint32_t kWidth = 64;
inline constexpr std::uint32_t kHeight = 48;

class DrawFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* reason = "";
        if (!d3d9::CanCreateDevice(&reason))
        {
            GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
        }
        RegisterD3D9Module();
        MakeRenderer();
    }
    // A new renderer (the current one), drawing with the fixture's states.
    void MakeRenderer()
    {
        m_spRenderer = NiDX9Renderer::CreateRenderer(kWidth, kHeight, 0, nullptr, nullptr, 0, 0, 0, D3DFMT_UNKNOWN, 1,
                                                     1, NiDX9Renderer::FRAMEBUFFER_MODE_LOCKABLE, 1, 0);
        ASSERT_NE(m_spRenderer, nullptr) << NiRenderer::GetLastErrorText();
        // Unlit vertex colours, both faces.
        m_spProperties = new NiPropertyState;
        auto* vertexColors = new NiVertexColorProperty;
        vertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        vertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        m_spProperties->SetProperty(vertexColors);
        auto* stencil = new NiStencilProperty;
        stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
        m_spProperties->SetProperty(stencil);
        m_spRenderer->SetCurrentPropertyState(m_spProperties);
        m_spRenderer->SetCurrentEffectState(nullptr);
    }
    void TearDown() override
    {
        if (m_spRenderer)
        {
            m_spRenderer->SetCurrentPropertyState(nullptr);
        }
    }

    // A camera at the origin looking along +z with y up: x / z and y / z in -1 .. 1 fill the target.
    void LoadCamera(const float* clipPlane = nullptr, bool ortho = false)
    {
        const Frustum frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f, ortho);
        m_spRenderer->LoadCameraSetup({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                      frustum, ViewportRect{}, clipPlane);
    }

    void BeginBlackFrame()
    {
        m_spRenderer->StoreBackgroundColor(NiColor(0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER));
        LoadCamera();
        m_spRenderer->OpenFrame();
        ASSERT_TRUE(m_spRenderer->IsFrameOpen());
    }

    D3DCOLOR Pixel(std::int32_t x, std::int32_t y)
    {
        TargetRect rect{x, y, x, y};
        NiPointer<NiPixelData> pixels = m_spRenderer->CaptureTargetPixels(&rect);
        if (!pixels)
        {
            ADD_FAILURE() << "no capture";
            return 0;
        }
        D3DCOLOR value = 0;
        std::memcpy(&value, pixels->GetPixels(0), 4);
        return value & 0x00FFFFFF;
    }

    NiDX9RendererPtr m_spRenderer;
    NiPointer<NiPropertyState> m_spProperties;
};
