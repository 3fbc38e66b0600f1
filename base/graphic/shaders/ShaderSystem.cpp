/*
 * Holds one counted reference to a factory shader for each number that has a name, and finds
 * shaders by number or by name. Initialize asks the shader factory for every named slot and then
 * scans the shader folders for the newest effect file; until it has run, the lookups find nothing.
 * Every change to the table goes through StoreShader, which keeps the reference counts right,
 * while the lookups hand out bare pointers that callers must not release. Slot 0 stays empty
 * throughout, which lets index 0 mean "not found". Nothing here locks.
 */
#include "base/graphic/shaders/ShaderSystem.h"

#include "base/graphic/data/GraphicData.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "engine/main/render/NiShader.h"
#include "engine/main/render/NiShaderFactory.h"

namespace
{
// The position is the EShader number, so "Standard" at position 11 belongs to SHADER_Standard. An
// entry added or removed in the middle shifts every later name to the wrong number. A list that is
// too short still compiles but ends in null pointers, which Initialize would dereference. The
// empty texts at 0 and 106 keep those numbers in place without a shader.
constexpr const char* kShaderNames[CShaderSystem::kShaderCount] = {
    "",
    "LitSkinning",
    "LitSkinning_4Tex_1Set",
    "LitSkinning_4Tex_4Sets",
    "UnlitSkinning",
    "UnlitSkinning_4Tex",
    "SkinnedPicking",
    "SkinnedPicking_4Tex",
    "UnskinnedPicking",
    "UnskinnedPicking_NoTex",
    "UnskinnedPicking_Special",
    "Standard",
    "Standard_NoTex",
    "StandardShadow",
    "StandardShadow_NoTex",
    "LitSkinningNBT",
    "LitSkinningNBTLoD",
    "UnlitSkinningNBT",
    "SkinnedPickingNBT",
    "SkinnedPickingNBT_Special",
    "UnskinnedPickingNBT",
    "UnskinnedPickingNBT_Special",
    "StandardNBT",
    "StandardNBTLoD",
    "StandardNBTShadow",
    "StandardNBTParallax",
    "StandardNBTParallaxLoD",
    "Standard_Special",
    "LitSkinning_Special",
    "StandardNBT_Special",
    "StandardNBTParallax_Special",
    "LitSkinningNBT_Special",
    "Shadow",
    "ShadowPlant",
    "LitSkinningCaustics",
    "Billboard",
    "BillboardUnlit",
    "BillboardPick",
    "Grass",
    "AnimatedGrass",
    "ExtArea",
    "Clouds",
    "Skydome",
    "Skydome2",
    "Panorama",
    "BrightPassFilter",
    "BlurX",
    "BlurXAdd",
    "BlurY",
    "BlurYAdd",
    "Bloom",
    "VolumeLight_Calculate",
    "VolumeLight_Scene",
    "DepthOfField",
    "Simple",
    "ComputeDepthDiscontinuities",
    "GodRays_Mask",
    "GodRays_Streaks",
    "ScreenSpaceAmbientOcclusion",
    "ScreenSpaceAmbientOcclusionApply",
    "FXAA",
    "GroundTileSingleSet",
    "GroundTileDoubleSet",
    "GroundTileTrippleSet",
    "GroundTileQuadSet",
    "GroundTileQuintSet",
    "GroundTileSextSet",
    "GroundTileSeptSet",
    "GroundTileOctSet",
    "GroundTileNonSet",
    "GroundTileDecSet",
    "GroundTileSingleSetDeepSea",
    "GroundTileDoubleSetDeepSea",
    "GroundTileTrippleSetDeepSea",
    "GroundTileQuadSetDeepSea",
    "GroundTileQuintSetDeepSea",
    "GroundTileSextSetDeepSea",
    "GroundTileSeptSetDeepSea",
    "GroundTileOctSetDeepSea",
    "GroundTileNonSetDeepSea",
    "GroundTileDecSetDeepSea",
    "GroundTileSingleSetDeepSeaNormal",
    "GroundTileDoubleSetDeepSeaNormal",
    "GroundTileTrippleSetDeepSeaNormal",
    "GroundTileQuadSetDeepSeaNormal",
    "GroundTileQuintSetDeepSeaNormal",
    "GroundTileSextSetDeepSeaNormal",
    "GroundTileSeptSetDeepSeaNormal",
    "GroundTileOctSetDeepSeaNormal",
    "GroundTileNonSetDeepSeaNormal",
    "GroundTileDecSetDeepSeaNormal",
    "EW_SHADER_PRIMARY_BILLOWS",
    "EW_SHADER_PRIMARY",
    "EW_SHADER_PRIMARY_NO_BUMP",
    "EW_SHADER_FALL_BACK",
    "EW_SHADER_PRIMARY_BILLOWS_ADVANCED",
    "EW_SHADER_PRIMARY_ADVANCED",
    "PickGroundTile",
    "PickGroundTileDeepSea",
    "Branch",
    "Frond",
    "Leaf",
    "BranchPick",
    "FrondPick",
    "LeafPick",
    "BranchNBT",
    "",
    "BranchNBTPick",
    "Fur",
    "FurLoD",
    "FurSkinning",
    "FurSkinningLoD",
    "NaturalFur",
    "NaturalFurLoD",
    "NaturalFurSkinning",
    "NaturalFurSkinningLoD",
    "Reflection",
    "WaterReflection",
    "WaterDepth",
    "ShadowMapGeneration",
    "ShadowMapGeneration_Skinning",
    "ShadowMapGenerationNBT",
    "ShadowMapGenerationNBT_Special",
    "ShadowMapGeneration_NoTex",
    "ShadowMapGeneration_SkinningNBT",
    "ShadowMapGeneration_SkinningNBTSpecial",
    "ShadowMapGeneration_ExtAreaGround",
    "ShadowMapGeneration_GroundTile",
    "ShadowMapGeneration_Grass",
    "ShadowMapGeneration_AnimatedGrass",
    "ShadowMapGeneration_Panorama",
    "ShadowMapGeneration_Clouds",
    "ShadowMapGeneration_BillboardUnlit",
    "ShadowMapGeneration_Special",
    "ShadowMapGeneration_SkinningSpecial",
    "ShadowMapGeneration_FilterH",
    "ShadowMapGeneration_FilterV",
    "Highlight",
    "Highlight_Skinning",
    "Highlight_PostFX",
    "StandardUnderWater",
    "StandardUnderWater_Special",
    "LitSkinningUnderWater",
    "LitSkinningUnderWater_Special",
    "SkirtStandard",
};

// Only the shader's name is lowered here; the caller must pass lowerName in lower case already, or
// nothing with a capital in it will match. A shader without a name matches nothing.
bool SameLowerName(const std::wstring& lowerName, const char* shaderName)
{
    if (!shaderName)
    {
        return false;
    }
    return StringToWString(LowerCase(std::string(shaderName))) == lowerName;
}
} // namespace

CShaderSystem* SHADERSYSTEM()
{
    return AccessSingleton<CShaderSystem>();
}

CShaderSystem::CShaderSystem() = default;

CShaderSystem::~CShaderSystem()
{
    // Gives back the references while the table still exists. Shaders that other owners also hold
    // live on.
    for (std::int32_t slot = 0; slot < kShaderCount; ++slot)
    {
        StoreShader(slot, nullptr);
    }
    ReleaseSingleton(this);
}

const char* CShaderSystem::GetShaderName(EShader shader)
{
    // The range test keeps a bad number from reading outside the table. Callers get a text and not
    // null, which is why Initialize can look at the first character without a test.
    if (shader < 0 || shader >= kShaderCount)
    {
        return "";
    }
    return kShaderNames[shader];
}

// Puts a shader, or null, into a slot and moves the slot's one reference along with it. The slot
// number is not checked here, so callers must stay within 0 to kShaderCount - 1.
void CShaderSystem::StoreShader(std::int32_t slot, NiShader* shader)
{
    NiShader*& held = m_shaders[static_cast<std::size_t>(slot)];
    // Storing the same shader again leaves its count alone, so repeated calls do not pile up
    // references.
    if (held == shader)
    {
        return;
    }
    // The new one gains its reference first: releasing the old one could delete an object that
    // only this slot kept alive.
    if (shader)
    {
        shader->IncRefCount();
    }
    NiShader* old = held;
    // The slot already shows the new shader when the old one is released, so code run by a
    // deletion never meets the dying pointer here.
    held = shader;
    if (old)
    {
        old->DecRefCount();
    }
}

bool CShaderSystem::Initialize(const std::vector<std::wstring>& shaderFolders)
{
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    // Tested before any slot is touched, so a failed call keeps the shaders of an earlier one.
    if (!factory)
    {
        LogError(LOGSOURCE(), false, L"NiD3DShaderFactory could not be retrieved!");
        return false;
    }
    for (std::int32_t slot = 0; slot < kShaderCount; ++slot)
    {
        const char* name = GetShaderName(static_cast<EShader>(slot));
        // A null from the factory empties the slot, so a second Initialize leaves no shader of the
        // first behind. It does not make the call fail either: the gap shows up later, when
        // GetShader is asked for that number.
        StoreShader(slot, *name ? factory->RetrieveShader(name, 0, false) : nullptr);
    }
    RaiseEffectStamp(shaderFolders);
    return true;
}

// Looks through each folder for both effect-file extensions and keeps the highest stamp. Earlier
// calls count too, since the member is not reset first.
void CShaderSystem::RaiseEffectStamp(const std::vector<std::wstring>& shaderFolders)
{
    std::vector<std::wstring> files;
    for (const std::wstring& folder : shaderFolders)
    {
        if (folder.empty())
        {
            continue;
        }
        FindFilesByExtension(folder, L".fx", true, files, true);
        FindFilesByExtension(folder, L".fxo", true, files, true);
    }
    for (const std::wstring& path : files)
    {
        if (path.empty())
        {
            continue;
        }
        const std::int64_t stamp = GraphicData::GetFileTimestamp(path);
        // A stamp of -1 is passed over. Stamps of 100, 300 and 200 in turn leave 300.
        if (stamp != -1 && stamp > newestEffectStamp)
        {
            newestEffectStamp = stamp;
        }
    }
}

void CShaderSystem::ReleaseShaders()
{
    // Starts at 1 because slot 0 has no name and so is never filled. The names and
    // newestEffectStamp stay, and Initialize can fill the table again.
    for (std::int32_t slot = 1; slot < kShaderCount; ++slot)
    {
        StoreShader(slot, nullptr);
    }
}

// Compares with the name each held shader reports, not with kShaderNames, so empty slots are
// passed over and after ReleaseShaders every name gives 0. The scan converts one name per filled
// slot until it finds a match, which makes it much dearer than a lookup by number.
std::int32_t CShaderSystem::GetShaderIndex(const std::wstring& name) const
{
    const std::wstring lowerName = LowerCase(name);
    for (std::int32_t slot = 0; slot < kShaderCount; ++slot)
    {
        const NiShader* shader = m_shaders[static_cast<std::size_t>(slot)];
        if (shader && SameLowerName(lowerName, shader->GetName()))
        {
            return slot;
        }
    }
    return 0;
}

NiShader* CShaderSystem::FindShader(const std::wstring& name) const
{
    // Slot 0 never holds a shader, so index 0 reads as "none" here too.
    return m_shaders[static_cast<std::size_t>(GetShaderIndex(name))];
}

NiShader* CShaderSystem::PeekShader(EShader shader) const
{
    // Comes before the cast to an unsigned index, which would turn -1 into a huge number.
    if (shader < 0 || shader >= kShaderCount)
    {
        return nullptr;
    }
    return m_shaders[static_cast<std::size_t>(shader)];
}

NiShader* CShaderSystem::GetShader(EShader shader) const
{
    NiShader* found = PeekShader(shader);
    // Number 0 stands for "no shader": asking for it is no miss.
    if (!found && shader != SHADER_None)
    {
        LogConsoleFormat(LOGSOURCE(), L"Shader # not found", GetShaderName(shader));
    }
    return found;
}
