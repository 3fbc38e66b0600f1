// Feeds arbitrary text to the Direct3D 9 layer's effect front end without a device: every input
// builds an effect or fails with its messages, without crashing or reading past the text; an
// effect that builds answers its whole reflection (parameters, annotations, techniques, passes
// and their shader functions) within bounds.
#include "platform/d3dx9/D3DX9Shader.h"
#include "platform/d3dx9/Effect.h"
#include "platform/d3dx9/EffectData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// The count comes from the owner's own description, so within it a null handle or a failed
// description aborts, because the effect would be contradicting itself.
void WalkAnnotations(ID3DXBaseEffect* effect, D3DXHANDLE owner, UINT count)
{
    for (UINT i = 0; i < count; ++i)
    {
        const D3DXHANDLE annotation = effect->GetAnnotation(owner, i);
        D3DXPARAMETER_DESC desc{};
        if (!annotation || FAILED(effect->GetParameterDesc(annotation, &desc)))
        {
            std::abort();
        }
        // The same annotation is read as text, integer and float whatever its declared type. The
        // results are ignored since a mismatch may be refused; only a crash or a bad access counts
        // here.
        const char* text = nullptr;
        effect->GetString(annotation, &text);
        INT number = 0;
        effect->GetInt(annotation, &number);
        float value = 0.0f;
        effect->GetFloat(annotation, &value);
    }
    // Index count is the first one past the end and must give null. An owner with 0 annotations
    // skips the loop and is still asked for index 0.
    if (effect->GetAnnotation(owner, count) != nullptr)
    {
        std::abort();
    }
}

void WalkReflection(ID3DXEffect* effect)
{
    D3DXEFFECT_DESC desc{};
    if (FAILED(effect->GetDesc(&desc)))
    {
        std::abort();
    }
    for (UINT i = 0; i < desc.Parameters; ++i)
    {
        // A null parent asks for top-level parameters, the ones desc.Parameters counts.
        const D3DXHANDLE parameter = effect->GetParameter(nullptr, i);
        D3DXPARAMETER_DESC parameterDesc{};
        if (!parameter || FAILED(effect->GetParameterDesc(parameter, &parameterDesc)))
        {
            std::abort();
        }
        WalkAnnotations(effect, parameter, parameterDesc.Annotations);
        D3DXMATRIX matrix{};
        effect->GetMatrix(parameter, &matrix);
        D3DXVECTOR4 vector{};
        effect->GetVector(parameter, &vector);
        float values[64] = {};
        effect->GetFloatArray(parameter, values, 64);
        // Writes longer than the parameter stop at its elements.
        D3DXMATRIX matrices[8] = {};
        // Eight matrices are 128 floats, more than a small parameter holds, so the setter has to
        // clamp the write itself.
        effect->SetMatrixArray(parameter, matrices, 8);
        effect->SetFloatArray(parameter, values, 64);
    }
    for (UINT t = 0; t < desc.Techniques; ++t)
    {
        const D3DXHANDLE technique = effect->GetTechnique(t);
        D3DXTECHNIQUE_DESC techniqueDesc{};
        if (!technique || FAILED(effect->GetTechniqueDesc(technique, &techniqueDesc)))
        {
            std::abort();
        }
        WalkAnnotations(effect, technique, techniqueDesc.Annotations);
        for (UINT p = 0; p < techniqueDesc.Passes; ++p)
        {
            D3DXPASS_DESC passDesc{};
            if (FAILED(effect->GetPassDesc(effect->GetPass(technique, p), &passDesc)))
            {
                std::abort();
            }
            for (const DWORD* function : {passDesc.pVertexShaderFunction, passDesc.pPixelShaderFunction})
            {
                // A pass may set only one of the two shaders, or neither, and the unset one is
                // null.
                if (!function)
                {
                    continue;
                }
                D3DXGetShaderVersion(function);
                // D3DXGetShaderInputSemantics takes no capacity, so the array must have the full
                // MAXD3DDECLLENGTH entries.
                D3DXSEMANTIC semantics[MAXD3DDECLLENGTH] = {};
                UINT count = 0;
                D3DXGetShaderInputSemantics(function, semantics, &count);
            }
        }
        // Each technique is paired with each top-level parameter: 2 techniques and 5 parameters
        // make 10 queries.
        for (UINT i = 0; i < desc.Parameters; ++i)
        {
            effect->IsParameterUsed(effect->GetParameter(nullptr, i), technique);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Passing the length keeps zero bytes inside the text instead of ending it at the first one.
    const std::string source(reinterpret_cast<const char*>(data), size);
    d3dx9::EffectData built;
    std::string errors;
    // No folder to include from: the input alone is the effect.
    if (!d3dx9::BuildEffect(source, "/nonexistent/fuzz-includes", "fuzz.fx", nullptr, nullptr, built, errors))
    {
        // Refusing the input is a normal result, but only with a message to explain it.
        if (errors.empty())
        {
            std::abort();
        }
        return 0;
    }
    // The effect takes over the built data, so built is not used after this. Release gives up the
    // creating reference in place of a delete.
    auto* effect = new d3dx9::Effect(nullptr, std::move(built));
    WalkReflection(effect);
    effect->Release();
    return 0;
}
