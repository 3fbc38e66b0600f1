/*
 * Sets up the shader system for shader tests and takes it down again. LoadBundledShaders must run
 * before a test uses shaders; TearDown then empties the process-wide factories, so the next test
 * starts without this one's libraries and folders.
 */
#include "BundledShadersFixture.h"

#include "base/graphic/shaders/ShaderHelper.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "engine/shaderlibs/NiD3DXEffectFactory.h"

#include <cstdlib>
#include <filesystem>

void BundledShadersTest::TearDown()
{
    SHADERSYSTEM()->ReleaseShaders();
    if (NiShaderFactory* factory = NiShaderFactory::GetInstance())
    {
        factory->EmptyShaderCache();
        factory->DropAllLibraries();
        factory->DropAllProgramDirectories();
        if (NiD3DShaderProgramFactory* programs = NiD3DShaderProgramFactory::Instance())
        {
            programs->DropAllProgramDirectories();
        }
        SetShaderParserCallback(nullptr);
        SetShaderLibraryCallback(nullptr);
    }
    NiD3DXEffectFactory::ShutDownFactory();
    DX9RendererTest::TearDown();
}

bool BundledShadersTest::LoadBundledShaders()
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    // Three levels above the source folder: with the variable at /w/tests/base/graphic this is
    // /w/data/shader. Unset, the working directory is the start.
    const std::filesystem::path bundled =
        std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "shader";
    for (const auto& entry : std::filesystem::directory_iterator(bundled))
    {
        // copy_file throws when the target exists, so call this once per test.
        std::filesystem::copy_file(entry.path(), m_kFolder.Path() / entry.path().filename());
    }
    return ShaderHelper::SetupShaderSystem({m_kFolder.NarrowProgramPath()}) &&
           SHADERSYSTEM()->Initialize({m_kFolder.ProgramPath()});
}
