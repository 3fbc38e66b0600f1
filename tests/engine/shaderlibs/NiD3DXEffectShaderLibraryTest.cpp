// The effect library: the files of its folders, the shaders found by shader name, the files it
// refuses, and files shared by two libraries over one folder.
#include "EffectTestFixture.h"

#include "engine/renderer/shaders/NiShaderDesc.h"
#include "engine/shaderlibs/NiD3DXEffectShader.h"
#include "engine/shaderlibs/NiD3DXEffectShaderLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
// "Lit" is the shader name of technique "LitHigh"; "Plain" goes by its own name.
const char* const kLitEffect = R"(
row_major float4x4 WVP : WorldViewProjection;
float4 VS(float4 pos : POSITION) : POSITION { return mul(pos, WVP); }
float4 PS() : COLOR0 { return float4(1, 0, 0, 1); }
technique LitHigh <string shadername = "Lit"; int implementation = 0;>
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
technique Plain
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
)";

// The one technique has no shadername annotation, so it is looked up by its technique name,
// "Other". The text compiles, which matters where a file is turned down for its extension and not
// for its content.
const char* const kOtherEffect = R"(
float4 VS(float4 pos : POSITION) : POSITION { return pos; }
float4 PS() : COLOR0 { return float4(0, 1, 0, 1); }
technique Other { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";

struct EffectLibraryDeleter
{
    void operator()(NiD3DXEffectShaderLibrary* library) const { delete library; }
};
using EffectLibraryHolder = std::unique_ptr<NiD3DXEffectShaderLibrary, EffectLibraryDeleter>;

// Searches each trace line for the text as a substring. Callers that end the text in "\n" rely on
// the trace line carrying its own newline; that also pins the end of the path, so a longer path
// with the same beginning does not match.
bool TracedByEffectLibrary(const NiD3DXEffectShaderLibrary& library, const std::string& text)
{
    const std::vector<std::string>& trace = library.LoadTrace();
    return std::any_of(trace.begin(), trace.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}
} // namespace

class EffectLibraryTest : public EffectTest
{
protected:
    // The count handed over is the size of the vector, so a trailing nullptr counts as an entry:
    // {folder, nullptr} passes 2. An empty vector passes 0. The check ties the return value to the
    // out pointer, so success without a library, or a library left behind by a failure, fails
    // whichever test called this. The caller owns the result through the holder.
    EffectLibraryHolder Create(const std::vector<const char*>& folders)
    {
        NiD3DXEffectShaderLibrary* library = nullptr;
        const bool made = CreateD3DXEffectShaderLibrary(m_kServices.get(), static_cast<std::int32_t>(folders.size()),
                                                        const_cast<const char**>(folders.data()), true, library);
        EXPECT_EQ(made, library != nullptr);
        return EffectLibraryHolder(library);
    }
};

TEST_F(EffectLibraryTest, ShadersAreFoundByShaderNameAndBrokenFilesAreSkipped)
{
    m_kFolder->Write("lit.fx", kLitEffect);
    m_kFolder->Write("deep/other.fx", kOtherEffect);
    m_kFolder->Write("broken.fx", "technique { this is not an effect");
    const std::string folder = m_kFolder->NarrowProgramPath();
    EffectLibraryHolder library = Create({folder.c_str(), nullptr});
    ASSERT_NE(library, nullptr);
    EXPECT_STREQ(library->GetName(), "NiD3DXEffectShaderLib");
    // Three files were written and two are held, because broken.fx does not compile. One bad file
    // must not cost the library the others.
    EXPECT_EQ(library->Files().size(), 2u);
    // The scan's own lines: the subfolder entered, each file taken.
    EXPECT_TRUE(TracedByEffectLibrary(*library, "    Recurse directory " + PathOf("deep\\") + "\n"));
    EXPECT_TRUE(TracedByEffectLibrary(*library, "        Found .FX File " + PathOf("deep\\other.fx") + "\n"));
    EXPECT_TRUE(TracedByEffectLibrary(*library, "        Found .FX File " + PathOf("lit.fx") + "\n"));
    EXPECT_TRUE(TracedByEffectLibrary(*library, "Failed to load " + PathOf("broken.fx")));
    EXPECT_TRUE(Reported("Failed to compile D3D Effect using Temp Device"));

    // A shader name that differs from its technique's name is found as well.
    auto* lit = dynamic_cast<NiD3DXEffectShader*>(library->ShaderFor(m_kServices.get(), "Lit", 0));
    // ShaderFor hands back a more general type, so the cast also checks that the shader found
    // really is an effect shader.
    ASSERT_NE(lit, nullptr);
    EXPECT_STREQ(lit->GetName(), "Lit");
    EXPECT_NE(library->ShaderFor(m_kServices.get(), "Plain", 0), nullptr);
    EXPECT_NE(library->ShaderFor(m_kServices.get(), "Other", 0), nullptr);
    EXPECT_EQ(library->ShaderFor(m_kServices.get(), "Missing", 0), nullptr);
    // A file can be looked up by technique name as well as by shader name; both names of the one
    // technique lead to the same file.
    EXPECT_EQ(library->FileFor("LitHigh"), library->FileFor("Lit"));

    // The description holds the three shaders.
    NiShaderLibraryDesc* description = library->LibraryDescription();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->ShaderCount(), 3u);

    // The same file again is refused.
    EXPECT_FALSE(library->InsertFile(library->Files().front()));
    // A refused duplicate also leaves a line in the trace, while a null file is turned down by the
    // return value.
    EXPECT_TRUE(TracedByEffectLibrary(*library, "already in list??"));
    EXPECT_FALSE(library->InsertFile(nullptr));
}

TEST_F(EffectLibraryTest, NoLibraryWithoutEffectFilesOrRenderer)
{
    EXPECT_EQ(Create({}), nullptr);
    m_kFolder->Write("readme.txt", "not an effect");
    // The extension begins with .fx but does not end there, so a scan that matched only the
    // beginning would take this file and make a library.
    m_kFolder->Write("wrong.fx2", kOtherEffect);
    const std::string folder = m_kFolder->NarrowProgramPath();
    EXPECT_EQ(Create({folder.c_str()}), nullptr);
    NiD3DXEffectShaderLibrary* library = nullptr;
    const char* folders[] = {folder.c_str()};
    EXPECT_FALSE(
        CreateD3DXEffectShaderLibrary(static_cast<NiD3DRendererServices*>(nullptr), 1, folders, true, library));
    EXPECT_EQ(library, nullptr);
}

TEST_F(EffectLibraryTest, TwoLibrariesOverOneFolderShareItsFilesSafely)
{
    m_kFolder->Write("lit.fx", kLitEffect);
    const std::string folder = m_kFolder->NarrowProgramPath();
    EffectLibraryHolder first = Create({folder.c_str()});
    EffectLibraryHolder second = Create({folder.c_str()});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The factory's cache hands both the same file; the first to go must leave it to the other.
    ASSERT_EQ(first->Files().front(), second->Files().front());
    first.reset();
    EXPECT_NE(second->ShaderFor(m_kServices.get(), "Lit", 0), nullptr);
    second.reset();
    // A count of zero shows that both libraries gave their hold on the file back. A hold kept by
    // either one would leave the file in the factory's process-wide cache for later tests.
    EXPECT_EQ(NiD3DXEffectFactory::Instance()->GetCachedFileCount(), 0u);
}
