// Building Direct3D shaders from binary shaders on a device of the Direct3D 9 layer (pixel and
// vertex shaders 3.0, eight texture stages).
#include "NSBLayerFixture.h"

#include "engine/renderer/shaders/NiD3DTextureStage.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "engine/renderer/shaders/StageStateSet.h"
#include "engine/shaderlibs/NSBShader.h"
#include "engine/shaderlibs/NiBinaryShader.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The 4.0 versions lie above the layer device's 3.0, so a requirement raised to one of them makes
// an implementation unusable in hardware; 2.0 lies within it.
constexpr std::uint32_t kPS40 = 0xFFFF0400;
constexpr std::uint32_t kPS20 = 0xFFFF0200;
constexpr std::uint32_t kVS40 = 0xFFFE0400;

// Implementations with 1, 2 and 3 passes, so the built shader tells which one it came from.
NSBShaderPtr ThreeImplementations()
{
    NSBShaderPtr shader = new NSBShader;
    shader->SetName("Three");
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        NSBImplementation* implementation = shader->GetImplementation("I" + std::to_string(i), true, i);
        // All three need the same 2.0, so each is usable and a search for the best one ends at
        // index 0.
        implementation->GetRequirements()->m_uiPSVersion = kPS20;
        // Index i gets i + 1 passes, so a built shader with one pass came from index 0 and one
        // with three passes from index 2.
        for (std::uint32_t p = 0; p <= i; ++p)
        {
            implementation->GetPass(p, true);
        }
    }
    return shader;
}

// Two passes of a skinned implementation: a packing definition, shader-wide and pass states,
// constant maps and a texture stage.
NSBShaderPtr SkinnedShader()
{
    NSBShaderPtr shader = new NSBShader;
    shader->SetName("Skinned");
    // The "Tint" constant added below has no data of its own; the built map finds this attribute
    // by name and hands out its 0.5.
    shader->Attributes().GetOrAddAttribute("Tint")->StoreFloat(0.5f);
    NSBPackingDef* packing = shader->GetPackingDef("Skin", true);
    // All five entries go into stream 0. The third one is read back from the built declaration as
    // the blend indices.
    packing->AddPackingEntry(0, 0, 0, 2, 0, 0, 0);
    packing->AddPackingEntry(0, 1, 1, 2, 0, 1, 0);
    packing->AddPackingEntry(0, 2, 2, 4, 0, 2, 0);
    packing->AddPackingEntry(0, 3, 3, 2, 0, 3, 0);
    packing->AddPackingEntry(0, 4, 5, 1, 0, 5, 0);
    NSBImplementation* implementation = shader->GetImplementation("Main", true, 0);
    NSBHardwareRequirements* requirements = implementation->GetRequirements();
    requirements->m_uiPSVersion = kPS20;
    requirements->m_uiVSVersion = 0xFFFE0200;
    requirements->m_uiBonesPerPartition = 20;
    requirements->m_uiBoneMatrixRegisters = 3;
    requirements->m_uiBoneCalcMethod = 1;
    requirements->m_bUsesNiRenderState = true;
    // The implementation holds only the name, which is looked up while the shader is built, so it
    // must match the definition above or the build fails.
    implementation->SetPackingDef("Skin");
    implementation->GetRenderStateGroup()->SetState(0, 3, true); // ZFUNC LESSEQUAL
    NSBConstantMap* vertex = implementation->GetVertexConstantMap();
    vertex->AddEntry("SkinWorldViewProj", 0x20000000, 0, 0, 4, nullptr, 0, 0, nullptr, false);
    vertex->AddEntry("Tint", 0x30000000 | 4, 0, 4, 1, nullptr, 0, 0, nullptr, false);
    for (std::uint32_t p = 0; p < 2; ++p)
    {
        NSBPass* pass = implementation->GetPass(p, true);
        pass->VertexProgram().m_akFile[NSBPass::PROGRAM_DX9] = "skin";
        pass->PixelProgram().m_akFile[NSBPass::PROGRAM_DX9] = p == 0 ? "base.psh" : "glow.psh";
        // The value is the pass number, so blending is off in pass 0 and on in pass 1, and
        // mixed-up passes would show.
        pass->GetRenderStateGroup()->SetState(2, p, false); // ALPHABLENDENABLE in the second pass
        NSBTextureStage* stage = pass->GetStage(0, true);
        stage->GetTextureStageGroup()->SetState(0, 3, false); // COLOROP MODULATE
        stage->GetSamplerStageGroup()->SetState(5, 2, false); // MINFILTER LINEAR
    }
    return shader;
}
} // namespace

using NSBShaderBuildTest = NSBLayerTest;

TEST_F(NSBShaderBuildTest, RequestedImplementationOrTheBestOne)
{
    NSBShaderPtr shader = ThreeImplementations();
    struct Case
    {
        std::uint32_t requested;
        std::uint32_t passes;
        bool refusedMessage;
    };
    // 5 of three is ignored without a message; -1 asks for the best.
    const Case cases[] = {{2, 3, false}, {1, 2, false}, {5, 1, false}, {0xFFFFFFFF, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        // The caller owns the built shader, hence the unique_ptr around the raw pointer.
        std::unique_ptr<NiD3DShader> built(shader->GetD3DShader(m_kServices.get(), c.requested));
        ASSERT_NE(nullptr, built);
        EXPECT_EQ(c.passes, built->CountPasses());
        // The shader stores the number that was asked for, even 5 or 0xFFFFFFFF, and not the index
        // that was used. Only the pass count tells which implementation was built.
        EXPECT_EQ(c.requested, built->GetImplementation());
        EXPECT_STREQ("Three", built->GetName());
        EXPECT_EQ(std::string::npos, shader->GetBuildMessages().find("Requested"));
    }
}

TEST_F(NSBShaderBuildTest, RequestTooHighForTheDeviceBuildsTheBestButKeepsTheNumber)
{
    NSBShaderPtr shader = ThreeImplementations();
    // Only index 1 is put out of reach, so index 0 can still step in with its single pass.
    shader->GetImplementationByIndex(1)->GetRequirements()->m_uiPSVersion = kPS40;
    std::unique_ptr<NiD3DShader> built(shader->GetD3DShader(m_kServices.get(), 1));
    ASSERT_NE(nullptr, built);
    EXPECT_EQ(1u, built->CountPasses());
    EXPECT_EQ(1u, built->GetImplementation());
    // Unlike an index that does not exist, one that exists but does not suit the device leaves a
    // message.
    EXPECT_NE(std::string::npos,
              shader->GetBuildMessages().find("Requested implementation (1) invalid on operating hardware."));

    // With all three raised to 4.0 there is nothing to fall back on, and the build returns null.
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        shader->GetImplementationByIndex(i)->GetRequirements()->m_uiPSVersion = kPS40;
    }
    EXPECT_EQ(nullptr, shader->GetD3DShader(m_kServices.get(), 0xFFFFFFFF));
    EXPECT_NE(std::string::npos, shader->GetBuildMessages().find("Unable to find valid implementation for hardware."));
    // This failure is also reported outside the shader's own build messages, with the shader's
    // name in it.
    EXPECT_TRUE(Reported("Unable to find usable implementation for Three"));
}

TEST_F(NSBShaderBuildTest, SoftwareFallbackMarksTheImplementationAndEveryPass)
{
    // Services whose device flags allow mixed vertex processing make software processing
    // available; those in m_kServices do not.
    RendererServicesStandIn mixed(m_pkDevice, LayerDeviceCaps(), D3DCREATE_MIXED_VERTEXPROCESSING);
    NSBShaderPtr shader = ThreeImplementations();
    NSBImplementation* implementation = shader->GetImplementationByIndex(1);
    // Vertex shader 4.0 exceeds the device's 3.0, so only the fallback flag on the next line can
    // make this implementation usable.
    implementation->GetRequirements()->m_uiVSVersion = kVS40;
    implementation->GetRequirements()->m_bSoftwareVPFallback = true;
    std::unique_ptr<NiD3DShader> built(shader->GetD3DShader(&mixed, 1));
    ASSERT_NE(nullptr, built);
    ASSERT_EQ(2u, built->CountPasses());
    // The mark is written back to the source implementation and its passes as well as to the built
    // ones, so building changes the NSBShader itself.
    EXPECT_TRUE(implementation->GetSoftwareVP());
    EXPECT_TRUE(built->GetPass(0)->m_bSoftwareVP);
    EXPECT_TRUE(built->GetPass(1)->m_bSoftwareVP);
    EXPECT_TRUE(implementation->GetPass(1, false)->GetSoftwareVertexProcessing());

    // Without software processing the request is refused.
    NSBShaderPtr hardware = ThreeImplementations();
    hardware->GetImplementationByIndex(1)->GetRequirements()->m_uiVSVersion = kVS40;
    hardware->GetImplementationByIndex(1)->GetRequirements()->m_bSoftwareVPFallback = true;
    std::unique_ptr<NiD3DShader> fallback(hardware->GetD3DShader(m_kServices.get(), 1));
    ASSERT_NE(nullptr, fallback);
    // One pass shows that index 0 was built in place of the refused index 1, which has two.
    EXPECT_EQ(1u, fallback->CountPasses());
}

TEST_F(NSBShaderBuildTest, SkinnedTwoPassShaderIsFilledFromItsImplementation)
{
    NSBShaderPtr shader = SkinnedShader();
    std::unique_ptr<NiD3DShader> built(shader->GetD3DShader(m_kServices.get(), 0));
    ASSERT_NE(nullptr, built) << shader->GetBuildMessages();
    // SkinnedShader sets no class name, so the build makes a plain NiBinaryShader. The cast is
    // needed to reach the members that NiD3DShader does not have.
    auto* binary = dynamic_cast<NiBinaryShader*>(built.get());
    ASSERT_NE(nullptr, binary);
    EXPECT_EQ(20u, binary->GetBonesPerPartition());
    EXPECT_EQ(3u, binary->GetBoneMatrixRegisters());
    EXPECT_EQ(1u, binary->GetBoneCalcMethod());
    EXPECT_TRUE(binary->m_bUsesEngineRenderState);
    std::uint32_t value = 0;
    bool restore = false;
    ASSERT_NE(nullptr, binary->GetRenderStateSet());
    // The group was filled with place 0 of the compiler's table, and the set is searched by
    // Direct3D's own number, so this also checks the conversion between the two.
    EXPECT_TRUE(binary->GetRenderStateSet()->Find(D3DRS_ZFUNC, value, restore));
    EXPECT_EQ(D3DCMP_LESSEQUAL, value);
    ASSERT_NE(nullptr, binary->m_spVertexConstantMap);
    EXPECT_EQ(2u, binary->m_spVertexConstantMap->SlotCount());
    NiD3DShaderConstantMapEntry* tint = binary->m_spVertexConstantMap->FindConstant("Tint");
    ASSERT_NE(nullptr, tint);
    // Must hold before the next line reads the data as a float.
    ASSERT_EQ(4u, tint->GetDataSize());
    EXPECT_EQ(0.5f, *static_cast<const float*>(tint->GetData()));
    // No pixel constants were added, so there is no pixel map at all rather than an empty one.
    EXPECT_EQ(nullptr, binary->m_spPixelConstantMap);

    ASSERT_EQ(2u, binary->CountPasses());
    for (std::uint32_t p = 0; p < 2; ++p)
    {
        NiD3DPass* pass = binary->GetPass(p);
        EXPECT_STREQ("skin", pass->VertexProgramFile());
        EXPECT_STREQ(p == 0 ? "base.psh" : "glow.psh", pass->PixelProgramFile());
        ASSERT_NE(nullptr, pass->GetRenderStateSet());
        EXPECT_TRUE(pass->GetRenderStateSet()->Find(D3DRS_ALPHABLENDENABLE, value, restore));
        EXPECT_EQ(p, value);
        NiD3DTextureStage* stage = pass->GetStage(0);
        ASSERT_NE(nullptr, stage);
        EXPECT_TRUE(stage->GetStageStates()->FindStageState(D3DTSS_COLOROP, value, restore));
        // The stage group was given 3, and 4 is D3DTOP_MODULATE: operation values are converted on
        // the way. The filter value checked below is 2 on both sides.
        EXPECT_EQ(4u, value);
        EXPECT_TRUE(stage->GetStageStates()->FindSamplerState(5, value, restore));
        EXPECT_EQ(D3DTEXF_LINEAR, value);
    }
    NiD3DShaderDeclaration* declaration = binary->VertexDeclarationObject();
    ASSERT_NE(nullptr, declaration);
    // Matches the five packing entries, all in stream 0.
    EXPECT_EQ(5u, declaration->GetEntriesPerStream());
    EXPECT_EQ(D3DDECLUSAGE_BLENDINDICES, declaration->GetEntry(0, 2)->m_uiUsage);
}

TEST_F(NSBShaderBuildTest, SetUpFailuresGiveNoShader)
{
    struct Case
    {
        const char* what;
        // Applied to a fresh SkinnedShader in each case, so one kind of damage can't hide another.
        std::function<void(NSBShader&)> damage;
        const char* message;
    };
    // Stage index 8 is the ninth stage, one over the limit of eight that the fixture stores. The
    // other two cases fail on the packing definition, one because its name is unknown and one
    // because its stream number can't be converted.
    const Case cases[] = {
        {"nine stages", [](NSBShader& s) { s.GetImplementationByIndex(0)->GetPass(1, false)->GetStage(8, true); },
         "Failed to setup the binary shader."},
        {"missing packing", [](NSBShader& s) { s.GetImplementationByIndex(0)->SetPackingDef("Nowhere"); },
         "Failed to find packing definition for implementation."},
        {"stream 64", [](NSBShader& s) { s.GetPackingDef("Skin", false)->AddPackingEntry(64, 0, 0, 2, 0, 0, 0); },
         "Failed to convert packing definition to NiD3DShaderDeclaration."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NSBShaderPtr shader = SkinnedShader();
        c.damage(*shader);
        // The shader keeps its description and gives the same one on later calls. Making it before
        // the count is taken keeps it from looking like an object left over by the failed build.
        shader->BuildDescription();
        const std::uint32_t before = NiRefObject::GetTotalObjectCount();
        EXPECT_EQ(nullptr, shader->GetD3DShader(m_kServices.get(), 0));
        EXPECT_NE(std::string::npos, shader->GetBuildMessages().find(c.message)) << shader->GetBuildMessages();
        // The half-built shader and everything it held are gone.
        EXPECT_EQ(before, NiRefObject::GetTotalObjectCount());
    }
}

TEST_F(NSBShaderBuildTest, ConstantMapsTakeTheCommonThenTheDX9Entries)
{
    const float data[4] = {1, 2, 3, 4};
    // Entries for DX8 alone still give a map, but one without slots, because none of them applies
    // to this renderer.
    NSBConstantMap dx8Only(NSBConstantMap::PROGRAM_VERTEX);
    dx8Only.AddEntryForPlatforms(NSBConstantMap::PLATFORM_DX8, "Old", 0x10000000, 0, 0, 1, nullptr, 16, 16, data, true);
    NiD3DShaderConstantMapPtr empty = dx8Only.GetD3DSCM_Vertex(m_kServices.get(), nullptr);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->SlotCount());

    NSBConstantMap both(NSBConstantMap::PROGRAM_PIXEL);
    // Added before the common entry on purpose: the built map lists "Common" first, so the order
    // follows the platform group and not the order of adding.
    both.AddEntryForPlatforms(NSBConstantMap::PLATFORM_DX9, "Nine", 0x10000000, 0, 1, 1, nullptr, 16, 16, data, true);
    both.AddEntry("Common", 0x10000000, 0, 0, 1, nullptr, 16, 16, data, true);
    NiD3DShaderConstantMapPtr map = both.GetD3DSCM_Pixel(m_kServices.get(), nullptr);
    ASSERT_NE(nullptr, map);
    ASSERT_EQ(2u, map->SlotCount());
    EXPECT_STREQ("Common", map->ConstantAt(0)->GetKey());
    EXPECT_STREQ("Nine", map->ConstantAt(1)->GetKey());
    // The program type decides which map is made.
    EXPECT_EQ(nullptr, both.GetD3DSCM_Vertex(m_kServices.get(), nullptr));

    // A map with no entries for any platform gives null, unlike the DX8-only map above, which
    // gives an empty one.
    NSBConstantMap none(NSBConstantMap::PROGRAM_PIXEL);
    EXPECT_EQ(nullptr, none.GetD3DSCM_Pixel(m_kServices.get(), nullptr));
    // Missing services give null even though this map has entries.
    EXPECT_EQ(nullptr, both.GetD3DSCM_Pixel(nullptr, nullptr));
}

TEST_F(NSBShaderBuildTest, DescriptionCarriesRangesAttributesAndImplementations)
{
    NSBShaderPtr shader = SkinnedShader();
    // Feeds the implementation's requirements into the shader's ranges before the description is
    // built; the highest pixel version and the bone limit of 20 are read back below.
    shader->IncludeRequirements(*shader->GetImplementationByIndex(0)->Requirements());
    NiShaderDesc* description = shader->BuildDescription();
    // A repeated call hands back the same object, so callers share one description.
    ASSERT_EQ(description, shader->BuildDescription());
    EXPECT_STREQ("Skinned", description->NameText());
    EXPECT_EQ(kPS20, description->HighestPixelShaderVersion());
    EXPECT_EQ(1u, description->ImplementationCount());
    EXPECT_EQ(20u, description->BoneLimit());
    ASSERT_NE(nullptr, description->FindAttributeByName("Tint"));
    ASSERT_NE(nullptr, description->ImplementationRequirements(0));
    EXPECT_STREQ("Main", description->ImplementationRequirements(0)->NameText());
}

namespace
{
// Adds nothing to its base; its type alone lets a dynamic_cast tell whether the object came from
// the hook.
class CustomBinaryShader : public NiBinaryShader
{
};
// The last class name the hook was asked for, kept outside it because the hook is a plain function
// pointer without state of its own.
std::string s_kAskedClass;
// Returning null for a name it does not know lets the build go on with a plain NiBinaryShader. A
// null name is stored as empty, since a std::string can't be made from a null pointer.
NiD3DShader* MakeCustom(const char* className)
{
    s_kAskedClass = className ? className : "";
    return s_kAskedClass == "Custom" ? new CustomBinaryShader : nullptr;
}
} // namespace

TEST_F(NSBShaderBuildTest, ClassCreationHookMakesTheNamedClass)
{
    NSBShaderPtr shader = ThreeImplementations();
    shader->GetImplementationByIndex(0)->SetClassName("Custom");
    shader->GetImplementationByIndex(1)->SetClassName("Unknown");
    // The hook is shared by all shaders, so it is taken out again right after the two builds,
    // before any check, and can't reach later tests.
    NSBShader::SetCreateClassFunction(&MakeCustom);
    std::unique_ptr<NiD3DShader> custom(shader->GetD3DShader(m_kServices.get(), 0));
    std::unique_ptr<NiD3DShader> plain(shader->GetD3DShader(m_kServices.get(), 1));
    NSBShader::SetCreateClassFunction(nullptr);
    EXPECT_NE(nullptr, dynamic_cast<CustomBinaryShader*>(custom.get()));
    // The hook supplies only the object; its single pass shows that the build still filled it from
    // implementation 0.
    EXPECT_EQ(1u, custom->CountPasses());
    EXPECT_EQ("Unknown", s_kAskedClass);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(nullptr, dynamic_cast<CustomBinaryShader*>(plain.get()));
    // The default hook makes nothing, so the binary shader is built.
    EXPECT_EQ(nullptr, NSBShader::DefaultCreateNiBinaryShader("Custom"));
    // With the hook set to null, the same "Custom" implementation now gives a plain binary shader.
    std::unique_ptr<NiD3DShader> fallback(shader->GetD3DShader(m_kServices.get(), 0));
    EXPECT_EQ(nullptr, dynamic_cast<CustomBinaryShader*>(fallback.get()));
}
