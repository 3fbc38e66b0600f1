// The ground's generated effect file compiles, and every ground shader the graphic system's table
// names has its technique there.
#include "GroundEffectFile.h"

#include "platform/d3dx9/D3DX9Effect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

TEST(GroundEffects, EveryGroundShaderCompiles)
{
    const std::filesystem::path file = std::filesystem::path(MENAGERIE_RUN_DIR) / "shader" / "GroundTile.fx";
    // Checked first so that a file that was never generated is reported as such and not as a
    // compile error.
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string path = GroundEffectFile();
    ID3DXEffectCompiler* compiler = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr = D3DXCreateEffectCompilerFromFileA(path.c_str(), nullptr, nullptr, 0, &compiler, &errors);
    ASSERT_EQ(hr, D3D_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    if (errors)
    {
        errors->Release();
    }
    D3DXEFFECT_DESC desc{};
    compiler->GetDesc(&desc);
    std::set<std::string> names;
    for (UINT t = 0; t < desc.Techniques; ++t)
    {
        D3DXHANDLE technique = compiler->GetTechnique(t);
        const char* name = nullptr;
        // The name collected is the "shadername" annotation, not the technique's own name, so a
        // technique without that annotation fails here.
        ASSERT_EQ(compiler->GetString(compiler->GetAnnotationByName(technique, "shadername"), &name), D3D_OK);
        D3DXPASS_DESC pass{};
        // Pass 0 stands for the technique; its two shader pointers must both be set.
        ASSERT_EQ(compiler->GetPassDesc(compiler->GetPass(technique, 0), &pass), D3D_OK) << name;
        EXPECT_NE(pass.pVertexShaderFunction, nullptr) << name;
        EXPECT_NE(pass.pPixelShaderFunction, nullptr) << name;
        // The set stores its own copy of the string, so the names can still be checked after the
        // compiler is released.
        names.insert(name);
    }
    compiler->Release();
    // Ten set names times two forms give twenty names, such as GroundTileTrippleSetDeepSea. The
    // spelling "Tripple" is part of the name looked up.
    const char* sets[] = {"Single", "Double", "Tripple", "Quad", "Quint", "Sext", "Sept", "Oct", "Non", "Dec"};
    for (const char* set : sets)
    {
        for (const char* form : {"DeepSea", "DeepSeaNormal"})
        {
            const std::string name = std::string("GroundTile") + set + "Set" + form;
            EXPECT_TRUE(names.count(name)) << name;
        }
    }
    for (const char* name :
         {"PickGroundTile", "PickGroundTileDeepSea", "ShadowMapGeneration_GroundTile", "SkirtStandard"})
    {
        EXPECT_TRUE(names.count(name)) << name;
    }
}
