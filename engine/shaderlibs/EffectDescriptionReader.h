#pragma once
// Reads an effect's parameters and techniques, with their annotations, into descriptions. One
// reader serves one file: texture parameters that name no source take the file's shader-map
// slots in parameter order, counted from 0 for each file.
#include "engine/shaderlibs/EffectDescriptions.h"
#include "platform/d3dx9/D3DX9Effect.h"

class EffectDescriptionReader
{
public:
    explicit EffectDescriptionReader(ID3DXBaseEffect* effect) : m_pkEffect(effect) {}

    // False when the parameter is not one the engine feeds (strings, samplers, structures,
    // "StandardsGlobal").
    bool DescribeParameter(D3DXHANDLE parameter, EffectParameterDescription& description);
    bool DescribeTechnique(D3DXHANDLE technique, EffectTechniqueDescription& description);

private:
    void ReadCommonAnnotation(const char* name, D3DXHANDLE annotation, EffectParameterDescription& description);
    void ReadVectorAnnotations(D3DXHANDLE parameter, std::uint32_t count, EffectParameterDescription& description);
    void ReadScalarAnnotations(D3DXHANDLE parameter, std::uint32_t count, EffectParameterDescription& description);
    void ReadTextureAnnotations(D3DXHANDLE parameter, std::uint32_t count, EffectParameterDescription& description);
    std::string StringOf(D3DXHANDLE annotation) const;
    bool BoolOf(D3DXHANDLE annotation) const;
    std::int32_t IntOf(D3DXHANDLE annotation) const;
    float FloatOf(D3DXHANDLE annotation) const;

    ID3DXBaseEffect* m_pkEffect;
    std::int32_t m_iTextureSlot = 0;
};
