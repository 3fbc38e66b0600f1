// The start-up shader set-up on a copy of the bundled shader folder: text shaders compiled, the
// binary and the effect library registered, every bundled shader found by the factory, and a
// second set-up or a reset leaving the program directories as they were.
#include "DX9RendererFixture.h"
#include "TempFolder.h"

#include "base/graphic/shaders/ShaderHelper.h"
#include "engine/main/render/NiShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "engine/renderer/shaders/NiShaderDesc.h"
#include "engine/shaderlibs/NiD3DXEffectFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The path starts at MENAGERIE_TEST_SOURCE, or at the current directory when the variable is
// unset, and climbs three levels before entering data/shader. With the variable set to /w/a/b/c,
// the result names /w/data/shader.
std::filesystem::path BundledShaderFolder()
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    return std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "shader";
}

// The report callback takes no user pointer, so the messages go to this one list. It outlives each
// fixture, which is why SetUp clears it.
std::vector<std::string>& Reports()
{
    static std::vector<std::string> reports;
    return reports;
}

std::int32_t CollectReport(const char* message, std::uint32_t, std::uint32_t)
{
    Reports().emplace_back(message);
    return 0;
}

// The walk keeps its place in an opaque cursor that starts null, and it ends at the first null
// folder. Without a program factory the loop body never runs, so the result is empty and the null
// pointer is not used.
std::vector<std::string> ProgramDirectories()
{
    std::vector<std::string> folders;
    NiD3DShaderProgramFactory* programs = NiD3DShaderProgramFactory::Instance();
    void* position = nullptr;
    for (const char* folder = programs ? programs->BeginProgramDirectoryWalk(position) : nullptr; folder;
         folder = programs->ContinueProgramDirectoryWalk(position))
    {
        folders.emplace_back(folder);
    }
    return folders;
}

// A null library or a missing description gives an empty list, because the loop tests the
// description before asking it for its count.
std::vector<std::string> ShaderNames(NiShaderLibrary* library)
{
    std::vector<std::string> names;
    NiShaderLibraryDesc* description = library ? library->LibraryDescription() : nullptr;
    for (std::uint32_t i = 0; description && i < description->ShaderCount(); ++i)
    {
        names.emplace_back(description->ShaderDescriptionAt(i)->NameText());
    }
    return names;
}
} // namespace

class ShaderHelperTest : public DX9RendererTest
{
protected:
    void SetUp() override
    {
        DX9RendererTest::SetUp();
        // Without a renderer the rest of the set-up is left out. m_pkFactory then stays null,
        // which TearDown takes as the sign to skip the factory clean-up.
        if (!m_spRenderer)
        {
            return;
        }
        m_pkFactory = NiShaderFactory::GetInstance();
        ASSERT_NE(m_pkFactory, nullptr);
        ASSERT_NE(NiD3DShaderProgramFactory::Instance(), nullptr);
        // The callback goes in before any test sets up shaders, so messages from that set-up are
        // collected too.
        m_pkFactory->m_pfnErrorReport = &CollectReport;
        Reports().clear();
        // Compiling writes .NSB files beside the sources, so the tests work on a copy and leave
        // the bundled folder untouched. The loop does not descend into subfolders, and copy_file
        // throws on an entry that is not a regular file, so the folder has to stay flat.
        for (const auto& entry : std::filesystem::directory_iterator(BundledShaderFolder()))
        {
            std::filesystem::copy_file(entry.path(), m_kFolder.Path() / entry.path().filename());
        }
    }
    void TearDown() override
    {
        // The factories are shared instances that outlive the fixture. Cached shaders, libraries,
        // directories and callbacks are all dropped here so that the next test starts from
        // nothing.
        if (m_pkFactory)
        {
            m_pkFactory->EmptyShaderCache();
            m_pkFactory->DropAllLibraries();
            m_pkFactory->DropAllProgramDirectories();
            if (NiD3DShaderProgramFactory* programs = NiD3DShaderProgramFactory::Instance())
            {
                programs->DropAllProgramDirectories();
            }
            SetShaderParserCallback(nullptr);
            SetShaderLibraryCallback(nullptr);
            m_pkFactory->m_pfnErrorReport = nullptr;
        }
        // This runs even when SetUp stopped early, and before the base class takes the renderer
        // down.
        NiD3DXEffectFactory::ShutDownFactory();
        DX9RendererTest::TearDown();
    }

    // Borrowed from the shared instance and not owned; null means that SetUp found no renderer.
    NiShaderFactory* m_pkFactory = nullptr;
    testsupport::TempFolder m_kFolder;
};

TEST_F(ShaderHelperTest, CompilesRegistersAndFindsEveryBundledShader)
{
    const std::string folder = m_kFolder.NarrowProgramPath();
    ASSERT_TRUE(ShaderHelper::SetupShaderSystem({folder}));

    // The text shaders were compiled beside their sources.
    EXPECT_TRUE(std::filesystem::exists(m_kFolder.Path() / "FixedTwoPass.NSB"));
    EXPECT_TRUE(std::filesystem::exists(m_kFolder.Path() / "SkinnedLit.NSB"));

    NiShaderLibrary* binary = m_pkFactory->LookUpLibrary("NSBShaderLib");
    NiShaderLibrary* effects = m_pkFactory->LookUpLibrary("NiD3DXEffectShaderLib");
    ASSERT_NE(binary, nullptr);
    ASSERT_NE(effects, nullptr);
    std::vector<std::string> names = ShaderNames(binary);
    const std::vector<std::string> effectNames = ShaderNames(effects);
    // Only a lower bound is checked, so adding shaders to the bundle does not break the test.
    EXPECT_GE(names.size(), 2u);
    EXPECT_FALSE(effectNames.empty());
    names.insert(names.end(), effectNames.begin(), effectNames.end());
    // EXPECT lets the loop go on after a miss, so one run names every shader that cannot be found.
    for (const std::string& name : names)
    {
        EXPECT_NE(m_pkFactory->RetrieveShader(name.c_str(), 0xFFFFFFFFu, true), nullptr) << name;
    }
    // The streamed text is evaluated only on failure, when the list has a first entry, so front()
    // is not called on an empty list.
    EXPECT_TRUE(Reports().empty()) << Reports().front();
    // A deliberate miss shows that the callback is really connected. Without it, the empty list
    // checked above would prove little.
    EXPECT_EQ(m_pkFactory->RetrieveShader("NoSuchShader", 0, true), nullptr);
    ASSERT_FALSE(Reports().empty());
    EXPECT_NE(Reports().back().find("Failed to find shader NoSuchShader"), std::string::npos);

    // Set up again and reset: the folder stays one program directory.
    EXPECT_EQ(ProgramDirectories().size(), 1u);
    ASSERT_TRUE(ShaderHelper::SetupShaderSystem({folder}));
    EXPECT_EQ(ProgramDirectories().size(), 1u);
    ASSERT_TRUE(ShaderHelper::ResetShaderSystem({folder}));
    EXPECT_EQ(ProgramDirectories().size(), 1u);
    // The reset must leave the effect library registered and not merely keep the directory count
    // at one.
    EXPECT_NE(m_pkFactory->LookUpLibrary("NiD3DXEffectShaderLib"), nullptr);
}

TEST_F(ShaderHelperTest, EmptyFolderEntriesAreSkippedAndNamesMatchByContainment)
{
    // No folders, or only an empty one: no directories, no libraries (nothing to load).
    ASSERT_TRUE(ShaderHelper::SetupShaderSystem({}));
    ASSERT_TRUE(ShaderHelper::SetupShaderSystem({""}));
    EXPECT_TRUE(ProgramDirectories().empty());
    EXPECT_EQ(m_pkFactory->LookUpLibrary("NSBShaderLib"), nullptr);
    EXPECT_EQ(m_pkFactory->LookUpLibrary("NiD3DXEffectShaderLib"), nullptr);

    // The creation callback by name: a name holding both words makes the binary library.
    const std::string folder = m_kFolder.NarrowProgramPath();
    ShaderHelper::RunParser("NSFParserLib.np9", m_spRenderer, folder.c_str(), true);
    EXPECT_EQ(ShaderHelper::RunParser("OtherParser.np9", m_spRenderer, folder.c_str(), true), 0u);
    // The leading null entry checks that library creation passes over a missing folder and still
    // uses the second one.
    const char* folders[] = {nullptr, folder.c_str()};
    NiShaderLibrary* library = nullptr;
    ASSERT_TRUE(ShaderHelper::CreateShaderLibrary("NSBShaderLib+NiD3DXEffectShaderLib", m_spRenderer, 2, folders, true,
                                                  library));
    ASSERT_NE(library, nullptr);
    EXPECT_STREQ(library->GetName(), "NSBShaderLib");
    // The next call overwrites the raw pointer, so a counted pointer takes hold of the binary
    // library first.
    NiShaderLibraryPtr binary = library;
    ASSERT_TRUE(
        ShaderHelper::CreateShaderLibrary("NiD3DXEffectShaderLib.nl9", m_spRenderer, 2, folders, true, library));
    NiShaderLibraryPtr effects = library;
    EXPECT_STREQ(library->GetName(), "NiD3DXEffectShaderLib");
    EXPECT_FALSE(ShaderHelper::CreateShaderLibrary("Unknown.nl9", m_spRenderer, 2, folders, true, library));
    // The variable still held the effect library before the failed call, so null here shows that a
    // failure clears the output.
    EXPECT_EQ(library, nullptr);
}
