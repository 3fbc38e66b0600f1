// Reading an effect file: which engine value each parameter receives, what the annotations make
// of it, which parameters are kept, and how techniques are grouped and described.
#include "EffectTestFixture.h"

#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiShaderAttributeDesc.h"
#include "engine/shaderlibs/EffectSemantics.h"
#include "engine/shaderlibs/NiD3DXEffectParameter.h"
#include "engine/shaderlibs/ShaderFileSearch.h"
#include "platform/win32/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace
{
// Its own suite name: the d3dx9 layer's tests have an EffectTest suite of their own.
class EffectFileTest : public EffectTest
{
};

// Every value parameter is read by the vertex shader, so a device keeps them all but "Unused".
const char* const kParameterEffect = R"(
row_major float4x4 RowWVP : WorldViewProj;
column_major float4x4 ColumnWVP : WorldViewProj;
row_major float4x4 RowTrans : worldviewprojtrans;
column_major float4x4 ColumnTrans : worldviewprojtrans;
row_major float4x4 InverseTransposed : worldviewprojit;
float GlobalScale : GLOBAL = 2;
float NoRangeA : ATTRIBUTE <float min = 0; float max = 0;> = 1;
float NoRangeB <float min = -1; float max = 0;> = 1;
float Ranged : NothingKnown <float uimin = 0; float uimax = 2;> = 1;
float Ignored : StandardsGlobal = 1;
float4 Tint <string uiwidget = "color";> = {1, 1, 1, 1};
float Unused = 3;
texture ShaderA;
texture ShaderB;
texture BaseTex <string NTM = "base";>;
texture Missing <string name = "no-such-texture-file.dds";>;
sampler2D SamplerA = sampler_state { Texture = <ShaderA>; };
sampler2D SamplerB = sampler_state { Texture = <ShaderB>; };
sampler2D SamplerBase = sampler_state { Texture = <BaseTex>; };
sampler2D SamplerMissing = sampler_state { Texture = <Missing>; };

float4 VS(float4 pos : POSITION) : POSITION
{
    float4 p = mul(pos, RowWVP) + mul(pos, ColumnWVP) + mul(pos, RowTrans) + mul(pos, ColumnTrans);
    p += mul(pos, InverseTransposed);
    return p * GlobalScale * NoRangeA * NoRangeB * Ranged * Ignored + Tint;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR0
{
    return tex2D(SamplerA, uv) + tex2D(SamplerB, uv) + tex2D(SamplerBase, uv) + tex2D(SamplerMissing, uv);
}
technique Main
{
    pass P0
    {
        VertexShader = compile vs_2_0 VS();
        PixelShader = compile ps_2_0 PS();
    }
}
)";

// Two implementations of "Lit" and a technique that reads only one of the two parameters.
const char* const kTechniqueEffect = R"(
row_major float4x4 WVP : WorldViewProjection;
float4 Colour <string uiwidget = "color";> = {1, 0, 0, 1};
float4 VS(float4 pos : POSITION) : POSITION { return mul(pos, WVP); }
float4 PS() : COLOR0 { return Colour; }
float4 PSPlain() : COLOR0 { return float4(1, 1, 1, 1); }
technique LitHigh <string shadername = "Lit"; int implementation = 0; string description = "lit, best";
                   int bonesperpartition = 20; string nbtmethod = "ATI"; bool usesnirenderstate = true;>
{
    pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }
}
technique LitLow <string shadername = "Lit"; int implementation = 2; int userversion = 5;>
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PSPlain(); }
}
technique Plain
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PSPlain(); }
}
)";

// Walks the file's attributes and compares the text of each name, so the match is exact and
// case-sensitive. It gives nullptr when no attribute has the name, which lets the tests use it to
// prove absence as well as presence.
const NiShaderAttributeDesc* AttributeNamed(const NiD3DXEffectFile& file, const char* name)
{
    for (std::uint32_t i = 0; i < file.Attributes().GetAttributeCount(); ++i)
    {
        if (std::string(file.Attributes().AttributeAt(i)->NameText()) == name)
        {
            return file.Attributes().AttributeAt(i);
        }
    }
    return nullptr;
}
} // namespace

// Checks the name lookup alone, with no effect file or device. An id of 0 is the answer for a
// semantic that names no engine value, and the tests below rely on the same ids.
TEST(EffectSemanticsTest, SemanticsNameTheEngineValues)
{
    struct Case
    {
        // May be null, which must map like an empty or unknown semantic: id 0 and a count of 1.
        const char* semantic;
        bool columnMajor;
        std::uint32_t elements;
        std::uint32_t id;
        std::uint32_t arrayCount;
    };
    // Packing matters for just one spelling here. "worldviewprojtrans" gives 23 when row-major but
    // falls back to the plain 11 when column-major, while "WorldViewProj" is 11 either way and the
    // long "WorldViewProjTranspose" stays 23 even when column-major. Case and a trailing "_0" make
    // no difference, and the three spellings of the inverse view all give 4. The bone rows pass
    // their element count through, so 30 elements come back as an array count of 30.
    const Case cases[] = {
        {"WorldViewProj", false, 1, 11, 1},
        {"WorldViewProj", true, 1, 11, 1},
        {"worldviewprojtrans", false, 1, 23, 1},
        {"worldviewprojtrans", true, 1, 11, 1},
        {"WorldViewProjTranspose", true, 1, 23, 1},
        {"worldviewprojit", false, 1, 24, 1},
        {"ViewI", false, 1, 4, 1},
        {"InvView", false, 1, 4, 1},
        {"viewinverse", false, 1, 4, 1},
        {"WorldViewProj_0", false, 1, 11, 1},
        {"BoneMatrix3", false, 30, 33, 30},
        {"SkinBoneMatrix4", false, 12, 36, 12},
        {"NothingKnown", false, 1, 0, 1},
        {"", false, 1, 0, 1},
        {nullptr, false, 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        const PredefinedMapping mapping = MapEffectSemantic(c.semantic, c.columnMajor, c.elements);
        const std::string shown = c.semantic ? c.semantic : "(null)";
        EXPECT_EQ(mapping.m_uiId, c.id) << shown << " column-major " << c.columnMajor;
        EXPECT_EQ(mapping.m_uiArrayCount, c.arrayCount) << shown;
    }
}

// Reads one effect that has a parameter for each rule and checks where each one ended up: engine
// value, global constant, attribute, texture map or dropped. The renderer must be set before the
// file is obtained, because the device's effect supplies the handles and decides which parameters
// are read by a technique.
TEST_F(EffectFileTest, ParametersTakeTheirSourceFromSemanticsAndAnnotations)
{
    m_kFolder->Write("params.fx", kParameterEffect);
    NiD3DXEffectFactory::UseRenderer(m_kServices.get());
    NiD3DXEffectFile* file = Obtain("params.fx");
    ASSERT_NE(file, nullptr) << FirstReport();
    ASSERT_TRUE(file->IsParsed());

    struct Mapped
    {
        const char* name;
        std::uint32_t id;
    };
    // The same ids as in the semantics table, now with the packing taken from the declaration:
    // ColumnTrans is column-major and so ends at 11, where RowTrans keeps 23.
    for (const Mapped& m : {Mapped{"RowWVP", 11}, Mapped{"ColumnWVP", 11}, Mapped{"RowTrans", 23},
                            Mapped{"ColumnTrans", 11}, Mapped{"InverseTransposed", 24}})
    {
        const NiD3DXEffectParameter* parameter = file->ParameterNamed(m.name);
        ASSERT_NE(parameter, nullptr) << m.name;
        EXPECT_EQ(parameter->GetKind(), EffectParameterKind::Predefined) << m.name;
        EXPECT_EQ(parameter->GetMappingId(), m.id) << m.name;
        // Linked to the device's effect.
        EXPECT_NE(parameter->GetHandle(), nullptr) << m.name;
    }

    // "GLOBAL" enters a global constant; the others become attributes, ranged only when the
    // maximum is not 0.
    const NiD3DXEffectParameter* global = file->ParameterNamed("GlobalScale");
    // Fatal, since the next lines dereference the pointer. The constant is entered under the
    // parameter's own name, not under its semantic, and a global must not show up as an attribute
    // too.
    ASSERT_NE(global, nullptr);
    EXPECT_TRUE(global->IsGlobal());
    EXPECT_NE(LookUpGlobalShaderConstant("GlobalScale"), nullptr);
    EXPECT_EQ(AttributeNamed(*file, "GlobalScale"), nullptr);
    struct Ranged
    {
        const char* name;
        bool ranged;
    };
    // Only the maximum decides. NoRangeB has a minimum of -1 and a maximum of 0 and still counts
    // as unranged. Ranged gets its limits from uimin and uimax, and its unknown semantic makes it
    // an attribute instead of dropping it.
    for (const Ranged& r : {Ranged{"NoRangeA", false}, Ranged{"NoRangeB", false}, Ranged{"Ranged", true}})
    {
        const NiShaderAttributeDesc* attribute = AttributeNamed(*file, r.name);
        ASSERT_NE(attribute, nullptr) << r.name;
        EXPECT_EQ(attribute->Kind(), NiShaderAttributeDesc::ATTRIB_TYPE_FLOAT) << r.name;
        EXPECT_EQ(attribute->IsRanged(), r.ranged) << r.name;
        EXPECT_FALSE(file->ParameterNamed(r.name)->IsGlobal()) << r.name;
    }
    // Tint is declared as a plain float4 without a semantic; the uiwidget annotation "color" is
    // what turns it into a colour attribute.
    const NiShaderAttributeDesc* tint = AttributeNamed(*file, "Tint");
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->Kind(), NiShaderAttributeDesc::ATTRIB_TYPE_COLOR);

    // Ignored, dropped for want of a source, or read by no technique.
    EXPECT_EQ(file->ParameterNamed("Ignored"), nullptr);
    // One parameter for each reason to be dropped. Ignored goes because of its StandardsGlobal
    // semantic although the vertex shader reads it, Missing because the texture file it names is
    // not there although the pixel shader samples it, and Unused because no technique reads it.
    EXPECT_EQ(file->ParameterNamed("Missing"), nullptr);
    EXPECT_EQ(file->ParameterNamed("Unused"), nullptr);

    // Textures without a source take the file's shader-map slots in order; named maps keep theirs.
    struct Texture
    {
        const char* name;
        std::uint32_t flags;
    };
    // The slot number is combined with kShaderMap in one value, so ShaderA is slot 0 and ShaderB
    // slot 1, in the order they are declared. BaseTex gets its map from the NTM annotation and
    // carries no slot.
    for (const Texture& t : {Texture{"ShaderA", NiD3DXEffectParameter::kShaderMap | 0},
                             Texture{"ShaderB", NiD3DXEffectParameter::kShaderMap | 1},
                             Texture{"BaseTex", NiD3DXEffectParameter::kBaseMap}})
    {
        const NiD3DXEffectParameter* parameter = file->ParameterNamed(t.name);
        ASSERT_NE(parameter, nullptr) << t.name;
        EXPECT_EQ(parameter->GetTextureMapFlags(), t.flags) << t.name;
    }
    // A texture that took a shader-map slot is listed as an attribute as well.
    EXPECT_NE(AttributeNamed(*file, "ShaderB"), nullptr);

    // The slots count again from 0 in the next file.
    m_kFolder->Write("again.fx", kParameterEffect);
    // The same text under a second name makes a second file. If the slot counter carried on from
    // the first file, ShaderA would not be slot 0 here.
    NiD3DXEffectFile* again = Obtain("again.fx");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ParameterNamed("ShaderA")->GetTextureMapFlags(), NiD3DXEffectParameter::kShaderMap | 0);

    // A global leaves with its parameter.
    m_kOwned.clear();
    // The fixture's list is emptied first so that it no longer refers to files deleted here. Both
    // files declare GlobalScale, so the lookup is checked only after both are gone.
    delete file;
    delete again;
    EXPECT_EQ(LookUpGlobalShaderConstant("GlobalScale"), nullptr);
}

// The counterpart of the test above: no renderer is set when the file is read. Unused stays
// because there is no device's effect to filter by, but Missing is still dropped, since that rule
// depends on its source and not on the device.
TEST_F(EffectFileTest, WithoutADeviceEveryParameterIsKept)
{
    m_kFolder->Write("params.fx", kParameterEffect);
    NiD3DXEffectFile* file = Obtain("params.fx");
    ASSERT_NE(file, nullptr) << FirstReport();
    EXPECT_TRUE(file->IsParsed());
    EXPECT_NE(file->ParameterNamed("Unused"), nullptr);
    EXPECT_NE(file->ParameterNamed("RowWVP"), nullptr);
    EXPECT_EQ(file->ParameterNamed("Missing"), nullptr);

    // A later effect for a device links the kept parameters without reading the file again.
    NiD3DXEffectFactory::UseRenderer(m_kServices.get());
    // The same path must give back the same object, so pointers taken before the device arrived
    // stay usable. Linking then fills in the handles but does not filter again, which is why
    // Unused is still present afterwards.
    ASSERT_EQ(NiD3DXEffectFactory::ObtainFile(PathOf("params.fx").c_str()), file);
    EXPECT_NE(file->ParameterNamed("Unused"), nullptr);
    EXPECT_NE(file->ParameterNamed("RowWVP")->GetHandle(), nullptr);
}

// Follows three techniques through grouping into sets, lookup by shader name and implementation
// number, and the description built from a set.
TEST_F(EffectFileTest, TechniquesAreGroupedByShaderNameAndDescribed)
{
    m_kFolder->Write("lit.fx", kTechniqueEffect);
    NiD3DXEffectFactory::UseRenderer(m_kServices.get());
    NiD3DXEffectFile* file = Obtain("lit.fx");
    ASSERT_NE(file, nullptr) << FirstReport();

    // Three techniques make two sets: LitHigh and LitLow share the shadername "Lit", and Plain,
    // which has no annotations, forms a set under its own name.
    ASSERT_EQ(file->TechniqueSets().size(), 2u);
    NiD3DXEffectTechniqueSet* lit = file->TechniqueSetFor("Lit");
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->GetTechniqueCount(), 2u);
    // Slots are indexed by implementation number, so numbers 0 and 2 need three slots for two
    // techniques. Slot 1 stays empty and its lookup gives nullptr, which callers have to expect.
    EXPECT_EQ(lit->GetSlotCount(), 3u);
    EXPECT_EQ(file->TechniqueFor("Lit", 0)->GetName(), "LitHigh");
    EXPECT_EQ(file->TechniqueFor("Lit", 1), nullptr);
    EXPECT_EQ(file->TechniqueFor("Lit", 2)->GetName(), "LitLow");
    EXPECT_EQ(file->TechniqueFor("Plain", 0)->GetName(), "Plain");
    // Once a technique has a shadername, its own name is no longer a key for this lookup.
    EXPECT_EQ(file->TechniqueFor("LitHigh", 0), nullptr);
    std::vector<std::string> names;
    for (const NiD3DXEffectTechnique* technique : file->Techniques())
    {
        names.push_back(technique->GetName());
    }
    // The flat list uses the techniques' own names. The comparison includes the order, and here
    // declaration order and alphabetical order agree.
    EXPECT_EQ(names, (std::vector<std::string>{"LitHigh", "LitLow", "Plain"}));

    // Each technique lists what it reads.
    EXPECT_EQ(file->TechniqueFor("Lit", 0)->GetParameters().size(), 2u);
    // LitLow reads only WVP, because its pixel shader PSPlain returns a constant. LitHigh reads
    // WVP in the vertex shader and Colour in the pixel shader, hence 2.
    EXPECT_EQ(file->TechniqueFor("Lit", 2)->GetParameters().size(), 1u);
    EXPECT_TRUE(file->TechniqueFor("Lit", 0)->UsesEngineRenderState());
    EXPECT_EQ(file->TechniqueFor("Lit", 0)->GetBonesPerPartition(), 20u);

    NiShaderDesc* description = lit->ShaderDescription(file->Attributes());
    ASSERT_NE(description, nullptr);
    // The description is built once per set: a second call returns the same object.
    EXPECT_EQ(lit->ShaderDescription(file->Attributes()), description);
    EXPECT_STREQ(description->NameText(), "Lit");
    EXPECT_STREQ(description->DescriptionText(), "lit, best");
    // Counts the implementations that exist, unlike the slot count of 3 above.
    EXPECT_EQ(description->ImplementationCount(), 2u);
    // The lowest and highest versions span the whole set: ps_2_0 comes from LitLow and ps_3_0 from
    // LitHigh.
    EXPECT_EQ(description->LowestPixelShaderVersion(), D3DPS_VERSION(2, 0));
    EXPECT_EQ(description->HighestPixelShaderVersion(), D3DPS_VERSION(3, 0));
    EXPECT_EQ(description->HighestVertexShaderVersion(), D3DVS_VERSION(3, 0));
    // LitHigh has no userversion annotation and counts as 0, so the range runs from 0 to LitLow's
    // 5.
    EXPECT_EQ(description->LowestUserVersion(), 0u);
    EXPECT_EQ(description->HighestUserVersion(), 5u);
    EXPECT_TRUE(description->RunsOnDX9());
    EXPECT_FALSE(description->RunsOnDX8());
    ASSERT_NE(description->ImplementationRequirements(0), nullptr);
    EXPECT_STREQ(description->ImplementationRequirements(0)->NameText(), "LitHigh");
    EXPECT_EQ(description->ImplementationRequirements(0)->BoneLimit(), 20u);
    EXPECT_EQ(description->ImplementationRequirements(0)->TangentFrameMethod(), 0x3000u);
    // Requirements are looked up by implementation number too, so the gap at 1 shows here as well.
    EXPECT_EQ(description->ImplementationRequirements(1), nullptr);
    EXPECT_STREQ(description->ImplementationRequirements(2)->NameText(), "LitLow");
    ASSERT_NE(description->FindAttributeByName("Colour"), nullptr);

    // The description outlives the file that made it.
    NiShaderDescPtr kept = description;
    // The smart pointer above must be taken before the file is deleted, because the raw
    // description pointer holds no reference of its own.
    m_kOwned.clear();
    delete file;
    EXPECT_STREQ(kept->ImplementationRequirements(2)->NameText(), "LitLow");
}

// Loads the real effects from the data folder, so it fails when one of them stops compiling, loses
// a shader name or changes a parameter that is checked below.
TEST_F(EffectFileTest, EveryBundledEffectReadsWithItsShadersAndSources)
{
    // The variable gives the folder from which data/shader is reached, three levels up. Without it
    // the current directory is used, so the test then depends on where it is started.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    const std::filesystem::path folder = std::filesystem::weakly_canonical(
        std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "shader");
    // The search expects a Windows path. Under Wine, drive Z: stands for the root of the host's
    // file system, so an absolute host path becomes valid with this prefix and backslashes.
    std::string programFolder = "Z:" + folder.string();
    std::replace(programFolder.begin(), programFolder.end(), '/', '\\');
    ShaderFileList list;
    // The exact count has to change whenever an effect file is added to the folder or removed from
    // it.
    ASSERT_EQ(FindEffectFiles(programFolder.c_str(), true, list), 9u) << programFolder;

    NiD3DXEffectFactory::UseRenderer(m_kServices.get());
    // Keyed by shader name, so a file with several sets appears several times. If two files used
    // the same name, the later one would replace the earlier.
    std::map<std::string, NiD3DXEffectFile*> byShader;
    for (const std::wstring& path : list.Paths())
    {
        const std::string narrow = win32::WideToUtf8(path);
        NiD3DXEffectFile* file = NiD3DXEffectFactory::ObtainFile(narrow.c_str());
        ASSERT_NE(file, nullptr) << narrow << "\n" << FirstReport();
        // The file came straight from the factory, so it is entered in the fixture's list by hand.
        m_kOwned.push_back(file);
        EXPECT_TRUE(file->HoldsLiveEffect()) << narrow;
        for (const NiD3DXEffectTechniqueSetPtr& set : file->TechniqueSets())
        {
            byShader[set->GetName()] = file;
        }
    }
    // A file can be obtained and still have left a report, so the list of reports must be empty as
    // well.
    EXPECT_TRUE(ShaderReports().empty()) << FirstReport();
    for (const char* shader :
         {"Standard", "Standard_NoTex", "StandardShadow", "LitSkinning", "UnlitSkinning", "Shadow", "Highlight",
          "Highlight_Skinning", "AnimatedGrass", "ShadowMapGeneration_AnimatedGrass", "Grass"})
    {
        // Uses count because operator[] would insert a null entry for a missing name. The fatal
        // check also guards the lookups with operator[] below.
        ASSERT_TRUE(byShader.count(shader)) << shader;
    }
    // Two implementations of the shadow caster, the skinned one with a bone palette.
    NiD3DXEffectFile* shadow = byShader["Shadow"];
    ASSERT_NE(shadow->TechniqueFor("Shadow", 1), nullptr);
    EXPECT_EQ(shadow->TechniqueFor("Shadow", 1)->GetBonesPerPartition(), 20u);
    EXPECT_EQ(shadow->TechniqueSetFor("Shadow")->GetTechniqueCount(), 2u);

    NiD3DXEffectFile* skinning = byShader["LitSkinning"];
    const NiD3DXEffectParameter* bones = skinning->ParameterNamed("Bones");
    ASSERT_NE(bones, nullptr);
    // The id that BoneMatrix3 has in the semantics table, with the array count taken from the
    // declared number of elements.
    EXPECT_EQ(bones->GetMappingId(), 33u);
    EXPECT_EQ(bones->GetArrayCount(), 20u);

    NiD3DXEffectFile* standard = byShader["Standard"];
    EXPECT_EQ(standard->ParameterNamed("BaseMap")->GetTextureMapFlags(), NiD3DXEffectParameter::kBaseMap);
    EXPECT_EQ(standard->ParameterNamed("ShadowMap")->GetTextureMapFlags(), NiD3DXEffectParameter::kShaderMap | 0);
    EXPECT_TRUE(standard->ParameterNamed("ShadowBias")->IsGlobal());
    EXPECT_NE(standard->ParameterNamed("MaterialDiffuse"), nullptr);
    // An id of 0 would mean that the semantic matched no engine value.
    EXPECT_NE(standard->ParameterNamed("MaterialDiffuse")->GetMappingId(), 0u);
    const NiShaderDesc* description = standard->TechniqueSetFor("Standard")->ShaderDescription(standard->Attributes());
    EXPECT_STREQ(description->DescriptionText(), "Lit textured");
    EXPECT_NE(const_cast<NiShaderDesc*>(description)->FindAttributeByName("ShadowDarkness"), nullptr);
}
