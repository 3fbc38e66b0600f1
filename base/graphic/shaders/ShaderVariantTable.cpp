/*
 * Maps each shader number to its alternative forms, one row per shader and one column per kind of
 * form, so that drawing code can switch form by lookup. A static list of relations is the only
 * source of the non-trivial entries: Build empties the rows, writes the self-mappings and then
 * applies the list, after which Lookup only reads. The static helpers at the end need no built
 * table; they classify or translate shader numbers through switches and enum ranges, and Build
 * itself uses one of them.
 */
#include "base/graphic/shaders/ShaderVariantTable.h"

#include "base/utils/Singleton.h"

#include <initializer_list>

namespace
{
// One relation: every shader of the list has `target` as its form in `column`.
struct Relation
{
    // An EShaderVariant value; Build uses it as an array index without a check, so it must stay
    // below kColumnCount.
    std::int32_t column;
    EShader target;
    // Plain shader numbers, also used as unchecked row indices, so each must lie in 0 to
    // kShaderCount - 1. Within one column no number appears in two lists; if one did, the later
    // relation would silently win.
    std::initializer_list<std::int32_t> shaders;
};

// Forms are themselves forms: a level-of-detail, unlit or shadowed, shadow-map, picking or
// underwater shader maps to itself in its own column, so selecting a column twice changes nothing.
const Relation kRelations[] = {
    {SHADERVARIANT_LoD, SHADER_LitSkinningNBTLoD, {15, 16}},
    {SHADERVARIANT_LoD, SHADER_StandardNBTLoD, {22, 23}},
    {SHADERVARIANT_LoD, SHADER_StandardNBTParallaxLoD, {25, 26}},
    {SHADERVARIANT_LoD, SHADER_FurLoD, {108, 109}},
    {SHADERVARIANT_LoD, SHADER_FurSkinningLoD, {110, 111}},
    {SHADERVARIANT_LoD, SHADER_NaturalFurLoD, {112, 113}},
    {SHADERVARIANT_LoD, SHADER_NaturalFurSkinningLoD, {114, 115}},

    // The unlit or shadowed form: unlit skinning for the skinned shaders, the shadowed standard
    // shaders for the unskinned ones.
    {SHADERVARIANT_Reduced, SHADER_UnlitSkinning, {1, 2, 4, 28, 34}},
    {SHADERVARIANT_Reduced, SHADER_UnlitSkinning_4Tex, {3, 5}},
    {SHADERVARIANT_Reduced, SHADER_UnlitSkinningNBT, {15, 16, 17, 31}},
    {SHADERVARIANT_Reduced, SHADER_StandardShadow, {11, 13, 27}},
    {SHADERVARIANT_Reduced, SHADER_StandardShadow_NoTex, {12, 14}},
    {SHADERVARIANT_Reduced, SHADER_StandardNBTShadow, {22, 23, 24, 25, 26, 29, 30}},

    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration, {11, 13, 99, 100, 101, 105, 108, 109, 112, 113, 140, 144}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_Skinning, {1, 2, 3, 4, 5, 34, 110, 111, 114, 115, 142}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_NoTex, {12, 14}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_SkinningNBT, {15, 16, 17}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_SkinningNBTSpecial, {31}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_Special, {27, 141}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_SkinningSpecial, {28, 143}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGenerationNBT, {22, 23, 24, 25, 26}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGenerationNBT_Special, {29, 30}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_BillboardUnlit, {35, 36}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_Grass, {38}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_AnimatedGrass, {39}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_ExtAreaGround, {40}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_Clouds, {41}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_Panorama, {44}},
    {SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_GroundTile, {61, 62, 63, 64, 65, 66, 67, 68, 69, 70,
                                                                      71, 72, 73, 74, 75, 76, 77, 78, 79, 80,
                                                                      81, 82, 83, 84, 85, 86, 87, 88, 89, 90}},

    {SHADERVARIANT_Picking, SHADER_SkinnedPicking, {1, 4, 6, 28, 34, 110, 111, 114, 115, 142, 143}},
    {SHADERVARIANT_Picking, SHADER_SkinnedPicking_4Tex, {2, 3, 5, 7}},
    {SHADERVARIANT_Picking, SHADER_SkinnedPickingNBT, {15, 16, 17, 18}},
    {SHADERVARIANT_Picking, SHADER_SkinnedPickingNBT_Special, {19, 31}},
    {SHADERVARIANT_Picking, SHADER_UnskinnedPicking, {8, 11, 13, 108, 109, 112, 113, 140, 144}},
    {SHADERVARIANT_Picking, SHADER_UnskinnedPicking_NoTex, {9, 12, 14}},
    {SHADERVARIANT_Picking, SHADER_UnskinnedPicking_Special, {10, 27, 141}},
    {SHADERVARIANT_Picking, SHADER_UnskinnedPickingNBT, {20, 22, 23, 24, 25, 26}},
    {SHADERVARIANT_Picking, SHADER_UnskinnedPickingNBT_Special, {21, 29, 30}},
    {SHADERVARIANT_Picking, SHADER_BillboardPick, {35, 36, 37}},
    // Branches are picked with the frond shader.
    {SHADERVARIANT_Picking, SHADER_BranchPick, {102}},
    {SHADERVARIANT_Picking, SHADER_FrondPick, {99, 100, 103}},
    {SHADERVARIANT_Picking, SHADER_LeafPick, {101, 104}},
    {SHADERVARIANT_Picking, SHADER_BranchNBTPick, {105, 107}},
    {SHADERVARIANT_Picking, SHADER_PickGroundTile, {61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 97}},
    {SHADERVARIANT_Picking, SHADER_PickGroundTileDeepSea, {71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81,
                                                           82, 83, 84, 85, 86, 87, 88, 89, 90, 98}},

    // The selection highlight exists for these shaders only.
    {SHADERVARIANT_Highlight, SHADER_Highlight_Skinning, {1, 15, 31, 110, 111, 114, 115}},
    {SHADERVARIANT_Highlight, SHADER_Highlight, {11, 12, 22, 25, 27, 29, 30}},

    // Only these have an underwater form; normal-mapped standard geometry keeps its own shader.
    {SHADERVARIANT_UnderWater, SHADER_StandardUnderWater, {11, 140}},
    {SHADERVARIANT_UnderWater, SHADER_StandardUnderWater_Special, {27, 141}},
    {SHADERVARIANT_UnderWater, SHADER_LitSkinningUnderWater, {1, 142}},
    {SHADERVARIANT_UnderWater, SHADER_LitSkinningUnderWater_Special, {28, 143}},
    {SHADERVARIANT_UnderWater, SHADER_StandardNBT, {22}},
};
} // namespace

ShaderVariantTable* SHADERVARIANTTABLE()
{
    return AccessSingleton<ShaderVariantTable>();
}

ShaderVariantTable::ShaderVariantTable() = default;

ShaderVariantTable::~ShaderVariantTable()
{
    ReleaseSingleton(this);
}

// Can be called again on a built table, since it starts from empty rows. Any cell that neither the
// self-mappings nor a relation writes stays SHADER_None: shader 11 is in no level-of-detail list,
// so GetLoDForm(11) answers SHADER_None and the caller has to handle that.
bool ShaderVariantTable::Build()
{
    Release();
    // GetShaderName's result is dereferenced at once, so it must give a string, possibly empty,
    // for every number in this range.
    for (std::int32_t shader = 0; shader < CShaderSystem::kShaderCount; ++shader)
    {
        // A number without a name is no shader and has no forms, not even itself.
        if (*CShaderSystem::GetShaderName(static_cast<EShader>(shader)))
        {
            m_rows[static_cast<std::size_t>(shader)][SHADERVARIANT_Plain] = static_cast<EShader>(shader);
        }
        // The generation shaders are in none of the shadow-map lists, so without this step asking
        // for the shadow-map form of one of them would answer SHADER_None instead of the shader
        // itself.
        if (IsShadowMapShader(static_cast<EShader>(shader)))
        {
            m_rows[static_cast<std::size_t>(shader)][SHADERVARIANT_ShadowMap] = static_cast<EShader>(shader);
        }
    }
    for (const Relation& relation : kRelations)
    {
        for (std::int32_t shader : relation.shaders)
        {
            // For example, the relation {SHADERVARIANT_LoD, SHADER_StandardNBTLoD, {22, 23}}
            // writes the same target into column 1 of rows 22 and 23.
            m_rows[static_cast<std::size_t>(shader)][static_cast<std::size_t>(relation.column)] = relation.target;
        }
    }
    m_built = true;
    return true;
}

// Fills with SHADER_None explicitly, which lets Lookup do without a test of m_built: a released
// table simply answers that no form exists.
void ShaderVariantTable::Release()
{
    for (Row& row : m_rows)
    {
        row.fill(SHADER_None);
    }
    m_built = false;
}

EShader ShaderVariantTable::Lookup(EShader shader, std::int32_t column) const
{
    // The test comes before the casts because a negative number turned into std::size_t would
    // become a huge index, and the array access does not check its bounds.
    if (shader < 0 || shader >= CShaderSystem::kShaderCount || column < 0 || column >= kColumnCount)
    {
        return SHADER_None;
    }
    return m_rows[static_cast<std::size_t>(shader)][static_cast<std::size_t>(column)];
}

// Apply this before choosing a column, not after. 11 becomes 27, whose shadow-map form is
// SHADER_ShadowMapGeneration_Special; taking the shadow-map form of 11 first gives
// SHADER_ShadowMapGeneration, which falls to the default and stays as it is. Numbers that are
// already special also pass through, so a second call changes nothing.
EShader ShaderVariantTable::GetSpecialVariant(EShader shader)
{
    switch (shader)
    {
    case SHADER_LitSkinning:
        return SHADER_LitSkinning_Special;
    case SHADER_Standard:
        return SHADER_Standard_Special;
    case SHADER_LitSkinningNBT:
        return SHADER_LitSkinningNBT_Special;
    case SHADER_StandardNBT:
        return SHADER_StandardNBT_Special;
    case SHADER_StandardNBTParallax:
        return SHADER_StandardNBTParallax_Special;
    default:
        return shader;
    }
}

// Relies on the fur shaders being consecutive in EShader: a new value placed between the two
// bounds counts as fur.
bool ShaderVariantTable::IsFurShader(EShader shader)
{
    return shader >= SHADER_Fur && shader <= SHADER_NaturalFurSkinningLoD;
}

// Covers the five results of GetSpecialVariant, their four shadow-map forms and three special
// picking forms. Shader 28 shares SHADER_SkinnedPicking with the plain shader 1, so its picking
// form answers false here although 28 itself answers true.
bool ShaderVariantTable::IsSecondColourShader(EShader shader)
{
    switch (shader)
    {
    case SHADER_UnskinnedPicking_Special:
    case SHADER_SkinnedPickingNBT_Special:
    case SHADER_UnskinnedPickingNBT_Special:
    case SHADER_Standard_Special:
    case SHADER_LitSkinning_Special:
    case SHADER_StandardNBT_Special:
    case SHADER_StandardNBTParallax_Special:
    case SHADER_LitSkinningNBT_Special:
    case SHADER_ShadowMapGenerationNBT_Special:
    case SHADER_ShadowMapGeneration_SkinningNBTSpecial:
    case SHADER_ShadowMapGeneration_Special:
    case SHADER_ShadowMapGeneration_SkinningSpecial:
        return true;
    default:
        return false;
    }
}

// A range test on the enum order, both ends included. Build depends on it for the self-mappings,
// so a generation shader added outside the range would lose its own entry in the shadow-map
// column.
bool ShaderVariantTable::IsShadowMapShader(EShader shader)
{
    return shader >= SHADER_ShadowMapGeneration && shader <= SHADER_ShadowMapGeneration_FilterV;
}
