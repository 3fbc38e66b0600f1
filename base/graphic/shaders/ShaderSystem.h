#pragma once
// The framework's table of the game's shaders. Graphics code addresses every shader it applies by
// a fixed number (EShader); the table maps each number to the effect name the engine's shader
// factory knows and holds the shader the factory delivered for it. It also keeps the newest stamp
// of the effect files in the shader folders, against which the graphic system tells whether files
// generated from them are out of date.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class NiShader;

// Callers throughout the graphics code pass these numbers as constants; they never change.
enum EShader : std::int32_t
{
    SHADER_None = 0,
    SHADER_LitSkinning = 1,
    SHADER_LitSkinning_4Tex_1Set = 2,
    SHADER_LitSkinning_4Tex_4Sets = 3,
    SHADER_UnlitSkinning = 4,
    SHADER_UnlitSkinning_4Tex = 5,
    SHADER_SkinnedPicking = 6,
    SHADER_SkinnedPicking_4Tex = 7,
    SHADER_UnskinnedPicking = 8,
    SHADER_UnskinnedPicking_NoTex = 9,
    SHADER_UnskinnedPicking_Special = 10,
    SHADER_Standard = 11,
    SHADER_Standard_NoTex = 12,
    SHADER_StandardShadow = 13,
    SHADER_StandardShadow_NoTex = 14,
    SHADER_LitSkinningNBT = 15,
    SHADER_LitSkinningNBTLoD = 16,
    SHADER_UnlitSkinningNBT = 17,
    SHADER_SkinnedPickingNBT = 18,
    SHADER_SkinnedPickingNBT_Special = 19,
    SHADER_UnskinnedPickingNBT = 20,
    SHADER_UnskinnedPickingNBT_Special = 21,
    SHADER_StandardNBT = 22,
    SHADER_StandardNBTLoD = 23,
    SHADER_StandardNBTShadow = 24,
    SHADER_StandardNBTParallax = 25,
    SHADER_StandardNBTParallaxLoD = 26,
    SHADER_Standard_Special = 27,
    SHADER_LitSkinning_Special = 28,
    SHADER_StandardNBT_Special = 29,
    SHADER_StandardNBTParallax_Special = 30,
    SHADER_LitSkinningNBT_Special = 31,
    SHADER_Shadow = 32,
    SHADER_ShadowPlant = 33,
    SHADER_LitSkinningCaustics = 34,
    SHADER_Billboard = 35,
    SHADER_BillboardUnlit = 36,
    SHADER_BillboardPick = 37,
    SHADER_Grass = 38,
    SHADER_AnimatedGrass = 39,
    SHADER_ExtArea = 40,
    SHADER_Clouds = 41,
    SHADER_Skydome = 42,
    SHADER_Skydome2 = 43,
    SHADER_Panorama = 44,
    SHADER_BrightPassFilter = 45,
    SHADER_BlurX = 46,
    SHADER_BlurXAdd = 47,
    SHADER_BlurY = 48,
    SHADER_BlurYAdd = 49,
    SHADER_Bloom = 50,
    SHADER_VolumeLight_Calculate = 51,
    SHADER_VolumeLight_Scene = 52,
    SHADER_DepthOfField = 53,
    SHADER_Simple = 54,
    SHADER_ComputeDepthDiscontinuities = 55,
    SHADER_GodRays_Mask = 56,
    SHADER_GodRays_Streaks = 57,
    SHADER_ScreenSpaceAmbientOcclusion = 58,
    SHADER_ScreenSpaceAmbientOcclusionApply = 59,
    SHADER_FXAA = 60,
    SHADER_GroundTileSingleSet = 61,
    SHADER_GroundTileDoubleSet = 62,
    SHADER_GroundTileTrippleSet = 63,
    SHADER_GroundTileQuadSet = 64,
    SHADER_GroundTileQuintSet = 65,
    SHADER_GroundTileSextSet = 66,
    SHADER_GroundTileSeptSet = 67,
    SHADER_GroundTileOctSet = 68,
    SHADER_GroundTileNonSet = 69,
    SHADER_GroundTileDecSet = 70,
    SHADER_GroundTileSingleSetDeepSea = 71,
    SHADER_GroundTileDoubleSetDeepSea = 72,
    SHADER_GroundTileTrippleSetDeepSea = 73,
    SHADER_GroundTileQuadSetDeepSea = 74,
    SHADER_GroundTileQuintSetDeepSea = 75,
    SHADER_GroundTileSextSetDeepSea = 76,
    SHADER_GroundTileSeptSetDeepSea = 77,
    SHADER_GroundTileOctSetDeepSea = 78,
    SHADER_GroundTileNonSetDeepSea = 79,
    SHADER_GroundTileDecSetDeepSea = 80,
    SHADER_GroundTileSingleSetDeepSeaNormal = 81,
    SHADER_GroundTileDoubleSetDeepSeaNormal = 82,
    SHADER_GroundTileTrippleSetDeepSeaNormal = 83,
    SHADER_GroundTileQuadSetDeepSeaNormal = 84,
    SHADER_GroundTileQuintSetDeepSeaNormal = 85,
    SHADER_GroundTileSextSetDeepSeaNormal = 86,
    SHADER_GroundTileSeptSetDeepSeaNormal = 87,
    SHADER_GroundTileOctSetDeepSeaNormal = 88,
    SHADER_GroundTileNonSetDeepSeaNormal = 89,
    SHADER_GroundTileDecSetDeepSeaNormal = 90,
    SHADER_EW_SHADER_PRIMARY_BILLOWS = 91,
    SHADER_EW_SHADER_PRIMARY = 92,
    SHADER_EW_SHADER_PRIMARY_NO_BUMP = 93,
    SHADER_EW_SHADER_FALL_BACK = 94,
    SHADER_EW_SHADER_PRIMARY_BILLOWS_ADVANCED = 95,
    SHADER_EW_SHADER_PRIMARY_ADVANCED = 96,
    SHADER_PickGroundTile = 97,
    SHADER_PickGroundTileDeepSea = 98,
    SHADER_Branch = 99,
    SHADER_Frond = 100,
    SHADER_Leaf = 101,
    SHADER_BranchPick = 102,
    SHADER_FrondPick = 103,
    SHADER_LeafPick = 104,
    SHADER_BranchNBT = 105,
    SHADER_Unused106 = 106,
    SHADER_BranchNBTPick = 107,
    SHADER_Fur = 108,
    SHADER_FurLoD = 109,
    SHADER_FurSkinning = 110,
    SHADER_FurSkinningLoD = 111,
    SHADER_NaturalFur = 112,
    SHADER_NaturalFurLoD = 113,
    SHADER_NaturalFurSkinning = 114,
    SHADER_NaturalFurSkinningLoD = 115,
    SHADER_Reflection = 116,
    SHADER_WaterReflection = 117,
    SHADER_WaterDepth = 118,
    SHADER_ShadowMapGeneration = 119,
    SHADER_ShadowMapGeneration_Skinning = 120,
    SHADER_ShadowMapGenerationNBT = 121,
    SHADER_ShadowMapGenerationNBT_Special = 122,
    SHADER_ShadowMapGeneration_NoTex = 123,
    SHADER_ShadowMapGeneration_SkinningNBT = 124,
    SHADER_ShadowMapGeneration_SkinningNBTSpecial = 125,
    SHADER_ShadowMapGeneration_ExtAreaGround = 126,
    SHADER_ShadowMapGeneration_GroundTile = 127,
    SHADER_ShadowMapGeneration_Grass = 128,
    SHADER_ShadowMapGeneration_AnimatedGrass = 129,
    SHADER_ShadowMapGeneration_Panorama = 130,
    SHADER_ShadowMapGeneration_Clouds = 131,
    SHADER_ShadowMapGeneration_BillboardUnlit = 132,
    SHADER_ShadowMapGeneration_Special = 133,
    SHADER_ShadowMapGeneration_SkinningSpecial = 134,
    SHADER_ShadowMapGeneration_FilterH = 135,
    SHADER_ShadowMapGeneration_FilterV = 136,
    SHADER_Highlight = 137,
    SHADER_Highlight_Skinning = 138,
    SHADER_Highlight_PostFX = 139,
    SHADER_StandardUnderWater = 140,
    SHADER_StandardUnderWater_Special = 141,
    SHADER_LitSkinningUnderWater = 142,
    SHADER_LitSkinningUnderWater_Special = 143,
    SHADER_SkirtStandard = 144,
};

class CShaderSystem
{
public:
    static constexpr std::int32_t kShaderCount = 145;

    CShaderSystem();
    ~CShaderSystem();
    CShaderSystem(const CShaderSystem&) = delete;
    CShaderSystem& operator=(const CShaderSystem&) = delete;

    // The effect name of a number; "" for 0, 106 and every number outside 1 to 144.
    static const char* GetShaderName(EShader shader);

    // Fills every slot from the shader factory and raises newestEffectStamp from the ".fx" and
    // ".fxo" files below the folders (empty entries and missing folders add nothing). False,
    // the table unchanged, without a shader factory.
    bool Initialize(const std::vector<std::wstring>& shaderFolders);
    // Releases and empties slots 1 to 144.
    void ReleaseShaders();

    // The first slot whose shader's own name equals the name, letter case aside; 0 for none.
    std::int32_t GetShaderIndex(const std::wstring& name) const;
    // The shader of that slot or null; the caller gets no reference.
    NiShader* FindShader(const std::wstring& name) const;
    // The slot's shader, or null with "Shader # not found" logged (not for 0, which names no
    // shader); no reference for the caller.
    NiShader* GetShader(EShader shader) const;
    // The slot as it is, without a log line (null outside the table).
    NiShader* PeekShader(EShader shader) const;

    // The newest effect-file stamp seen (see GraphicData::GetFileTimestamp); -1 until one was seen. Never
    // lowered.
    std::int64_t newestEffectStamp = -1;

private:
    void StoreShader(std::int32_t slot, NiShader* shader);
    void RaiseEffectStamp(const std::vector<std::wstring>& shaderFolders);

    std::array<NiShader*, kShaderCount> m_shaders{}; // each holds one reference
};

CShaderSystem* SHADERSYSTEM();
