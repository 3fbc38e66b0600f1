#pragma once
// For every shader number the seven forms the graphics code switches between: the shader itself,
// its level-of-detail form, its reduced form (unlit skinning, or the shadowed standard shaders),
// its shadow-map form, its picking form, its highlight form and its underwater form. A form that does not exist
// reads as SHADER_None. Built at the end of the graphic system's start-up (CDXUtils::Initialize)
// and released at its shutdown; before it is built every lookup answers SHADER_None.
#include "base/graphic/shaders/ShaderSystem.h"

#include <array>
#include <cstdint>

enum EShaderVariant : std::int32_t
{
    SHADERVARIANT_Plain = 0,
    SHADERVARIANT_LoD = 1,
    SHADERVARIANT_Reduced = 2,
    SHADERVARIANT_ShadowMap = 3,
    SHADERVARIANT_Picking = 4,
    SHADERVARIANT_Highlight = 5,
    SHADERVARIANT_UnderWater = 6,
};

class ShaderVariantTable
{
public:
    static constexpr std::int32_t kColumnCount = 7;

    ShaderVariantTable();
    ~ShaderVariantTable();
    ShaderVariantTable(const ShaderVariantTable&) = delete;
    ShaderVariantTable& operator=(const ShaderVariantTable&) = delete;

    // Fills every row from the relations between the shaders; true.
    bool Build();
    // Empties every row.
    void Release();
    bool IsBuilt() const { return m_built; }

    // The form of the column for the shader; SHADER_None for a form that does not exist, a shader
    // or a column outside the table, or before Build.
    EShader Lookup(EShader shader, std::int32_t column) const;
    EShader GetLoDForm(EShader shader) const { return Lookup(shader, SHADERVARIANT_LoD); }
    EShader GetReducedForm(EShader shader) const { return Lookup(shader, SHADERVARIANT_Reduced); }
    EShader GetShadowMapForm(EShader shader) const { return Lookup(shader, SHADERVARIANT_ShadowMap); }
    EShader GetPickingForm(EShader shader) const { return Lookup(shader, SHADERVARIANT_Picking); }
    EShader GetHighlightForm(EShader shader) const { return Lookup(shader, SHADERVARIANT_Highlight); }
    EShader GetUnderWaterForm(EShader shader) const { return Lookup(shader, SHADERVARIANT_UnderWater); }

    // The form drawn for objects with a dynamic texture ("_Special"): 1 -> 28, 11 -> 27, 15 -> 31,
    // 22 -> 29, 25 -> 30; every other number unchanged.
    static EShader GetSpecialVariant(EShader shader);
    // The fur shaders, 108 to 115.
    static bool IsFurShader(EShader shader);
    // The special shaders whose objects carry a second colour (dehydration, "SecondColor").
    static bool IsSecondColourShader(EShader shader);
    // The shadow-map generation shaders, 119 to 136.
    static bool IsShadowMapShader(EShader shader);

private:
    using Row = std::array<EShader, kColumnCount>;
    std::array<Row, CShaderSystem::kShaderCount> m_rows{};
    bool m_built = false;
};

ShaderVariantTable* SHADERVARIANTTABLE();
