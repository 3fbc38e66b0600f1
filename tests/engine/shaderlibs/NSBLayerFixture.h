#pragma once
// The shader system over a layer device with the pass limits a renderer would store from the
// layer's caps (eight stages and textures, sixteen samplers).
#include "ShaderSystemFixture.h"

#include "engine/renderer/shaders/NiD3DPass.h"

class NSBLayerTest : public LayerShaderTest
{
protected:
    void SetUp() override
    {
        LayerShaderTest::SetUp();
        NiD3DPass::StoreStageLimit(8);
        NiD3DPass::StoreTextureLimit(8);
        NiD3DPass::StoreSamplerLimit(16);
    }
    void TearDown() override
    {
        NiD3DPass::StoreStageLimit(0);
        NiD3DPass::StoreTextureLimit(0);
        NiD3DPass::StoreSamplerLimit(0);
        LayerShaderTest::TearDown();
    }
};
