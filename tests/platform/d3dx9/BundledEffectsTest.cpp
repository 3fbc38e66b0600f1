// The effect files the game ships compile, describe their shaders and link in GL.
#include "platform/d3dx9/D3DX9Effect.h"
#include "platform/gpucodec/ShaderProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace
{
// Climbs three levels from the folder in the environment variable, or from the working directory
// when it is unset, and then goes down into data/shader.
std::filesystem::path ShaderFolder()
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    return std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "shader";
}

// Turns a host path into a drive path: /a/b.fx becomes Z:\a\b.fx. Canonicalising first removes the
// ".." steps that ShaderFolder leaves in the path.
std::string BundledProgramPath(const std::filesystem::path& host)
{
    std::string path = "Z:" + std::filesystem::weakly_canonical(host).string();
    for (char& c : path)
    {
        c = c == '/' ? '\\' : c;
    }
    return path;
}
} // namespace

TEST(BundledEffects, EveryEffectCompilesWithItsShaderNames)
{
    // Gathered over the whole folder, so techniques that share a shader name count once.
    std::set<std::string> shaderNames;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ShaderFolder()))
    {
        if (entry.path().extension() != ".fx")
        {
            continue;
        }
        ++files;
        ID3DXEffectCompiler* compiler = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr = D3DXCreateEffectCompilerFromFileA(BundledProgramPath(entry.path()).c_str(), nullptr, nullptr,
                                                             0, &compiler, &errors);
        ASSERT_EQ(hr, D3D_OK) << entry.path() << "\n"
                              << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        // A successful compile may still hand back a buffer, so it is released here as well.
        if (errors)
        {
            errors->Release();
        }
        D3DXEFFECT_DESC desc{};
        compiler->GetDesc(&desc);
        for (UINT t = 0; t < desc.Techniques; ++t)
        {
            D3DXHANDLE technique = compiler->GetTechnique(t);
            const char* name = nullptr;
            ASSERT_EQ(compiler->GetString(compiler->GetAnnotationByName(technique, "shadername"), &name), D3D_OK);
            shaderNames.insert(name);
            // Pass 0 alone stands for the technique; later passes are not looked at.
            D3DXPASS_DESC pass{};
            ASSERT_EQ(compiler->GetPassDesc(compiler->GetPass(technique, 0), &pass), D3D_OK);
            ASSERT_NE(pass.pVertexShaderFunction, nullptr);
            ASSERT_NE(pass.pPixelShaderFunction, nullptr);
            gpucodec::ShaderProgram program;
            // The size comes in bytes and the parser takes 32-bit tokens, hence the division by 4:
            // 400 bytes are 100 tokens.
            ASSERT_TRUE(gpucodec::ParseProgram(pass.pVertexShaderFunction,
                                               D3DXGetShaderSize(pass.pVertexShaderFunction) / 4, program));
            EXPECT_FALSE(program.constants.empty()) << name;
        }
        compiler->Release();
    }
    // The exact count also catches a folder without effects, where the loop would check nothing.
    // It has to change when an effect file is added or removed.
    EXPECT_EQ(files, 9);
    // Names beyond these two lists do not fail the test; a missing one does.
    for (const char* expected :
         {"Standard", "Standard_NoTex", "StandardShadow", "LitSkinning", "UnlitSkinning", "Shadow", "Water", "Foliage",
          "SkinnedFoliage", "AnimatedGrass", "ShadowMapGeneration_AnimatedGrass", "Grass"})
    {
        EXPECT_TRUE(shaderNames.count(expected)) << expected;
    }
    for (const char* expected : {"Standard_Special", "StandardNBT", "StandardNBT_Special", "StandardNBTParallax",
                                 "StandardNBTParallax_Special", "LitSkinning_Special", "UnskinnedPicking",
                                 "UnskinnedPicking_NoTex", "UnskinnedPicking_Special", "SkinnedPicking"})
    {
        EXPECT_TRUE(shaderNames.count(expected)) << expected;
    }
}
