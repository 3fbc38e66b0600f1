#pragma once
// A renderer for texture tests: a layer device, the shader core's stand-in services over it and
// the Direct3D renderer's texture side, with the renderer's texture operations forwarded to it
// as the Direct3D renderer forwards them.
#include "EngineTestSupport.h"
#include "LayerDevice.h"
#include "RendererServicesStandIn.h"
#include "engine/renderer/textures/NiDX9RendererTextures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TextureTestRenderer final : public TestRenderer
{
public:
    TextureTestRenderer(IDirect3DDevice9* device, const D3DCAPS9& caps)
        : m_kServices(device, caps), m_kTextures(this, &m_kServices)
    {
    }

    // Fills the tables with every format the layer takes, or with those `keep` lets through.
    bool BuildTables(const std::vector<D3DFORMAT>& refused = {});

    const PixelFormat* PickTexturePixelFormat(const TexturePrefs& prefs) override
    {
        return m_kTextures.PickTexturePixelFormat(prefs);
    }
    bool MakeSourceTextureData(NiSourceTexture* texture) override { return m_kTextures.MakeSourceTextureData(texture); }
    bool MakeSourceCubeMapData(NiSourceCubeMap* cubeMap) override { return m_kTextures.MakeSourceCubeMapData(cubeMap); }
    bool PreloadTexture(NiTexture* texture, bool first, bool second) override
    {
        return m_kTextures.PreloadTexture(texture, first, second);
    }
    bool DropAllTextureData(bool) override { return m_kTextures.DropAllTextureData(); }
    bool DropTextureData(NiTexture* texture) override { return m_kTextures.DropTextureData(texture); }
    bool StoreMipmapSkip(std::uint32_t levels) override { return NiDX9RendererTextures::StoreMipmapSkip(levels); }
    std::uint32_t ReadMipmapSkip() const override { return NiDX9RendererTextures::ReadMipmapSkip(); }

    RendererServicesStandIn m_kServices;
    NiDX9RendererTextures m_kTextures;
};

// A layer device, the full image converter and a texture renderer; skipped without a GL context.
class TextureDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    IDirect3DDevice9* m_pkDevice = nullptr;
    NiPointer<TextureTestRenderer> m_spRenderer;
};

// The bytes of one level of a Direct3D texture, as a read-only lock shows them (rows packed).
std::vector<std::uint8_t> ReadTextureLevel(IDirect3DBaseTexture9* texture, std::uint32_t level, std::uint32_t face = 0);
