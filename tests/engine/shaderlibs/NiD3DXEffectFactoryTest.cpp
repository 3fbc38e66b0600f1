// The effect factory: finding effect files, compiling and caching them, the device they belong
// to, and the reports of files that cannot be used.
#include "CountingEffect.h"
#include "EffectTestFixture.h"

#include "engine/animation/NiAnimationLibrary.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/shaderlibs/D3DXEffectLibraryLifecycle.h"
#include "engine/shaderlibs/NSBShaderLibrary.h"
#include "engine/shaderlibs/ShaderFileSearch.h"
#include "platform/win32/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A complete effect that compiles, written under several names by the fixture.
const char* const kGoodEffect = R"(
float4x4 WorldViewProj : WorldViewProjection;
float4 VS(float4 pos : POSITION) : POSITION { return mul(pos, WorldViewProj); }
float4 PS() : COLOR0 { return float4(1, 0, 0, 1); }
technique Main
{
    pass P0
    {
        VertexShader = compile vs_2_0 VS();
        PixelShader = compile ps_2_0 PS();
    }
}
)";

// The semicolon after the return value is left out on purpose, so that the compiler rejects the
// text.
const char* const kBrokenEffect = R"(
float4 PS() : COLOR0 { return float4(1, 0, 0, 1) }
technique Main { pass P0 { PixelShader = compile ps_2_0 PS(); } }
)";

// Cuts the folder and the one separator after it from each path, so every path has to lie under
// the folder. The order of the list is kept, because the caller compares it too.
std::vector<std::string> FoundNames(const ShaderFileList& list, const std::wstring& folder)
{
    std::vector<std::string> names;
    for (const std::wstring& path : list.Paths())
    {
        names.push_back(win32::WideToUtf8(path.substr(folder.size() + 1)));
    }
    return names;
}

// Adds four effect files to the base fixture's folder: two that compile, one with a syntax error
// and one whose extension does not fit its content.
class EffectFactoryTest : public EffectTest
{
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        // A skip in the base SetUp ends only that function, so it is checked here before the
        // folder is used.
        if (IsSkipped())
        {
            return;
        }
        m_kFolder->Write("good.fx", kGoodEffect);
        m_kFolder->Write("broken.fx", kBrokenEffect);
        m_kFolder->Write("other.fx", kGoodEffect);
        // Source text under the extension for compiled effects; the factory is expected to refuse
        // it.
        m_kFolder->Write("precompiled.fxo", kGoodEffect);
    }
};
} // namespace

// Extensions match in any letter case, but only as a whole: d.fx2 is left out.
TEST(EffectFileSearchTest, SourcesBeforePrecompiledFilesAndOnlyEffectExtensions)
{
    testsupport::TempFolder folder;
    folder.Write("a.fx", "x");
    folder.Write("b.FXO", "x");
    folder.Write("d.fx2", "x");
    folder.Write("e.FX", "x");
    folder.Write("sub/c.fx", "x");
    struct Case
    {
        bool recurse;
        std::vector<std::string> expected;
    };
    // All sources come before any precompiled file, even a source in a subfolder. Without
    // recursion the subfolder is not entered.
    const Case cases[] = {
        {false, {"a.fx", "e.FX", "b.FXO"}},
        {true, {"a.fx", "e.FX", "sub\\c.fx", "b.FXO"}},
    };
    for (const Case& c : cases)
    {
        ShaderFileList list;
        const std::uint32_t count = FindEffectFiles(folder.NarrowProgramPath().c_str(), c.recurse, list);
        EXPECT_EQ(count, c.expected.size()) << "recurse " << c.recurse;
        EXPECT_EQ(FoundNames(list, folder.ProgramPath()), c.expected) << "recurse " << c.recurse;
    }
    ShaderFileList none;
    // A null or empty folder finds nothing, rather than falling back to the current directory.
    EXPECT_EQ(FindEffectFiles(nullptr, true, none), 0u);
    EXPECT_EQ(FindEffectFiles("", true, none), 0u);
    EXPECT_EQ(none.GetCount(), 0u);
}

TEST_F(EffectFactoryTest, OneCachedFilePerNameCompiledForTheBoundDevice)
{
    NiD3DXEffectFactory::UseRenderer(m_kServices.get());
    NiD3DXEffectFile* first = Obtain("good.fx");
    ASSERT_NE(first, nullptr) << FirstReport();
    EXPECT_TRUE(first->HoldsLiveEffect());
    EXPECT_NE(first->GetLiveEffect(), nullptr);
    EXPECT_EQ(first->GetName(), PathOf("good.fx"));
    // Asked for directly, the same name gives the same object back instead of a second compile.
    EXPECT_EQ(NiD3DXEffectFactory::ObtainFile(PathOf("good.fx").c_str()), first);
    ASSERT_NE(Obtain("other.fx"), nullptr);
    EXPECT_EQ(NiD3DXEffectFactory::Instance()->GetCachedFileCount(), 2u);
    EXPECT_TRUE(ShaderReports().empty());

    // A destroyed file leaves the cache; the next request compiles a new one.
    m_kOwned.erase(std::find(m_kOwned.begin(), m_kOwned.end(), first));
    delete first;
    // LookUpFile consults only the cache, so null shows that the destroyed file removed its own
    // entry.
    EXPECT_EQ(NiD3DXEffectFactory::Instance()->LookUpFile(PathOf("good.fx").c_str()), nullptr);
    EXPECT_EQ(NiD3DXEffectFactory::Instance()->GetCachedFileCount(), 1u);
    NiD3DXEffectFile* again = Obtain("good.fx");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->HoldsLiveEffect());
}

// No renderer is bound at first, yet the file can be obtained and described.
TEST_F(EffectFactoryTest, WithoutADeviceTheFileIsCompiledAgainOnceOneIsBound)
{
    NiD3DXEffectFile* file = Obtain("good.fx");
    ASSERT_NE(file, nullptr);
    // Described through an effect compiler, which is then let go: nothing can draw yet.
    EXPECT_FALSE(file->IsEffectValid());
    EXPECT_EQ(file->GetEffect(), nullptr);
    // Asking again changes nothing as long as no device is bound: same object, still no effect.
    EXPECT_EQ(NiD3DXEffectFactory::ObtainFile(PathOf("good.fx").c_str()), file);
    EXPECT_EQ(file->GetEffect(), nullptr);

    NiD3DXEffectFactory::UseRenderer(m_kServices.get());
    // The existing object is given its effect in place, so pointers obtained earlier stay good and
    // the cache does not grow.
    EXPECT_EQ(NiD3DXEffectFactory::ObtainFile(PathOf("good.fx").c_str()), file);
    EXPECT_TRUE(file->HoldsLiveEffect());
    EXPECT_EQ(NiD3DXEffectFactory::Instance()->GetCachedFileCount(), 1u);
}

// What matters is the device behind the renderer, not the renderer object: a new renderer on the
// same device costs nothing, while a new device drops the effects of all cached files at once.
TEST_F(EffectFactoryTest, AnotherDeviceDropsEveryEffectAndTheNextRequestRecompiles)
{
    NiD3DXEffectFactory::UseRenderer(m_kServices.get());
    NiD3DXEffectFile* good = Obtain("good.fx");
    NiD3DXEffectFile* other = Obtain("other.fx");
    ASSERT_TRUE(good && other);
    ASSERT_TRUE(good->HoldsLiveEffect() && other->HoldsLiveEffect());

    // A second renderer over the same device keeps the effects.
    RendererServicesStandIn sameDevice(m_pkDevice, LayerDeviceCaps());
    NiD3DXEffectFactory::UseRenderer(&sameDevice);
    EXPECT_EQ(NiD3DXEffectFactory::GetRenderer(), &sameDevice);
    EXPECT_TRUE(good->HoldsLiveEffect() && other->HoldsLiveEffect());

    std::string reason;
    IDirect3DDevice9* secondDevice = CreateLayerDevice(reason);
    // The factory still points at sameDevice, a local of this test, so it is unbound before the
    // skip leaves the function.
    if (!secondDevice)
    {
        NiD3DXEffectFactory::UseRenderer(nullptr);
        GTEST_SKIP() << reason;
    }
    {
        RendererServicesStandIn otherDevice(secondDevice, LayerDeviceCaps());
        NiD3DXEffectFactory::UseRenderer(&otherDevice);
        EXPECT_EQ(NiD3DXEffectFactory::GetDevice(), secondDevice);
        EXPECT_EQ(good->GetEffect(), nullptr);
        EXPECT_EQ(other->GetEffect(), nullptr);
        // Only the requested file is compiled again; the other one stays without an effect until
        // somebody asks for it.
        EXPECT_EQ(NiD3DXEffectFactory::ObtainFile(PathOf("good.fx").c_str()), good);
        EXPECT_TRUE(good->HoldsLiveEffect());
        EXPECT_EQ(other->GetEffect(), nullptr);
        // Releasing the effects before the device they were made on.
        NiD3DXEffectFactory::UseRenderer(nullptr);
        EXPECT_EQ(NiD3DXEffectFactory::GetDevice(), nullptr);
        EXPECT_EQ(good->GetEffect(), nullptr);
    }
    secondDevice->Release();
}

// Each file is given an effect that counts the loss and reset calls it receives, so repeated
// notifications can be told from forwarded ones.
TEST_F(EffectFactoryTest, LossAndResetReachEachEffectOncePerResetCount)
{
    NiD3DXEffectFactory::UseRenderer(m_kServices.get());
    std::vector<CountingEffect*> effects;
    for (const char* name : {"first.fx", "second.fx"})
    {
        ID3DXEffect* inner = nullptr;
        // Compiled directly through D3DX, because the effect has to be wrapped before a file
        // adopts it.
        ASSERT_EQ(D3DXCreateEffectFromFileA(m_pkDevice, PathOf("good.fx").c_str(), nullptr, nullptr, 0, nullptr, &inner,
                                            nullptr),
                  D3D_OK);
        auto* counting = new CountingEffect(inner);
        // The name serves only as the cache key here; no file called first.fx or second.fx is
        // written.
        auto* file = new NiD3DXEffectFile(name);
        m_kOwned.push_back(file);
        ASSERT_TRUE(file->AdoptEffect(counting, m_pkDevice));
        // A file that already has an effect refuses another one.
        EXPECT_FALSE(file->AdoptEffect(counting, m_pkDevice));
        // Entered by hand, since these files did not come through ObtainFile.
        NiD3DXEffectFactory::Instance()->CacheFile(file);
        effects.push_back(counting);
    }
    // Two shaders report each event with the renderer's reset count.
    for (std::uint32_t count : {1u, 1u, 2u, 2u})
    {
        NiD3DXEffectFactory::NotifyDeviceLost(count);
        NiD3DXEffectFactory::NotifyDeviceLost(count);
        NiD3DXEffectFactory::NotifyDeviceReset(count);
        NiD3DXEffectFactory::NotifyDeviceReset(count);
    }
    for (const CountingEffect* effect : effects)
    {
        EXPECT_EQ(effect->m_iLost, 2);
        EXPECT_EQ(effect->m_iReset, 2);
    }
}

// Each case is tried through CompileFile and then through ObtainFile, and neither may return a
// file.
TEST_F(EffectFactoryTest, UnusableFilesAreReportedAndTheOthersStillLoad)
{
    NiD3DXEffectFactory::UseRenderer(m_kServices.get());
    struct Case
    {
        std::string name;
        std::vector<std::string> messages;
    };
    // The messages are the beginnings of the expected reports, in order. The absent file gives
    // two: no effect directory is set to search, and then the file itself is missing.
    const Case cases[] = {
        {"", {"Missing D3D Effect file name\n"}},
        {PathOf("good.fx2"), {"Invalid D3D Effect file " + PathOf("good.fx2")}},
        {PathOf("absent.fx"),
         {"Invalid or no D3D Effect directory\n", "Failed to find D3D Effect file " + PathOf("absent.fx")}},
        {PathOf("broken.fx"), {"Failed to compile D3D Effect using Temp Device:\n "}},
        {PathOf("precompiled.fxo"), {"Failed to compile D3D Effect using Temp Device:\n "}},
    };
    for (const Case& c : cases)
    {
        ShaderReports().clear();
        NiD3DXEffectFile* file = nullptr;
        EXPECT_FALSE(NiD3DXEffectFactory::CompileFile(c.name.c_str(), file)) << c.name;
        EXPECT_EQ(file, nullptr);
        // A request by name gives nothing either (an empty name is refused without a report).
        EXPECT_EQ(NiD3DXEffectFactory::ObtainFile(c.name.c_str()), nullptr) << c.name;
        // Both calls report the same messages, hence twice the number. The empty name is reported
        // by CompileFile alone, hence 1.
        ASSERT_EQ(ShaderReports().size(), c.name.empty() ? 1 : 2 * c.messages.size()) << c.name;
        for (std::size_t i = 0; i < c.messages.size(); ++i)
        {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test.
            EXPECT_EQ(ShaderReports()[i].m_kText.rfind(c.messages[i], 0), 0u) << ShaderReports()[i].m_kText;
            EXPECT_EQ(ShaderReports()[i].m_uiCode, 1u);
            EXPECT_EQ(ShaderReports()[i].m_uiFlag, 0u);
        }
    }
    // The compiler's own text follows the compile failure.
    ShaderReports().clear();
    EXPECT_EQ(Obtain("broken.fx"), nullptr);
    ASSERT_EQ(ShaderReports().size(), 1u);
    // Longer than the fixed text with nothing between its line breaks, so the compiler's
    // explanation must be in it.
    EXPECT_GT(ShaderReports()[0].m_kText.size(),
              std::string("Failed to compile D3D Effect using Temp Device:\n \n").size());
    // Failed requests leave no entry behind, so they cannot block a later request.
    EXPECT_EQ(NiD3DXEffectFactory::Instance()->GetCachedFileCount(), 0u);

    ShaderReports().clear();
    ASSERT_NE(Obtain("good.fx"), nullptr);
    EXPECT_TRUE(ShaderReports().empty());
    EXPECT_EQ(NiD3DXEffectFactory::Instance()->GetCachedFileCount(), 1u);
}

// Tries the folder setting and the name in several forms, then a real request, and last the search
// without a factory.
TEST_F(EffectFactoryTest, NamesNotFoundAsGivenAreLookedForInTheEffectFolder)
{
    NiD3DXEffectFactory::Instance();
    NiD3DXEffectFactory::UseRenderer(m_kServices.get());
    struct Case
    {
        std::string directory;
        const char* name;
        bool found;
        const char* message;
    };
    const std::string folder = m_kFolder->NarrowProgramPath();
    // In the second row the directory part of the name is dropped and the trailing backslash is
    // not doubled, so the result is the same path as in the first row. The empty directory in the
    // last row is reported as such, not as a missing file.
    const Case cases[] = {
        {folder, "good.fx", true, nullptr},
        {folder + "\\", "Elsewhere\\good.fx", true, nullptr},
        {folder, "missing.fx", false, "D3D Effect file not found missing.fx\n"},
        {"", "good.fx", false, "Invalid or no D3D Effect directory\n"},
    };
    for (const Case& c : cases)
    {
        ShaderReports().clear();
        NiD3DXEffectFactory::SetEffectDirectory(c.directory.c_str());
        // Cleared for each case, so a path left by the previous one cannot pass the check.
        char path[260] = {};
        EXPECT_EQ(LocateEffectFile(c.name, path, sizeof(path)), c.found) << c.name;
        if (c.found)
        {
            EXPECT_EQ(std::string(path), folder + "\\good.fx");
            EXPECT_TRUE(ShaderReports().empty());
        }
        else
        {
            ASSERT_EQ(ShaderReports().size(), 1u);
            EXPECT_EQ(ShaderReports()[0].m_kText, c.message);
        }
    }
    // The last case left the directory empty, so it is set again before the real request.
    NiD3DXEffectFactory::SetEffectDirectory(folder.c_str());
    NiD3DXEffectFile* file = NiD3DXEffectFactory::ObtainFile("good.fx");
    ASSERT_NE(file, nullptr);
    // ObtainFile was called directly, so the file is handed to the fixture's list here.
    m_kOwned.push_back(file);
    // The file keeps the name it was asked for.
    EXPECT_EQ(file->GetName(), "good.fx");
    EXPECT_TRUE(file->HoldsLiveEffect());

    // Without a factory the folder is not consulted.
    NiD3DXEffectFactory::ShutDownFactory();
    ShaderReports().clear();
    char path[260] = {};
    EXPECT_FALSE(LocateEffectFile("good.fx", path, sizeof(path)));
    ASSERT_EQ(ShaderReports().size(), 1u);
    EXPECT_EQ(ShaderReports()[0].m_kText, "No valid D3D Effect factory\n");
}

// Checks the library's place in the start order and that stopping it takes the effect factory
// down.
TEST(D3DXEffectLibraryRegistrationTest, StartsAfterTheBinaryShadersAndItsShutdownEndsTheFactory)
{
    EXPECT_GE(GetD3DXEffectShaderLibraryRegistrationCount(), 1);
    EXPECT_TRUE(IsD3DXEffectShaderLibraryStarted());
    // Gives the position of a start function in the registry, or -1 when it is not registered.
    auto placeOf = [](void (*init)())
    {
        for (std::uint32_t i = 0; i < LibraryLifecycleRegistry::GetCount(); ++i)
        {
            if (LibraryLifecycleRegistry::GetInitAt(i) == init)
            {
                return static_cast<std::int32_t>(i);
            }
        }
        return -1;
    };
    const std::uint32_t count = LibraryLifecycleRegistry::GetCount();
    // The library is registered already; a repeated call must not add a second entry.
    RegisterD3DXEffectShaderLibrary();
    EXPECT_EQ(count, LibraryLifecycleRegistry::GetCount());
    // The order to keep is binary shaders, then effect shaders, then animation.
    const std::int32_t own = placeOf(&StartD3DXEffectShaderLibrary);
    EXPECT_LT(placeOf(&StartNSBShaderLibrary), own);
    EXPECT_LT(own, placeOf(&InitAnimationLibrary));

    // Creates the factory if there is none, so that stopping the library has something to end.
    NiD3DXEffectFactory::Instance();
    NiD3DXEffectFactory::SetEffectDirectory("anywhere");
    StopD3DXEffectShaderLibrary();
    EXPECT_EQ(NiD3DXEffectFactory::Existing(), nullptr);
    EXPECT_FALSE(IsD3DXEffectShaderLibraryStarted());
    // The started state is shared by the whole process, so the library is started again for the
    // tests that follow.
    StartD3DXEffectShaderLibrary();
}
