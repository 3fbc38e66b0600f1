// The text shader compiler's run over folders: which files it takes, what it writes where, and
// what a failing file does to the run.
#include "SafeWriteCalls.h"
#include "TempFolder.h"

#include "engine/main/core/NiMemStream.h"
#include "engine/shaderlibs/NSBShader.h"
#include "engine/shaderlibs/nsf/NSFCompiler.h"
#include "engine/shaderlibs/nsf/NSFParseContext.h"
#include "engine/shaderlibs/nsf/NSFParser.h"
#include "engine/shaderlibs/nsf/NSFScanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Builds a small shader that compiles without errors. Its name decides the name of the written
// file, and the closing newline lets several be joined into one text.
std::string OneShader(const std::string& name)
{
    return "NSFShader " + name + " { Implementation Main { Pass { VSProgram quad.vsh } } }\n";
}

// Runs the compiler with its console output captured and thrown away. The result counts written
// shaders, not source files: a file with two shaders adds 2. The capture has to end before the
// return, since GoogleTest allows one at a time.
std::uint32_t Compile(const std::string& folder, bool recurse)
{
    testing::internal::CaptureStdout();
    const std::uint32_t written = CompileNSFDirectory(folder.c_str(), recurse);
    testing::internal::GetCapturedStdout();
    return written;
}

bool Exists(const testsupport::TempFolder& folder, const std::string& relative)
{
    return std::filesystem::exists(folder.Path() / relative);
}
} // namespace

TEST(NSFCompilerTest, TakesTextShaderFilesByExtensionWithoutRegardToCase)
{
    testsupport::TempFolder folder;
    folder.Write("a.nsf", OneShader("Alpha"));
    folder.Write("B.NSF", OneShader("Beta"));
    // The last extension decides, so a text file ending in .nsf.bak is passed over. The next one
    // holds valid shader text under the output extension and must not be taken as input either.
    folder.Write("c.nsf.bak", OneShader("Gamma"));
    folder.Write("d.nsb", OneShader("Delta"));
    EXPECT_EQ(Compile(folder.NarrowProgramPath(), false), 2u);
    EXPECT_TRUE(Exists(folder, "Alpha.NSB"));
    EXPECT_TRUE(Exists(folder, "Beta.NSB"));
    EXPECT_FALSE(Exists(folder, "Gamma.NSB"));
    EXPECT_FALSE(Exists(folder, "Delta.NSB"));
    // The written file is the shader as the library reads it.
    NSBShaderPtr shader = new NSBShader;
    EXPECT_TRUE(shader->Load(std::wstring(folder.ProgramPath() + L"\\Alpha.NSB")));
    EXPECT_EQ(shader->GetName(), "Alpha");
}

TEST(NSFCompilerTest, RecursesOnRequestAndWritesBesideEachFile)
{
    struct Case
    {
        bool recurse;
        bool trailingSeparator;
        std::uint32_t written;
    };
    // Recursion is crossed with a trailing separator, which must change neither the count nor the
    // place of the output. Each round needs a fresh folder, or files written by an earlier round
    // would satisfy or break the checks.
    for (const Case c : {Case{false, false, 1}, Case{false, true, 1}, Case{true, false, 2}, Case{true, true, 2}})
    {
        testsupport::TempFolder folder;
        folder.Write("top.nsf", OneShader("Top"));
        folder.Write("one/two/deep.nsf", OneShader("Deep"));
        const std::string path = folder.NarrowProgramPath() + (c.trailingSeparator ? "\\" : "");
        EXPECT_EQ(Compile(path, c.recurse), c.written);
        EXPECT_TRUE(Exists(folder, "Top.NSB"));
        EXPECT_EQ(Exists(folder, "one/two/Deep.NSB"), c.recurse);
        // The output of a nested file belongs beside its source, so it must not turn up in the
        // folder the run started from, with or without recursion.
        EXPECT_FALSE(Exists(folder, "Deep.NSB"));
    }
}

TEST(NSFCompilerTest, EachShaderOfAFileIsWrittenUnderItsOwnName)
{
    testsupport::TempFolder folder;
    // The source file's own name plays no part in the output: two shaders give two files named
    // after the shaders, and no effects.NSB appears.
    folder.Write("effects.nsf", OneShader("Skin") + OneShader("Glow"));
    EXPECT_EQ(Compile(folder.NarrowProgramPath(), false), 2u);
    EXPECT_TRUE(Exists(folder, "Skin.NSB"));
    EXPECT_TRUE(Exists(folder, "Glow.NSB"));
    EXPECT_FALSE(Exists(folder, "effects.NSB"));
}

TEST(NSFCompilerTest, FilesWithErrorsWriteNothingAndTheRunGoesOn)
{
    testsupport::TempFolder folder;
    // A syntax error after a complete shader: nothing of the file is written.
    folder.Write("broken.nsf", OneShader("Before") + "NSFShader After { Attributes { Attrib_Float f Artist 1 } }");
    // A counted action error.
    folder.Write("nested.nsf", "NSFShader Nested { Implementation I { VS_ConstantMap { { Platform = DX9 "
                               "{ Platform = DX8 CM_Defined A 0 0 } } } } }");
    // The shader before the open comment is complete, but the unterminated comment is a counted
    // error, so it is held back like the one in broken.nsf.
    folder.Write("comment.nsf", OneShader("Commented") + "/* never closed");
    // Only reported problems: the file is written.
    folder.Write("reported.nsf", "NSFShader Reported { Implementation I { RenderStates { NoSuchState = TRUE "
                                 "ZFunc = Wrong } PackingDef Missing } }");
    folder.Write("good.nsf", OneShader("Good"));
    // Five source files go in and two shaders come out, from reported.nsf and good.nsf. The three
    // failing files neither stop the run nor add to the count.
    EXPECT_EQ(Compile(folder.NarrowProgramPath(), false), 2u);
    EXPECT_FALSE(Exists(folder, "Before.NSB"));
    EXPECT_FALSE(Exists(folder, "After.NSB"));
    EXPECT_FALSE(Exists(folder, "Nested.NSB"));
    EXPECT_FALSE(Exists(folder, "Commented.NSB"));
    EXPECT_TRUE(Exists(folder, "Reported.NSB"));
    EXPECT_TRUE(Exists(folder, "Good.NSB"));
    // The reported file loads: the unknown state was not stored.
    NSBShaderPtr shader = new NSBShader;
    EXPECT_TRUE(shader->Load(std::wstring(folder.ProgramPath() + L"\\Reported.NSB"))) << shader->GetLoadError();
}

TEST(NSFCompilerTest, WritesReplaceWholeWithoutWaitingForTheDisk)
{
    testsupport::TempFolder folder;
    folder.Write("a.nsf", OneShader("Alpha"));
    // The old content is not a compiled shader, so the Load at the end can succeed only if the
    // file was really replaced.
    folder.Write("Alpha.NSB", "an older file");
    // Created after the setup files are written and before the compile, so that the counts below
    // are about the compile's own write.
    testsupport::SafeWriteCalls calls;
    EXPECT_EQ(Compile(folder.NarrowProgramPath(), false), 1u);
    // Put in place by a rename; compiled files are rebuilt at every start, so no sync.
    EXPECT_EQ(calls.Count("rename"), 1);
    EXPECT_EQ(calls.Count("sync"), 0);
    NSBShaderPtr shader = new NSBShader;
    EXPECT_TRUE(shader->Load(std::wstring(folder.ProgramPath() + L"\\Alpha.NSB")));
}

TEST(NSFCompilerTest, EmptyOrMissingFolderWritesNothing)
{
    testsupport::TempFolder folder;
    EXPECT_EQ(Compile(folder.NarrowProgramPath(), true), 0u);
    EXPECT_EQ(Compile(folder.NarrowProgramPath() + "\\missing", true), 0u);
    EXPECT_EQ(Compile("", true), 0u);
    // Called directly because Compile takes a std::string, which must not be built from a null
    // pointer.
    EXPECT_EQ(CompileNSFDirectory(nullptr, true), 0u);
}

TEST(NSFCompilerTest, CompiledFileEqualsTheShaderBuiltDirectly)
{
    // The text below and the objects built by hand after it describe the same shader. A change to
    // one side needs the matching change to the other, since the saved bytes are compared.
    const std::string text = R"(
NSFShader Direct
{
    "A shader "
    "in two parts"
    Attributes
    {
        Attrib_Float Gloss Artist 0.5 [0.0 1.0]
        Attrib_Texture Detail Hidden 2 "detail.dds"
    }
    PackingDef Layout
    {
        PD_Stream 0
        PDP_Position 0 PDT_Float3
        PDP_TexCoord0 7 PDT_Float2 PDTESS_Default PDU_TexCoord 0
    }
    Implementation Best
    {
        "Best way"
        Requirements
        {
            VSVersion = v1.1
            PSVersion = v1.1
            Platform = DX9
        }
        PackingDef Layout
        Pass
        {
            RenderStates { ZFunc = LessEqual AlphaRef = 16 SAVE }
            VSProgram quad.vsh
            PS_ConstantMap { CM_Constant Half 0 1 0.5, 0.5, 0.5, 0.5 }
            Stage 0 { TSS_ColorOp = TOP_Modulate TSS_Texture = NTM_Base TSAMP_MinFilter = TEXF_Linear }
        }
    }
}
)";
    NSFScanner scanner;
    NSFParseContext context(scanner);
    ASSERT_EQ(NSFParseText(context, "direct.nsf", std::vector<char>(text.begin(), text.end())), 0);
    ASSERT_EQ(context.ParsedShaders().size(), 1u);

    NSBShaderPtr built = new NSBShader;
    built->SetName("Direct");
    built->SetDescription("A shader in two parts");
    // The third argument is the hidden flag: Artist in the text gives false here, and Hidden gives
    // true for the texture.
    built->Attributes().AddAttribDesc_Float("Gloss", nullptr, false, 0.5f, 0.0f, 1.0f);
    built->Attributes().AddAttribDesc_Texture("Detail", nullptr, true, 2, "detail.dds");
    NSBPackingDef* layout = built->GetPackingDef("Layout", true);
    // The position line in the text has no usage, and the parser stores 14 for that. The texture
    // coordinate line spells out PDU_TexCoord 0, hence usage 5 and index 0.
    layout->AddPackingEntry(0, 0, 0, 2, 0, 14, 0);
    layout->AddPackingEntry(0, 7, 5, 1, 0, 5, 0);
    NSBImplementation* implementation = built->GetImplementation("Best", true, 0);
    implementation->SetDescription("Best way");
    NSBHardwareRequirements* requirements = implementation->GetRequirements();
    // Versions use Direct3D's form: 0xFFFE for vertex and 0xFFFF for pixel shaders in the high
    // word, then major and minor in a byte each, so v1.1 ends in 0101.
    requirements->m_uiVSVersion = 0xFFFE0101;
    requirements->m_uiPSVersion = 0xFFFF0101;
    requirements->m_uiPlatformFlags = 2;
    // Called once the three fields are set, because it hands their values on to the shader.
    built->IncludeRequirements(*requirements);
    implementation->SetPackingDef("Layout");
    NSBPass* pass = implementation->GetPass(0, true);
    pass->GetRenderStateGroup()->SetState(0, 3, false);
    pass->GetRenderStateGroup()->SetState(4, 16, true);
    // A program line with a bare file name applies to all platforms, so each slot gets the same
    // name.
    for (std::string& file : pass->VertexProgram().m_akFile)
    {
        file = "quad.vsh";
    }
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // Four floats of 4 bytes make the 16 bytes of data. Register 0 and a count of 1 come from the
    // text's \"Half 0 1\".
    pass->GetPixelConstantMap()->AddEntry("Half", 0x10000000, 0, 0, 1, nullptr, 16, 4, half, true);
    NSBTextureStage* stage = pass->GetStage(0, true);
    stage->GetTextureStageGroup()->SetState(0, 3, false);
    stage->SetTextureFlags(0x200000);
    stage->GetSamplerStageGroup()->SetState(5, 2, false);

    NiMemStream compiled;
    NiMemStream direct;
    ASSERT_TRUE(context.ParsedShaders()[0]->GetShader()->SaveBinary(compiled));
    ASSERT_TRUE(built->SaveBinary(direct));
    // The sizes are settled first, so a difference in length is reported as such. The strings are
    // built from pointer and length, because binary data may contain zero bytes.
    ASSERT_EQ(compiled.GetSize(), direct.GetSize());
    EXPECT_EQ(std::string(compiled.GetBuffer(), compiled.GetSize()), std::string(direct.GetBuffer(), direct.GetSize()));
}
