// The binary shader file: a file written byte by byte from the layout loads into the expected
// model and is written back byte for byte; older layouts keep and lose what their versions say;
// damaged files are refused with a reason.
#include "NSBBytes.h"
#include "TempFolder.h"

#include "engine/main/core/NiMemStream.h"
#include "engine/renderer/shaders/NiShaderAttributeDesc.h"
#include "engine/shaderlibs/NSBShader.h"
#include "engine/shaderlibs/NSBStreamContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
constexpr std::uint32_t kFloatOne = 0x3F800000;

// A 1.7 file with one of everything (values chosen by hand from the layout tables).
NSBBytes FullFile()
{
    // The order of the calls is the layout, and texts are not padded, so one field more or less
    // shifts everything after it. The tests below read this file back, cut it and patch words at
    // offsets found from its texts, so a new text must not bring in "PD", "S0" or "K" ahead of the
    // ones they look for.
    NSBBytes b;
    b.U32(0x0062736E).U32(0x00010007).Text("Glow").Text("").U32(0); // no user data
    b.U32(0);                                                       // global attributes
    b.U32(1).Text("Tint").Text("").U32(0).U32(4).U32(kFloatOne);    // one float attribute
    // One packing definition: name, fixed-function flag, entry count, then seven words for the
    // entry, of which the first is the stream and the fourth the type, here 2.
    b.U32(1).Text("PD").U32(0).U32(1).U32(0).U32(0).U32(0).U32(2).U32(0).U32(0).U32(0);
    b.U32(1);                                // implementations
    b.Text("Main").Text("").Text("").U32(0); // name, description, class, index
    b.U32(1).U32(0xFFFF0200).U32(0xFFFE0200).U32(0).U32(2).U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    b.U32(1).U32(1).Text("Blk").U32(0).U32(1); // user data: one block, one entry
    // After the key come four words, the third being the register (0xFFFFFFFF reads back as -1),
    // and an empty variable name. Then follow the data size 4, another 4, and the block size 4
    // ahead of the value 7. The data size and the block size must agree.
    b.Text("K").U32(0).U32(0).U32(0xFFFFFFFF).U32(1).Text("").U32(4).U32(4).U32(4).U32(7);
    b.U32(0).U32(0).U32(0);                        // block platform lists
    b.Text("PD");                                  // packing definition
    b.U32(1).U32(1).U32(1).U32(0).U32(3).Text(""); // ZFUNC LESSEQUAL, saved
    b.U32(0);                                      // no pixel map
    b.U32(1).U32(2).U32(0).U32(0).U32(1);          // vertex map: DX9 list
    b.Text("World").U32(0x20000000).U32(0).U32(0).U32(4).Text("").U32(0).U32(0).U32(0);
    b.U32(0);                          // Xbox list
    b.U32(1).Text("P0").U32(0).U32(0); // pass: no user data, no states
    // Three file names, one for each platform, then entry point and target. The Xbox name is first
    // and the DX9 name third; different names make a swapped order show.
    b.Text("x.psh").Text("y.psh").Text("z.psh").Text("").Text("").U32(0);
    b.Text("").Text("").Text("skin").Text("main").Text("vs_2_0").U32(0);
    b.U32(0).U32(1); // software VP, one stage
    b.Text("S0").U32(0).U32(0).U32(1).U32(1).U32(0).U32(0).U32(3).Text("").U32(0);
    b.U32(1).Identity().U32(0).Text("");
    b.U32(0); // software VP of the implementation
    return b;
}

bool LoadBytes(NSBShader& shader, const std::vector<std::uint8_t>& bytes, std::uint32_t size)
{
    // `size` may be less than the vector holds: the stream then ends early, which is how a cut
    // file is imitated.
    NiMemStream stream(bytes.data(), size);
    return shader.LoadBinary(stream);
}

std::vector<std::uint8_t> SaveBytes(const NSBShader& shader, std::uint32_t version = kNSBVersionCurrent)
{
    NiMemStream stream;
    // An EXPECT and not an ASSERT, because gtest's ASSERT needs a function returning void; after a
    // failed save, whatever the stream holds is still returned.
    EXPECT_TRUE(shader.SaveBinary(stream, version));
    return {stream.GetBuffer(), stream.GetBuffer() + stream.GetSize()};
}
} // namespace

TEST(NSBFileFormatTest, HandWrittenFileLoadsIntoTheModelAndIsWrittenBackByteForByte)
{
    const NSBBytes file = FullFile();
    NSBShaderPtr shader = new NSBShader;
    ASSERT_TRUE(LoadBytes(*shader, file.Bytes(), file.Size())) << shader->GetLoadError();

    EXPECT_EQ("Glow", shader->GetName());
    ASSERT_EQ(1u, shader->Attributes().GetAttributeCount());
    float tint = 0;
    // The file says "Tint" and the lookup "tint": names are matched without regard to case, here
    // and for the block "blk" below.
    EXPECT_TRUE(shader->Attributes().GetAttributeByName("tint")->ReadFloat(tint));
    EXPECT_EQ(1.0f, tint);
    const NSBPackingDef* packing = shader->GetPackingDef("PD", false);
    ASSERT_NE(nullptr, packing);
    ASSERT_EQ(1u, packing->GetEntryCount());
    EXPECT_EQ(2u, packing->EntryAt(0).m_uiType);

    NSBImplementation* main = shader->GetImplementationByIndex(0);
    ASSERT_NE(nullptr, main);
    EXPECT_EQ("Main", main->GetName());
    ASSERT_NE(nullptr, main->Requirements());
    EXPECT_EQ(0xFFFF0200u, main->Requirements()->m_uiPSVersion);
    EXPECT_TRUE(main->Requirements()->m_bUsesNiRenderState);
    EXPECT_EQ(0xFFFF0200u, shader->GetMaxPixelShaderVersion());
    EXPECT_EQ(2u, shader->GetPlatformFlags());
    ASSERT_NE(nullptr, main->GetUserDefinedDataSet());
    NSBUserDefinedDataBlock* block = main->GetUserDefinedDataSet()->GetBlock("blk", false);
    ASSERT_NE(nullptr, block);
    ASSERT_EQ(1u, block->CommonEntries().size());
    EXPECT_EQ(7u, *static_cast<const std::uint32_t*>(block->CommonEntries()[0]->GetData()));
    EXPECT_EQ(-1, block->CommonEntries()[0]->GetShaderRegister());
    EXPECT_EQ("PD", main->GetPackingDef());
    const NSBStateGroup::NSBSGEntry* zfunc = main->RenderStateGroup()->FindEntry(0);
    ASSERT_NE(nullptr, zfunc);
    EXPECT_EQ(3u, zfunc->m_uiValue);
    EXPECT_TRUE(zfunc->IsSaved());
    // A presence word of 0 leaves the map null, unlike the vertex map, which exists with an empty
    // common list.
    EXPECT_EQ(nullptr, main->PixelConstantMap());
    ASSERT_NE(nullptr, main->VertexConstantMap());
    EXPECT_EQ(0u, main->VertexConstantMap()->CommonEntries().size());
    ASSERT_EQ(1u, main->VertexConstantMap()->DX9Entries().size());
    EXPECT_STREQ("World", main->VertexConstantMap()->DX9Entries()[0]->GetKey());

    ASSERT_EQ(1u, main->GetPassCount());
    NSBPass* pass = main->GetPass(0, false);
    EXPECT_EQ("z.psh", pass->PixelProgram().m_akFile[NSBPass::PROGRAM_DX9]);
    EXPECT_EQ("x.psh", pass->PixelProgram().m_akFile[NSBPass::PROGRAM_XBOX]);
    EXPECT_EQ("skin", pass->VertexProgram().m_akFile[NSBPass::PROGRAM_DX9]);
    EXPECT_EQ("main", pass->VertexProgram().m_kEntryPoint);
    EXPECT_EQ("vs_2_0", pass->VertexProgram().m_kTarget);
    ASSERT_EQ(1u, pass->GetStageCount());
    NSBTextureStage* stage = pass->GetStage(0, false);
    EXPECT_TRUE(stage->GetUseTextureTransformation());
    EXPECT_EQ(nullptr, stage->SamplerStageGroup());
    EXPECT_TRUE(stage->TextureStageGroup()->HoldsValue(0, 3));

    // Saving in the current layout has to give back each byte, so a field that the model drops or
    // alters shows here even if no check above reads it.
    EXPECT_EQ(file.Bytes(), SaveBytes(*shader));
}

TEST(NSBFileFormatTest, FirstLayoutFileReadsWithoutTheLaterFields)
{
    // Builds the same 1.1 file with a chosen requirements word. The load uses 2, which a reader
    // testing for nonzero would take for a record, swallowing the words behind it; the comparison
    // at the end uses 0, the word the writer puts out for no record.
    auto file = [](std::uint32_t requirementsFlag)
    {
        NSBBytes b;
        b.U32(0x0062736E).U32(0x00010001).Text("Old").Text("").U32(0).U32(0).U32(0);
        b.U32(1).Text("A").Text("").U32(0); // no class name
        b.U32(requirementsFlag);            // only 1 announces a record
        b.Text("").U32(0);                  // no user data; packing; no render states
        b.U32(1).U32(1).U32(1);             // pixel map, one common entry, no platform lists
        b.Text("c").U32(0x10000000).U32(0).U32(3).U32(1).U32(0).U32(0).U32(0); // no variable name
        b.U32(0).U32(1);                                                       // no vertex map, one pass
        b.Text("P").U32(0).Text("p.psh").U32(0).Text("v.vsh").Text("main").Text("vs_1_1").U32(0).U32(0).U32(0);
        return b;
    };
    const NSBBytes b = file(2);
    NSBShaderPtr shader = new NSBShader;
    ASSERT_TRUE(LoadBytes(*shader, b.Bytes(), b.Size())) << shader->GetLoadError();
    NSBImplementation* implementation = shader->GetImplementationByIndex(0);
    ASSERT_NE(nullptr, implementation);
    EXPECT_EQ(nullptr, implementation->Requirements());
    ASSERT_NE(nullptr, implementation->PixelConstantMap());
    EXPECT_EQ(3, implementation->PixelConstantMap()->CommonEntries()[0]->GetShaderRegister());
    NSBPass* pass = implementation->GetPass(0, false);
    for (const std::string& file : pass->PixelProgram().m_akFile)
    {
        EXPECT_EQ("p.psh", file);
    }
    EXPECT_EQ("", pass->PixelProgram().m_kEntryPoint);
    EXPECT_EQ("v.vsh", pass->VertexProgram().m_akFile[NSBPass::PROGRAM_DX8]);
    EXPECT_EQ("vs_1_1", pass->VertexProgram().m_kTarget);
    // The trailing word is the pass's software flag; the 1.1 implementation has none after it. The
    // writer marks a missing record with 0.
    EXPECT_EQ(file(0).Bytes(), SaveBytes(*shader, kNSBVersion11));
}

namespace
{
// A model using every versioned field.
NSBShaderPtr VersionedModel()
{
    // Fills fields that some layouts lack with values unlike the defaults, so that their loss in
    // an old layout is visible after loading.
    NSBShaderPtr shader = new NSBShader;
    shader->SetName("V");
    shader->SetUserDefinedDataSet(new NSBUserDefinedDataSet);
    shader->GetUserDefinedDataSet()->GetBlock("Top", true)->AddEntry("a", 0, 4, 4, "abcd", true);
    NSBImplementation* implementation = shader->GetImplementation("I", true, 0);
    implementation->SetClassName("Custom");
    implementation->SetSoftwareVP(true);
    // The Get forms are used on a fresh implementation and give back a record to fill, whereas
    // Requirements() and PixelConstantMap() return null when there is none.
    implementation->GetRequirements()->m_bSoftwareVPFallback = true;
    implementation->GetPixelConstantMap()->AddEntry("k", 0x10000000, 0, 0, 1, "var", 0, 0, nullptr, false);
    implementation->GetPixelConstantMap()->AddEntryForPlatforms(NSBConstantMap::PLATFORM_DX9, "d9", 0x10000000, 0, 1, 1,
                                                                nullptr, 0, 0, nullptr, false);
    NSBPass* pass = implementation->GetPass(0, true);
    pass->PixelProgram().m_akFile[NSBPass::PROGRAM_DX8] = "dx8.psh";
    pass->PixelProgram().m_akFile[NSBPass::PROGRAM_DX9] = "dx9.psh";
    pass->PixelProgram().m_kEntryPoint = "pmain";
    return shader;
}
} // namespace

TEST(NSBFileFormatTest, EachVersionKeepsWhatItsLayoutHolds)
{
    struct Case
    {
        std::uint32_t version;
        bool variableName;
        bool platformLists;
        bool className;
        bool userData;
        bool softwareWords;
        bool pixelPerPlatform;
    };
    // Support only grows: 1.3 adds variable names and pixel programs per platform, 1.4 the
    // platform lists, 1.5 the class name, 1.6 user data and 1.7 the software vertex processing
    // words. A new layout needs a row here, and a column of its own if it adds a field.
    const Case cases[] = {
        {kNSBVersion11, false, false, false, false, false, false},
        {kNSBVersion13, true, false, false, false, false, true},
        {kNSBVersion14, true, true, false, false, false, true},
        {kNSBVersion15, true, true, true, false, false, true},
        {kNSBVersion16, true, true, true, true, false, true},
        {kNSBVersion17, true, true, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        const std::vector<std::uint8_t> bytes = SaveBytes(*VersionedModel(), c.version);
        NSBShaderPtr shader = new NSBShader;
        ASSERT_TRUE(LoadBytes(*shader, bytes, static_cast<std::uint32_t>(bytes.size()))) << shader->GetLoadError();
        NSBImplementation* implementation = shader->GetImplementationByIndex(0);
        const NSBConstantMap* map = implementation->PixelConstantMap();
        EXPECT_EQ(c.variableName, map->CommonEntries()[0]->GetVariableName() != nullptr);
        EXPECT_EQ(c.platformLists ? 1u : 0u, map->DX9Entries().size());
        EXPECT_EQ(c.className ? "Custom" : "", implementation->GetClassName());
        EXPECT_EQ(c.userData, shader->GetUserDefinedDataSet() != nullptr);
        EXPECT_EQ(c.softwareWords, implementation->GetSoftwareVP());
        EXPECT_EQ(c.softwareWords, implementation->Requirements()->m_bSoftwareVPFallback);
        const NSBPass::ProgramNames& pixel = implementation->GetPass(0, false)->PixelProgram();
        EXPECT_EQ("dx9.psh", pixel.m_akFile[NSBPass::PROGRAM_DX9]);
        // Under 1.1 only the DX9 name survives and is copied to the other slots on loading, so
        // "dx8.psh" comes back as "dx9.psh".
        EXPECT_EQ(c.pixelPerPlatform ? "dx8.psh" : "dx9.psh", pixel.m_akFile[NSBPass::PROGRAM_DX8]);
        EXPECT_EQ(c.pixelPerPlatform ? "pmain" : "", pixel.m_kEntryPoint);
        // What was read is written back unchanged in the same layout.
        EXPECT_EQ(bytes, SaveBytes(*shader, c.version));
    }
}

TEST(NSBFileFormatTest, ImplementationWithoutRequirementsStaysWithout)
{
    NSBShaderPtr shader = new NSBShader;
    shader->GetImplementation("none", true, 0);
    const std::vector<std::uint8_t> bytes = SaveBytes(*shader);
    NSBShaderPtr loaded = new NSBShader;
    ASSERT_TRUE(LoadBytes(*loaded, bytes, static_cast<std::uint32_t>(bytes.size())));
    EXPECT_EQ(nullptr, loaded->GetImplementationByIndex(0)->Requirements());
    // With no record to take a version from, the minimum is reported as 0xFFFFFFFF, the largest
    // 32-bit value.
    EXPECT_EQ(0xFFFFFFFFu, loaded->GetMinPixelShaderVersion());
}

// The two definitions differ in both flag and type: type 1 without fixed function, then type 3
// with it. The second takes the place of the first, so the count is 1 and both values are those of
// the second.
TEST(NSBFileFormatTest, LaterPackingDefinitionOfTheSameNameWins)
{
    NSBBytes b;
    b.U32(0x0062736E).U32(0x00010007).Text("P").Text("").U32(0).U32(0).U32(0);
    b.U32(2);
    b.Text("Same").U32(0).U32(1).U32(0).U32(0).U32(0).U32(1).U32(0).U32(0).U32(0);
    b.Text("Same").U32(1).U32(1).U32(0).U32(0).U32(0).U32(3).U32(0).U32(0).U32(0);
    b.U32(0);
    NSBShaderPtr shader = new NSBShader;
    ASSERT_TRUE(LoadBytes(*shader, b.Bytes(), b.Size()));
    EXPECT_EQ(1u, shader->GetPackingDefCount());
    EXPECT_TRUE(shader->GetPackingDef("Same", false)->GetFixedFunction());
    EXPECT_EQ(3u, shader->GetPackingDef("Same", false)->EntryAt(0).m_uiType);
}

TEST(NSBFileFormatTest, DamagedFilesAreRefusedWithAReason)
{
    const NSBBytes good = FullFile();
    // Offsets of the fields rewritten below, counted in the layout above.
    auto patched = [&](std::uint32_t offset, std::uint32_t value)
    {
        // Works on a copy and keeps the length, so the damage is confined to the four bytes at
        // `offset`. The value is stored in the byte order of the machine, which matches the file
        // on a little-endian one.
        std::vector<std::uint8_t> bytes = good.Bytes();
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    auto find = [&](const std::string& text)
    {
        const auto& bytes = good.Bytes();
        // Gives the first match, so the text must be in the file and its first occurrence the
        // wanted one: "PD" appears again as the implementation's packing name.
        auto it = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
        return static_cast<std::uint32_t>(it - bytes.begin());
    };
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    const std::uint32_t packingEntry = find("PD") + 2 + 4 + 4; // after the name, fixed flag and count
    // Offsets 0, 4 and 8 are the magic word, the version and the length of the shader name.
    // 0x0162736E changes only the top byte, which is stored fourth; 0x00010008 is one above the
    // version the file carries.
    std::vector<Case> cases = {
        {"fourth magic byte", patched(0, 0x0162736E), "not a binary shader"},
        {"newer version", patched(4, 0x00010008), "newer than this reader"},
        {"text length beyond the file", patched(8, 0xFFFFFFFF), "file ends"},
        {"stream 64", patched(packingEntry, 64), "stream 64"},
    };
    // The saved ZFUNC entry of the implementation: flags 1, state 0, value 3.
    {
        // The words before the flags are the group's presence and its entry count. Twelve bytes on
        // from the match lies the state number, which becomes 199.
        const std::vector<std::uint8_t> needle = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
        auto it = std::search(good.Bytes().begin(), good.Bytes().end(), needle.begin(), needle.end());
        ASSERT_NE(good.Bytes().end(), it);
        cases.push_back({"unknown render state",
                         patched(static_cast<std::uint32_t>(it - good.Bytes().begin()) + 12, 199),
                         "unknown state number 199"});
    }
    {
        const std::uint32_t stage = find("S0") + 2;
        cases.push_back({"stage 16", patched(stage, 16), "texture stage 16"});
    }
    {
        // The user-data entry's block size (4) disagreeing with its data size.
        const std::uint32_t key = find("K") + 1;
        // From the end of the key: four words (16 bytes), the length of the empty variable name
        // (4), then two words (8), which makes key + 28 the block size. The first of those two
        // words, at key + 20, is the data size patched in the last case.
        std::vector<std::uint8_t> bytes = patched(key + 4 * 4 + 4 + 4 * 2, 8);
        cases.push_back({"block size lying", bytes, "states 4 bytes but carries 8"});
        cases.push_back({"data size lying", patched(key + 4 * 4 + 4, 2), "states 2 bytes but carries 4"});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NSBShaderPtr shader = new NSBShader;
        EXPECT_FALSE(LoadBytes(*shader, c.bytes, static_cast<std::uint32_t>(c.bytes.size())));
        EXPECT_NE(std::string::npos, shader->GetLoadError().find(c.reason)) << shader->GetLoadError();
    }
}

TEST(NSBFileFormatTest, FileCutAnywhereIsRefused)
{
    const NSBBytes good = FullFile();
    // Stops one byte short of the whole file, which would load. Each prefix must fail because the
    // reader needs the last word too; no trailing field may be treated as optional. Size 0 covers
    // the empty file.
    for (std::uint32_t size = 0; size < good.Size(); ++size)
    {
        NSBShaderPtr shader = new NSBShader;
        EXPECT_FALSE(LoadBytes(*shader, good.Bytes(), size)) << size;
        EXPECT_FALSE(shader->GetLoadError().empty()) << size;
    }
}

TEST(NSBFileFormatTest, SavedAndLoadedByPath)
{
    testsupport::TempFolder folder;
    const std::wstring wide = folder.ProgramPath();
    const std::string base(wide.begin(), wide.end());
    const NSBBytes file = FullFile();
    NSBShaderPtr shader = new NSBShader;
    ASSERT_TRUE(LoadBytes(*shader, file.Bytes(), file.Size()));
    const std::string path = base + "\\Glow.NSB";
    ASSERT_TRUE(shader->Save(path.c_str()));
    // Saving again replaces the file whole.
    ASSERT_TRUE(shader->Save(path.c_str()));
    // Compares the whole content after two saves, so bytes appended by the second would show. The
    // expected string is built from a range, since the bytes contain zeros.
    const std::string written = folder.Read("Glow.NSB");
    EXPECT_EQ(std::string(file.Bytes().begin(), file.Bytes().end()), written);
    NSBShaderPtr narrow = new NSBShader;
    EXPECT_TRUE(narrow->Load(path.c_str())) << narrow->GetLoadError();
    NSBShaderPtr wideLoaded = new NSBShader;
    EXPECT_TRUE(wideLoaded->Load(wide + L"\\Glow.NSB")) << wideLoaded->GetLoadError();
    EXPECT_EQ("Glow", wideLoaded->GetName());

    // Save does not create missing folders; it reports failure.
    EXPECT_FALSE(shader->Save((base + "\\missing\\Glow.NSB").c_str()));
    NSBShaderPtr missing = new NSBShader;
    EXPECT_FALSE(missing->Load((base + "\\missing\\Glow.NSB").c_str()));
    EXPECT_EQ("cannot open the file", missing->GetLoadError());
    // A null path counts as an ordinary failed load, and a shader whose load has already failed
    // can be asked again.
    EXPECT_FALSE(missing->Load(nullptr));
}
