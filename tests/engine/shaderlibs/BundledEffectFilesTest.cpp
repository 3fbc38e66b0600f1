// The effect files the game ships, read through the effect factory on a device: every file loads
// without a report, and what the engine reads from them (implementations, time values, texture
// maps, globals, attributes with their ranges, bone palettes) comes out as written. Next to them,
// files with faults are refused one by one while the bundled ones still load.
#include "EffectTestFixture.h"

#include "engine/renderer/shaders/NiShaderAttributeDesc.h"
#include "engine/renderer/shaders/NiShaderDesc.h"
#include "engine/shaderlibs/NiD3DXEffectParameter.h"
#include "engine/shaderlibs/NiD3DXEffectTechnique.h"
#include "engine/shaderlibs/NiD3DXEffectTechniqueSet.h"
#include "engine/shaderlibs/ShaderFileSearch.h"
#include "platform/win32/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace
{
// Finds the folder from the test source directory, or the working directory when the variable is
// not set, by going up three levels: /src/a/b/c leads to /src/data/shader. weakly_canonical
// removes the ".." parts without requiring that the path exists.
std::filesystem::path BundledEffectFolder()
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    return std::filesystem::weakly_canonical(std::filesystem::path(source ? source : ".") / ".." / ".." / ".." /
                                             "data" / "shader");
}

// Adds loading a whole folder to the effect fixture. The resulting map goes from shader name to
// file, so a file with several technique sets appears under several keys, and a name found twice
// keeps the file loaded last.
class BundledEffectFilesTest : public EffectTest
{
protected:
    // Every effect file of the folder through the factory, by the shader names of their sets.
    std::map<std::string, NiD3DXEffectFile*> LoadFolder(const std::string& programFolder,
                                                        std::map<std::string, std::string>* refused = nullptr)
    {
        ShaderFileList list;
        FindEffectFiles(programFolder.c_str(), false, list);
        std::map<std::string, NiD3DXEffectFile*> byShader;
        for (const std::wstring& path : list.Paths())
        {
            const std::string narrow = win32::WideToUtf8(path);
            // Cleared before each file, so that FirstReport below speaks of this file and not of
            // one loaded earlier.
            ShaderReports().clear();
            NiD3DXEffectFile* file = NiD3DXEffectFactory::ObtainFile(narrow.c_str());
            if (!file)
            {
                // Refused files are recorded under their bare name when the caller asks for it,
                // and otherwise just left out of the result. The name is cut at the last backslash
                // by hand, because a host path with forward slashes would not split there.
                if (refused)
                {
                    (*refused)[std::filesystem::path(narrow.substr(narrow.rfind('\\') + 1)).string()] = FirstReport();
                }
                continue;
            }
            m_kOwned.push_back(file);
            EXPECT_TRUE(ShaderReports().empty()) << narrow << ": " << FirstReport();
            for (const NiD3DXEffectTechniqueSetPtr& set : file->TechniqueSets())
            {
                byShader[set->GetName()] = file;
            }
        }
        return byShader;
    }
};

// Turns a host path into the drive form the program's file search takes: /data/shader becomes
// Z:\\data\\shader.
std::string ProgramForm(const std::filesystem::path& host)
{
    std::string path = "Z:" + host.string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

TEST_F(BundledEffectFilesTest, EveryBundledEffectLoadsWithWhatTheEngineReads)
{
    // The factory gets its renderer before the first file is loaded.
    NiD3DXEffectFactory::UseRenderer(m_kServices.get());
    std::map<std::string, NiD3DXEffectFile*> byShader = LoadFolder(ProgramForm(BundledEffectFolder()));
    for (const char* shader :
         {"Standard", "Standard_NoTex", "StandardShadow", "LitSkinning", "UnlitSkinning", "Shadow", "Water", "Foliage",
          "SkinnedFoliage", "AnimatedGrass", "ShadowMapGeneration_AnimatedGrass", "Grass"})
    {
        // Checked with count first, since indexing the map with a missing name would insert a null
        // pointer that the next line follows. Water, Foliage and SkinnedFoliage are all in this
        // list, so the lookups further down can index directly.
        ASSERT_TRUE(byShader.count(shader)) << shader;
        EXPECT_TRUE(byShader[shader]->HoldsLiveEffect()) << shader;
    }

    // "Water": shader model 3 first, shader model 2 as the fallback, both reading the time.
    NiD3DXEffectFile* water = byShader["Water"];
    EXPECT_EQ(water->TechniqueSetFor("Water")->GetTechniqueCount(), 2u);
    const NiD3DXEffectTechnique* high = water->TechniqueFor("Water", 0);
    const NiD3DXEffectTechnique* low = water->TechniqueFor("Water", 1);
    ASSERT_NE(high, nullptr);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(high->GetName(), "WaterSM3");
    EXPECT_EQ(low->GetName(), "WaterSM2");
    EXPECT_TRUE(high->UsesTime());
    EXPECT_TRUE(low->UsesTime());
    // The file's attributes go into the description here, which is why the range checks at the end
    // of the test can find them by name.
    NiShaderDesc* description = water->TechniqueSetFor("Water")->ShaderDescription(water->Attributes());
    ASSERT_NE(description, nullptr);
    // The requirements use the same order as the techniques: index 0 belongs to WaterSM3 and index
    // 1 to WaterSM2.
    EXPECT_EQ(description->ImplementationRequirements(0)->HighestVertexShaderVersion(), D3DVS_VERSION(3, 0));
    EXPECT_EQ(description->ImplementationRequirements(1)->HighestVertexShaderVersion(), D3DVS_VERSION(2, 0));

    struct MappedCase
    {
        const char* m_pcShader;
        const char* m_pcParameter;
        std::uint32_t m_uiMappingId;
    };
    const MappedCase mapped[] = {{"Water", "Time", 82},
                                 {"Water", "TimeWaves", 86},
                                 {"Foliage", "SwayTime", 83},
                                 {"Foliage", "SwayTimeCos", 84},
                                 {"SkinnedFoliage", "Bones", 33}};
    for (const MappedCase& c : mapped)
    {
        const NiD3DXEffectParameter* parameter = byShader[c.m_pcShader]->ParameterNamed(c.m_pcParameter);
        ASSERT_NE(parameter, nullptr) << c.m_pcParameter;
        EXPECT_EQ(parameter->GetMappingId(), c.m_uiMappingId) << c.m_pcParameter;
    }
    // The bones per partition and the length of the shader's bone array are read from different
    // places and have to agree, or a full partition would not match the palette it is written to.
    EXPECT_EQ(byShader["SkinnedFoliage"]->TechniqueFor("SkinnedFoliage", 0)->GetBonesPerPartition(), 20u);
    EXPECT_EQ(byShader["SkinnedFoliage"]->ParameterNamed("Bones")->GetArrayCount(), 20u);

    struct TextureCase
    {
        const char* m_pcShader;
        const char* m_pcParameter;
        // The kind of map combined with an index in the same value: ReflectionMap is shader map 1.
        // The "| 0" in the table changes nothing and only spells out index 0.
        std::uint32_t m_uiFlags;
    };
    const TextureCase textures[] = {
        {"Water", "BaseMap", NiD3DXEffectParameter::kBaseMap},
        {"Water", "FoamMap", NiD3DXEffectParameter::kDecalMap | 0},
        {"Water", "ReflectionMap", NiD3DXEffectParameter::kShaderMap | 1},
        {"Foliage", "SeasonMap", NiD3DXEffectParameter::kDecalMap | 0},
    };
    for (const TextureCase& c : textures)
    {
        const NiD3DXEffectParameter* parameter = byShader[c.m_pcShader]->ParameterNamed(c.m_pcParameter);
        ASSERT_NE(parameter, nullptr) << c.m_pcParameter;
        EXPECT_EQ(parameter->GetTextureMapFlags(), c.m_uiFlags) << c.m_pcParameter;
    }
    EXPECT_TRUE(water->ParameterNamed("WaterTint")->IsGlobal());
    EXPECT_TRUE(byShader["Foliage"]->ParameterNamed("WindStrength")->IsGlobal());

    // Attributes carry their ranges into the shader description.
    NiShaderAttributeDesc* height = description->FindAttributeByName("WaveHeight");
    ASSERT_NE(height, nullptr);
    EXPECT_TRUE(height->IsRanged());
    // Both ends start at -1, which is neither expected value, so a call that returned true without
    // filling them in would still fail the checks for 0 and 2.
    float lowEnd = -1.0f;
    float highEnd = -1.0f;
    ASSERT_TRUE(height->RangeFloats(&lowEnd, &highEnd));
    EXPECT_EQ(lowEnd, 0.0f);
    EXPECT_EQ(highEnd, 2.0f);
    NiShaderAttributeDesc* layers = description->FindAttributeByName("RippleLayers");
    ASSERT_NE(layers, nullptr);
    EXPECT_TRUE(layers->IsRanged());
    // The counterpart to WaterTint above: a parameter of the same file that must not be reported
    // as global.
    EXPECT_FALSE(water->ParameterNamed("WaveSpeed")->IsGlobal());
}

TEST_F(BundledEffectFilesTest, FaultyFilesAreRefusedWhileTheBundledOnesLoad)
{
    for (const auto& entry : std::filesystem::directory_iterator(BundledEffectFolder()))
    {
        // Good and faulty files have to share one folder so that a single search meets both. This
        // form of copy_file throws on failure, for instance when the target name is already there.
        std::filesystem::copy_file(entry.path(), m_kFolder->Path() / entry.path().filename());
    }
    // A valid technique shared by the first three sources, which keeps the fault of each in the
    // part written before it.
    const std::string pass = "technique T { pass { VertexShader = compile vs_2_0 VS(); } }\n";
    struct Case
    {
        const char* m_pcFile;
        std::string m_kSource;
        const char* m_pcCompilerText;
    };
    // Each source breaks at a different point: parsing, a semantic, an include, a function body
    // and the file format. In technique.fx the technique Good would compile by itself, but Bad
    // uses an undeclared name, and that is enough to refuse the whole file.
    const Case cases[] = {
        {"syntax.fx", "float4 VS(float4 p : POSITION) : POSITION { return p }\n" + pass, "';' : Expected"},
        {"semantic.fx", "float4 VS(float4 p : NOTASEMANTIC) : POSITION { return p; }\n" + pass, "NOTASEMANTIC"},
        {"include.fx",
         "#include \"NoSuchHeader.fxh\"\nfloat4 VS(float4 p : POSITION) : POSITION { return p; }\n" + pass,
         "NoSuchHeader.fxh"},
        {"technique.fx",
         "float4 VS(float4 p : POSITION) : POSITION { return p; }\n"
         "float4 PS() : COLOR0 { return undeclaredColour; }\n"
         "technique Good { pass { VertexShader = compile vs_2_0 VS(); } }\n"
         "technique Bad { pass { PixelShader = compile ps_2_0 PS(); } }\n",
         "undeclaredColour"},
        {"precompiled.fxo", "not an effect the platform can read", ""},
    };
    for (const Case& c : cases)
    {
        m_kFolder->Write(c.m_pcFile, c.m_kSource);
    }

    NiD3DXEffectFactory::UseRenderer(m_kServices.get());
    std::map<std::string, std::string> refused;
    std::map<std::string, NiD3DXEffectFile*> byShader = LoadFolder(m_kFolder->NarrowProgramPath(), &refused);
    for (const Case& c : cases)
    {
        ASSERT_TRUE(refused.count(c.m_pcFile)) << c.m_pcFile;
        const std::string& report = refused[c.m_pcFile];
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the report begins with the text.
        EXPECT_EQ(report.rfind("Failed to compile D3D Effect using Temp Device", 0), 0u) << report;
        EXPECT_NE(report.find(c.m_pcCompilerText), std::string::npos) << c.m_pcFile << ": " << report;
    }
    // Every faulty file was found in the map above, so an equal count means that none of the
    // copied bundled files was refused.
    EXPECT_EQ(refused.size(), std::size(cases));
    for (const char* shader : {"Standard", "LitSkinning", "Shadow", "Water", "Foliage", "SkinnedFoliage"})
    {
        EXPECT_TRUE(byShader.count(shader)) << shader;
    }
}
} // namespace
