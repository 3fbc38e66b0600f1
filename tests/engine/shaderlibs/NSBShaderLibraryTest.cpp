// The binary shader library over folders of ".NSB" files.
#include "NSBLayerFixture.h"
#include "TempFolder.h"

#include "engine/animation/NiAnimationLibrary.h"
#include "engine/collision/CollisionLibrary.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiMemStream.h"
#include "engine/shaderlibs/NSBShaderLibrary.h"
#include "engine/shaderlibs/ShaderFileSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// The bytes of a shader file with one implementation.
std::string ShaderFile(const std::string& name, std::uint32_t pixelVersion = 0xFFFF0200)
{
    NSBShaderPtr shader = new NSBShader;
    shader->SetName(name);
    NSBImplementation* implementation = shader->GetImplementation("Main", true, 0);
    implementation->GetRequirements()->m_uiPSVersion = pixelVersion;
    implementation->GetRequirements()->m_uiPlatformFlags = 2;
    implementation->GetPass(0, true);
    // Saving to memory gives the exact bytes of a file, which tests can write whole or cut short
    // to get a damaged one.
    NiMemStream stream;
    EXPECT_TRUE(shader->SaveBinary(stream));
    // The size is passed because binary data can contain zero bytes, at which a string made from
    // the pointer alone would end.
    return std::string(stream.GetBuffer(), stream.GetSize());
}

// Looks for the text anywhere within a line, so a test can give just the part of a message it
// cares about.
bool Traced(const NSBShaderLibrary& library, const std::string& text)
{
    return std::any_of(library.LoadTrace().begin(), library.LoadTrace().end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

struct LibraryDeleter
{
    void operator()(NSBShaderLibrary* library) const { delete library; }
};
using LibraryHolder = std::unique_ptr<NSBShaderLibrary, LibraryDeleter>;

LibraryHolder Create(const std::vector<std::string>& folders, bool recurse = false)
{
    // Holds pointers into the strings of folders, which stay alive for the whole call. An empty
    // list passes a count of 0.
    std::vector<const char*> names;
    for (const std::string& folder : folders)
    {
        names.push_back(folder.c_str());
    }
    return LibraryHolder(NSBShaderLibrary::Create(static_cast<std::int32_t>(names.size()), names.data(), recurse));
}
} // namespace

TEST(ShaderFileSearchTest, FilesByExtensionDepthFirstWhenRecursing)
{
    testsupport::TempFolder folder;
    folder.Write("a.NSB", "x");
    folder.Write("b.nsb", "x");
    folder.Write("c.NSF", "x");
    // A name equal to the extension but without the dot must not be taken for a shader file.
    folder.Write("nsb", "x");
    folder.Write("m/deep/d.Nsb", "x");
    const std::string path = folder.NarrowProgramPath();
    ShaderFileList flat;
    // Finds a.NSB and b.nsb, as the extension matches in any letter case; d.Nsb is left out
    // because subfolders are not entered.
    EXPECT_EQ(2u, FindShaderFiles(path.c_str(), ".NSB", false, flat));
    ShaderFileList deep;
    // The folder is accepted with a closing backslash as well as without one, and recursion adds
    // the file two levels down.
    ASSERT_EQ(3u, FindShaderFiles((path + "\\").c_str(), ".NSB", true, deep));
    EXPECT_NE(std::wstring::npos, deep.PathAt(0).find(L"a.NSB"));
    EXPECT_NE(std::wstring::npos, deep.PathAt(1).find(L"b.nsb"));
    EXPECT_NE(std::wstring::npos, deep.PathAt(2).find(L"d.Nsb"));
    ShaderFileList none;
    EXPECT_EQ(0u, FindShaderFiles("", ".NSB", true, none));
    EXPECT_EQ(0u, FindShaderFiles(path.c_str(), "", true, none));
    EXPECT_EQ(0u, FindShaderFiles((path + "\\missing").c_str(), ".NSB", true, none));
    // The extension must end the file name itself; one on a folder in the path does not count.
    EXPECT_FALSE(AddFileIfExtension(L"dir.NSB\\file", ".NSB", none));
    EXPECT_EQ(0u, none.GetCount());
}

TEST(NSBShaderLibraryTest, LoadsEachShaderOnceAndGoesOnPastDamagedFiles)
{
    testsupport::TempFolder first;
    testsupport::TempFolder second;
    testsupport::TempFolder empty;
    first.Write("Glow.NSB", ShaderFile("Glow"));
    // Cutting the file to 30 bytes makes loading stop partway, which must not keep the files after
    // it from being loaded.
    first.Write("Broken.NSB", ShaderFile("Broken").substr(0, 30));
    // Pixel version 1.1 here against 2.0 in the later copy, so the lowest version checked below
    // also shows that this first "Water" was the one kept.
    first.Write("Water.nsb", ShaderFile("Water", 0xFFFF0101));
    second.Write("Glow.NSB", ShaderFile("Glow"));
    second.Write("Other.NSB", ShaderFile("Water")); // same shader under another file name
    LibraryHolder library = Create({empty.NarrowProgramPath(), first.NarrowProgramPath(), second.NarrowProgramPath()});
    ASSERT_NE(nullptr, library);
    // Five files give two shaders: one is damaged and two repeat a shader that is already there.
    EXPECT_EQ(2u, library->GetShaderCount());
    EXPECT_STREQ("NSBShaderLib", library->GetName());
    // The two repeats are told apart: Glow.NSB is noticed with its path, while Other.NSB is
    // noticed by the name of the shader inside it.
    EXPECT_TRUE(Traced(*library, "Glow (" + second.NarrowProgramPath() + "\\Glow.NSB) already loaded?"));
    EXPECT_TRUE(Traced(*library, "Failed to load"));
    EXPECT_TRUE(Traced(*library, "file ends inside"));
    EXPECT_TRUE(Traced(*library, "Shader Water already in list??"));
    // Neither the empty folder nor the folders with a failure but a loaded shader count as failed.
    EXPECT_FALSE(Traced(*library, "LoadNSBShaders failed"));

    NiShaderLibraryDesc* description = library->LibraryDescription();
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(2u, description->ShaderCount());
    // The range spans the loaded shaders, from the 1.1 of "Water" to the 2.0 of "Glow".
    EXPECT_EQ(0xFFFF0101u, description->LowestPixelShaderVersion());
    EXPECT_EQ(0xFFFF0200u, description->HighestPixelShaderVersion());
    EXPECT_EQ(2u, description->PlatformMask());
    EXPECT_FALSE(library->InsertShader(nullptr));
}

TEST(NSBShaderLibraryTest, NoLibraryWithoutShaders)
{
    testsupport::TempFolder broken;
    testsupport::TempFolder empty;
    broken.Write("A.NSB", "nsb");
    broken.Write("B.NSB", ShaderFile("B").substr(0, 8));
    // When no file loads, the result is null and not an empty library, whether the files are
    // damaged, absent or no folder is given.
    EXPECT_EQ(nullptr, Create({broken.NarrowProgramPath()}));
    EXPECT_EQ(nullptr, Create({empty.NarrowProgramPath()}));
    EXPECT_EQ(nullptr, Create({}));

    // A junk address that is never followed. It only proves that a failed call sets the output to
    // null instead of leaving it as it was.
    NSBShaderLibrary* library = reinterpret_cast<NSBShaderLibrary*>(1);
    const char* folders[] = {nullptr};
    EXPECT_FALSE(CreateNSBShaderLibrary(nullptr, 1, folders, true, library));
    EXPECT_EQ(nullptr, library);
}

using NSBShaderLibraryFactoryTest = NSBLayerTest;

TEST_F(NSBShaderLibraryFactoryTest, FactoryBuildsShadersByExactName)
{
    testsupport::TempFolder folder;
    // Placed in a subfolder, so the library finds it only when the recurse flag is passed through
    // the factory.
    folder.Write("sub/Glow.NSB", ShaderFile("Glow"));
    const std::string path = folder.NarrowProgramPath();
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    factory->m_pfnLibraryCreate = [](const char* name, NiRenderer* renderer, std::int32_t count,
                                     const char* directories[], bool recurse, NiShaderLibrary*& library)
    {
        // The output is a reference to a base class pointer, to which an NSBShaderLibrary pointer
        // can't bind, so a local takes the result and is copied over.
        NSBShaderLibrary* made = nullptr;
        // For any other library name the creation is not tried, and the output becomes null along
        // with a false result.
        const bool result = std::string(name).find("NSBShaderLib") != std::string::npos &&
                            CreateNSBShaderLibrary(renderer, count, directories, recurse, made);
        library = made;
        return result;
    };
    const char* folders[] = {path.c_str()};
    ASSERT_TRUE(LoadAndRegisterShaderLibrary("NSBShaderLib", 1, folders, true));
    NiShader* shader = factory->RetrieveShader("Glow", 0, false);
    ASSERT_NE(nullptr, shader);
    EXPECT_STREQ("Glow", shader->GetName());
    // Shader names are matched with their letter case, unlike file extensions.
    EXPECT_EQ(nullptr, factory->RetrieveShader("glow", 0, false));
    // The factory is a single shared instance, so the hook, the cache and the libraries are all
    // cleared for the tests that follow. The cache is emptied before the shader, which the test
    // owns, is deleted.
    factory->m_pfnLibraryCreate = nullptr;
    factory->EmptyShaderCache();
    factory->DropAllLibraries();
    delete shader;
}

TEST(NSBShaderLibraryRegistrationTest, StartedWithTheEngineLibrariesAfterCollision)
{
    EXPECT_GE(GetNSBShaderLibraryRegistrationCount(), 1);
    EXPECT_TRUE(IsNSBShaderLibraryStarted());
    // Gives the place of a start function in the registry, or -1 when it is not registered.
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
    // Registering a second time must not add another entry, so the count stays as it was.
    RegisterNSBShaderLibrary();
    EXPECT_EQ(count, LibraryLifecycleRegistry::GetCount());
    // Start order follows the place in the registry, so this library must stand after collision
    // and before animation.
    const std::int32_t own = placeOf(&StartNSBShaderLibrary);
    EXPECT_LT(placeOf(&InitCollisionLibrary), own);
    EXPECT_LT(own, placeOf(&InitAnimationLibrary));
}
