#pragma once
// Effect files adopted through a counting effect (so tests see the pass calls and array lengths
// and can decide validation), cached with the factory as the library would, and a pipeline run
// that calls the shader's operations in the renderer's order without drawing.
#include "CountingEffect.h"
#include "EffectTestFixture.h"

#include "engine/main/math/BoundSphere.h"
#include "engine/main/math/Transform.h"
#include "engine/shaderlibs/NiD3DXEffectShader.h"

#include <string>

class EffectShaderTest : public EffectTest
{
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        if (m_pkDevice)
        {
            NiD3DXEffectFactory::UseRenderer(m_kServices.get());
        }
    }

    // The file of that effect text, its effect wrapped in a counting effect (`counting`).
    NiD3DXEffectFile* AdoptText(const char* name, const char* text, CountingEffect*& counting)
    {
        counting = nullptr;
        m_kFolder->Write(name, text);
        ID3DXEffect* inner = nullptr;
        ID3DXBuffer* errors = nullptr;
        if (FAILED(D3DXCreateEffectFromFileA(m_pkDevice, PathOf(name).c_str(), nullptr, nullptr, 0, nullptr, &inner,
                                             &errors)))
        {
            ADD_FAILURE() << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "no error text");
            if (errors)
            {
                errors->Release();
            }
            return nullptr;
        }
        if (errors)
        {
            errors->Release();
        }
        counting = new CountingEffect(inner);
        auto* file = new NiD3DXEffectFile(PathOf(name).c_str());
        m_kOwned.push_back(file);
        file->AdoptEffect(counting, m_pkDevice);
        NiD3DXEffectFactory::Instance()->CacheFile(file);
        return file;
    }

    // The renderer's calls for one geometry: pre-processing, each pass, finishing.
    void RunPipeline(NiD3DXEffectShader& shader, NiGeometry* geometry = nullptr, NiSkinInstance* skin = nullptr,
                     NiSkinPartition::Partition* partition = nullptr, NiPropertyState* properties = nullptr)
    {
        const Transform world;
        const BoundSphere bound;
        shader.PreProcessPipeline(geometry, skin, nullptr, properties, nullptr, world, bound);
        if (shader.FirstPass() == 0)
        {
            shader.FinishPipeline(geometry, skin, nullptr, properties, nullptr, world, bound);
            return;
        }
        do
        {
            shader.ApplyPassState(geometry, skin, nullptr, properties, nullptr, world, bound);
            shader.SetupTransformations(geometry, skin, partition, nullptr, properties, nullptr, world, bound);
            shader.SetupShaderPrograms(geometry, skin, partition, nullptr, properties, nullptr, world, bound);
            shader.PostRender(geometry, skin, partition, nullptr, properties, nullptr, world, bound);
        } while (shader.AdvancePass() != 0);
        shader.FinishPipeline(geometry, skin, nullptr, properties, nullptr, world, bound);
    }
};
