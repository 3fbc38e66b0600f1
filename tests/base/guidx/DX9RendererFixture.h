#pragma once
// A headless Direct3D renderer (64 x 48, lockable back buffer) made current for one test, and
// small helpers to read textures back. Tests skip when the machine has no OpenGL 3.3 context.
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class DX9RendererTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Level 0 of a texture (any pool) as A8R8G8B8 words, row by row; empty when unreadable.
    std::vector<std::uint32_t> ReadTexture(IDirect3DTexture9* texture);
    // A managed A8R8G8B8 texture filled row by row with the words.
    IDirect3DTexture9* MakeTexture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& words);

    IDirect3DDevice9* Device() const { return m_spRenderer->GetD3DDevice(); }

    NiDX9RendererPtr m_spRenderer;
    NiPointer<NiPropertyState> m_spProperties;
};

// A headless Direct3D renderer of the size (lockable back buffer), made current; null, nothing
// made, where the machine has no OpenGL 3.3 context.
NiDX9Renderer* MakeHeadlessRenderer(std::uint32_t width, std::uint32_t height);
// The device's back buffer as it is now (X8R8G8B8 words, row by row) with its size; empty when
// it cannot be read.
std::vector<std::uint32_t> ReadBackBuffer(IDirect3DDevice9* device, std::uint32_t& width, std::uint32_t& height);
// A flat quad of one colour drawn with its vertex colours (no lighting, both faces), corners in
// world units at one depth along +z.
NiTriShape* MakeColoredQuad(float left, float bottom, float right, float top, float depth, const NiColorA& color);
// A camera at the origin looking along +z, +y up (so -x is right), with the frustum given, updated.
NiCamera* MakeCameraAlongZ(const Frustum& frustum);
// Properties that draw vertex colours unlit and both faces.
NiPropertyState* MakeVertexColorState();
