// The seven forms of each shader: empty until built and after release, then each column's
// relations, the special variants and the ranges that answer no shader.
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/graphic/shaders/CDXUtils.h"

#include <gtest/gtest.h>

// An unbuilt table answers SHADER_None instead of failing. The same lookup is made before the
// build, after it and after the release, so the two empty answers cannot come from a shader that
// simply has no plain form.
TEST(ShaderVariantTable, EmptyUntilBuiltAndAfterRelease)
{
    ShaderVariantTable table;
    EXPECT_FALSE(table.IsBuilt());
    EXPECT_EQ(table.Lookup(SHADER_Standard, SHADERVARIANT_Plain), SHADER_None);
    ASSERT_TRUE(table.Build());
    EXPECT_EQ(table.Lookup(SHADER_Standard, SHADERVARIANT_Plain), SHADER_Standard);
    table.Release();
    EXPECT_FALSE(table.IsBuilt());
    EXPECT_EQ(table.Lookup(SHADER_Standard, SHADERVARIANT_Plain), SHADER_None);
}

TEST(ShaderVariantTable, FormsPerColumn)
{
    ShaderVariantTable table;
    ASSERT_TRUE(table.Build());
    // One expected cell of the table: looking up the shader in the given column must answer the
    // form.
    struct Case
    {
        EShader shader;
        std::int32_t column;
        EShader form;
    };
    // Rows are grouped by column and mix ordinary shaders, shaders that are already the wanted
    // form, and shaders without one. For example, the Reduced form of
    // SHADER_StandardNBTParallax_Special is SHADER_StandardNBTShadow, so the parallax and special
    // parts are both dropped in a single lookup. SHADER_StandardShadow in the same column answers
    // itself, so applying the column twice changes nothing there.
    const Case cases[] = {
        // Plain: the shader itself; the unnamed rows have no form at all.
        {SHADER_Standard, SHADERVARIANT_Plain, SHADER_Standard},
        {SHADER_SkirtStandard, SHADERVARIANT_Plain, SHADER_SkirtStandard},
        {SHADER_None, SHADERVARIANT_Plain, SHADER_None},
        {SHADER_Unused106, SHADERVARIANT_Plain, SHADER_None},
        // Level of detail, a level-of-detail form being its own.
        {SHADER_StandardNBT, SHADERVARIANT_LoD, SHADER_StandardNBTLoD},
        {SHADER_StandardNBTLoD, SHADERVARIANT_LoD, SHADER_StandardNBTLoD},
        {SHADER_LitSkinningNBT, SHADERVARIANT_LoD, SHADER_LitSkinningNBTLoD},
        {SHADER_NaturalFurSkinning, SHADERVARIANT_LoD, SHADER_NaturalFurSkinningLoD},
        {SHADER_Standard, SHADERVARIANT_LoD, SHADER_None},
        // Reduced: skinned shaders unlit, standard ones shadowed, each family to its own.
        {SHADER_LitSkinning, SHADERVARIANT_Reduced, SHADER_UnlitSkinning},
        {SHADER_LitSkinning_4Tex_4Sets, SHADERVARIANT_Reduced, SHADER_UnlitSkinning_4Tex},
        {SHADER_LitSkinningNBTLoD, SHADERVARIANT_Reduced, SHADER_UnlitSkinningNBT},
        {SHADER_Standard, SHADERVARIANT_Reduced, SHADER_StandardShadow},
        {SHADER_StandardNBTParallax, SHADERVARIANT_Reduced, SHADER_StandardNBTShadow},
        {SHADER_StandardNBTParallax_Special, SHADERVARIANT_Reduced, SHADER_StandardNBTShadow},
        {SHADER_StandardShadow, SHADERVARIANT_Reduced, SHADER_StandardShadow},
        {SHADER_Grass, SHADERVARIANT_Reduced, SHADER_None},
        // Shadow map.
        {SHADER_Standard, SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration},
        {SHADER_Standard_NoTex, SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_NoTex},
        {SHADER_LitSkinning, SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_Skinning},
        {SHADER_StandardNBT_Special, SHADERVARIANT_ShadowMap, SHADER_ShadowMapGenerationNBT_Special},
        {SHADER_GroundTileDecSetDeepSeaNormal, SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_GroundTile},
        {SHADER_ShadowMapGeneration_Grass, SHADERVARIANT_ShadowMap, SHADER_ShadowMapGeneration_Grass},
        {SHADER_Bloom, SHADERVARIANT_ShadowMap, SHADER_None},
        // Picking.
        {SHADER_Standard, SHADERVARIANT_Picking, SHADER_UnskinnedPicking},
        {SHADER_Standard_Special, SHADERVARIANT_Picking, SHADER_UnskinnedPicking_Special},
        {SHADER_LitSkinning_4Tex_1Set, SHADERVARIANT_Picking, SHADER_SkinnedPicking_4Tex},
        {SHADER_LitSkinningNBT_Special, SHADERVARIANT_Picking, SHADER_SkinnedPickingNBT_Special},
        {SHADER_GroundTileSingleSet, SHADERVARIANT_Picking, SHADER_PickGroundTile},
        {SHADER_GroundTileSingleSetDeepSea, SHADERVARIANT_Picking, SHADER_PickGroundTileDeepSea},
        {SHADER_Leaf, SHADERVARIANT_Picking, SHADER_LeafPick},
        {SHADER_Branch, SHADERVARIANT_Picking, SHADER_FrondPick},
        {SHADER_Frond, SHADERVARIANT_Picking, SHADER_FrondPick},
        {SHADER_BranchNBT, SHADERVARIANT_Picking, SHADER_BranchNBTPick},
        {SHADER_UnskinnedPicking, SHADERVARIANT_Picking, SHADER_UnskinnedPicking},
        // Highlight: only the shaders the selection draws.
        {SHADER_FurSkinningLoD, SHADERVARIANT_Highlight, SHADER_Highlight_Skinning},
        {SHADER_StandardNBTParallax_Special, SHADERVARIANT_Highlight, SHADER_Highlight},
        {SHADER_Standard_NoTex, SHADERVARIANT_Highlight, SHADER_Highlight},
        {SHADER_LitSkinning_4Tex_1Set, SHADERVARIANT_Highlight, SHADER_None},
        {SHADER_Fur, SHADERVARIANT_Highlight, SHADER_None},
        // Underwater.
        {SHADER_Standard, SHADERVARIANT_UnderWater, SHADER_StandardUnderWater},
        {SHADER_Standard_Special, SHADERVARIANT_UnderWater, SHADER_StandardUnderWater_Special},
        {SHADER_LitSkinning, SHADERVARIANT_UnderWater, SHADER_LitSkinningUnderWater},
        {SHADER_LitSkinning_Special, SHADERVARIANT_UnderWater, SHADER_LitSkinningUnderWater_Special},
        // Normal-mapped standard geometry keeps its shader; the other normal-mapped ones have none.
        {SHADER_StandardNBT, SHADERVARIANT_UnderWater, SHADER_StandardNBT},
        {SHADER_StandardNBT_Special, SHADERVARIANT_UnderWater, SHADER_None},
        {SHADER_StandardNBTParallax, SHADERVARIANT_UnderWater, SHADER_None},
        {SHADER_LitSkinningNBT, SHADERVARIANT_UnderWater, SHADER_None},
        {SHADER_Grass, SHADERVARIANT_UnderWater, SHADER_None},
        // Outside the table.
        {static_cast<EShader>(145), SHADERVARIANT_Plain, SHADER_None},
        {static_cast<EShader>(-1), SHADERVARIANT_Plain, SHADER_None},
        {SHADER_Standard, 7, SHADER_None},
        {SHADER_Standard, -1, SHADER_None},
    };
    // Each mismatch is reported without stopping the loop. The message stays usable for the rows
    // outside the table, because GetShaderName answers an empty string for such numbers instead of
    // null.
    for (const Case& c : cases)
    {
        EXPECT_EQ(table.Lookup(c.shader, c.column), c.form)
            << CShaderSystem::GetShaderName(c.shader) << " column " << c.column;
    }
    // The named getters must agree with their columns. The shaders used here do not appear with
    // these columns in the cases above, so the three lines also add new cells to the check.
    EXPECT_EQ(table.GetPickingForm(SHADER_Billboard), SHADER_BillboardPick);
    EXPECT_EQ(table.GetHighlightForm(SHADER_LitSkinning), SHADER_Highlight_Skinning);
    EXPECT_EQ(table.GetUnderWaterForm(SHADER_StandardUnderWater), SHADER_StandardUnderWater);

    // Every form the table names is a named shader.
    for (std::int32_t shader = 0; shader < CShaderSystem::kShaderCount; ++shader)
    {
        for (std::int32_t column = 0; column < ShaderVariantTable::kColumnCount; ++column)
        {
            const EShader form = table.Lookup(static_cast<EShader>(shader), column);
            // An unnamed number has an empty string as its name, so its first character is the
            // terminating zero and counts as false. SHADER_None is itself unnamed and has to be
            // allowed separately.
            EXPECT_TRUE(form == SHADER_None || *CShaderSystem::GetShaderName(form)) << shader << "/" << column;
        }
    }
}

// These functions are static and are called without building a table, so their answers cannot
// depend on Build or Release.
TEST(ShaderVariantTable, SpecialVariantsAndClasses)
{
    // Five shaders have a special variant and the others come back unchanged, including one that
    // is already special. The number -4 also comes back as it is, unlike Lookup, which turns a
    // number outside the table into SHADER_None. A caller therefore cannot use the result to tell
    // whether a variant exists.
    const std::pair<EShader, EShader> special[] = {
        {SHADER_LitSkinning, SHADER_LitSkinning_Special},
        {SHADER_Standard, SHADER_Standard_Special},
        {SHADER_LitSkinningNBT, SHADER_LitSkinningNBT_Special},
        {SHADER_StandardNBT, SHADER_StandardNBT_Special},
        {SHADER_StandardNBTParallax, SHADER_StandardNBTParallax_Special},
        {SHADER_Standard_NoTex, SHADER_Standard_NoTex},
        {SHADER_Standard_Special, SHADER_Standard_Special},
        {static_cast<EShader>(-4), static_cast<EShader>(-4)},
    };
    for (const auto& [shader, form] : special)
    {
        // The number is streamed instead of the name because the last row has no name to show.
        EXPECT_EQ(ShaderVariantTable::GetSpecialVariant(shader), form) << shader;
    }
    // Each class is checked with members and with shaders that must stay outside it. SHADER_Shadow
    // is the near miss: it sounds like a shadow-map shader but does not count as one.
    EXPECT_FALSE(ShaderVariantTable::IsFurShader(SHADER_BranchNBTPick));
    EXPECT_TRUE(ShaderVariantTable::IsFurShader(SHADER_Fur));
    EXPECT_TRUE(ShaderVariantTable::IsFurShader(SHADER_NaturalFurSkinningLoD));
    EXPECT_FALSE(ShaderVariantTable::IsFurShader(SHADER_Reflection));
    EXPECT_TRUE(ShaderVariantTable::IsShadowMapShader(SHADER_ShadowMapGeneration));
    EXPECT_TRUE(ShaderVariantTable::IsShadowMapShader(SHADER_ShadowMapGeneration_FilterV));
    EXPECT_FALSE(ShaderVariantTable::IsShadowMapShader(SHADER_Shadow));
    EXPECT_FALSE(ShaderVariantTable::IsShadowMapShader(SHADER_Highlight));
}

// CDXUtils builds and releases the shared table that SHADERVARIANTTABLE returns. The accessor must
// remain usable after the release and answer SHADER_None, so code that asks late gets no shader
// instead of a stale one. The test also leaves the shared table empty for whatever runs next.
TEST(ShaderVariantTable, BuiltAndReleasedThroughTheStartUpHelper)
{
    ASSERT_TRUE(CDXUtils::Initialize());
    EXPECT_EQ(SHADERVARIANTTABLE()->GetShadowMapForm(SHADER_Standard), SHADER_ShadowMapGeneration);
    CDXUtils::Release();
    EXPECT_EQ(SHADERVARIANTTABLE()->GetShadowMapForm(SHADER_Standard), SHADER_None);
}
