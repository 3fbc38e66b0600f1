/*
 * Tests how shader programs are found on disk, built, shared by name, fed constants and drawn.
 * Creators are looked up by file extension, while the factory keeps the search directories and the
 * registry of named programs. ProgramFiles writes small source and object files to two temporary
 * folders and pushes both on the shared factory, so its tests depend on the device and error
 * reports set up by LayerShaderTest. ProgramRegisters needs no such files: it sends map entries
 * through program objects and reads the constant manager back. ProgramPictures extends
 * ProgramFiles and compares rendered pixels, which needs the constants committed before each draw.
 */
#include "ShaderCoreFixture.h"
#include "ShaderSystemFixture.h"
#include "TempFolder.h"

#include "engine/renderer/NiD3DShaderConstantManager.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMapEntry.h"
#include "engine/renderer/shaders/NiD3DShaderProgram.h"
#include "engine/renderer/shaders/NiD3DShaderProgramCreator.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "platform/d3dx9/D3DX9Shader.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const kVertexAsm = "vs_2_0\ndcl_position v0\nmov oPos, v0\n";
const char* const kPixelAsm = "ps_2_0\ndef c0, 1, 0.5, 0.25, 1\nmov oC0, c0\n";
const char* const kVertexHLSL = "float4 Offset;\n"
                                "float4 main(float4 p : POSITION) : POSITION { return p + Offset; }\n";
const char* const kPixelHLSL = "float4 Colour;\nfloat4 main() : COLOR { return Colour; }\n";

// Converts each wide character by itself, with no encoding step, so it suits paths whose
// characters each fit in one char.
std::string Narrow(const std::wstring& wide)
{
    return std::string(wide.begin(), wide.end());
}

// Returns the byte code for assembly source, used as the content of .vso and .pso files. A source
// that does not assemble gives an empty string.
std::string Assembled(const char* source)
{
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    if (FAILED(D3DXAssembleShader(source, static_cast<UINT>(std::strlen(source)), nullptr, nullptr, 0, &code, &errors)))
    {
        return {};
    }
    // The size is passed explicitly because byte code contains zero bytes, at which a plain C
    // string copy would stop.
    std::string bytes(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize());
    code->Release();
    return bytes;
}

// The constant names of a program's table, in order.
std::vector<std::string> ConstantNames(ID3DXConstantTable* table)
{
    std::vector<std::string> names;
    D3DXCONSTANTTABLE_DESC desc{};
    // A missing table gives an empty list, so comparing the result with expected names also proves
    // that the table exists.
    if (!table || FAILED(table->GetDesc(&desc)))
    {
        return names;
    }
    for (UINT i = 0; i < desc.Constants; ++i)
    {
        D3DXCONSTANT_DESC constant{};
        // The count is both input and output: it gives the room in the description array, here one
        // element, and comes back as the number filled in.
        UINT count = 1;
        table->GetConstantDesc(table->GetConstant(nullptr, i), &constant, &count);
        names.emplace_back(constant.Name ? constant.Name : "");
    }
    return names;
}
} // namespace

TEST(ShaderProgramCreators, ChosenByExtensionInAnyCase)
{
    // CreatorForFile is expected to hand out the same object for the same kind of file, so the
    // cases below can compare pointers.
    NiD3DShaderProgramCreator* assembly = CreatorForFile("x.vsh");
    NiD3DShaderProgramCreator* hlsl = CreatorForFile("x.hlsl");
    ASSERT_NE(assembly, nullptr);
    ASSERT_NE(hlsl, nullptr);
    EXPECT_NE(dynamic_cast<NiD3DShaderProgramCreatorHLSL*>(hlsl), nullptr);
    // The cases cover the rules of the lookup: case is ignored, the last dot counts
    // (dir.v2\Water.psh is a .psh), a bare extension without a dot works, and .vso and .pso share
    // a creator. Unknown, empty and null names give null.
    const struct
    {
        const char* m_pcFile;
        NiD3DShaderProgramCreator* m_pkWanted;
    } cases[] = {
        {"Water.hlsl", hlsl},
        {"Water.VSH", assembly},
        {"dir.v2\\Water.psh", assembly},
        {"hlsl", hlsl},
        {"Water.vso", CreatorForFile("a.pso")},
        {"Water.txt", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CreatorForFile(c.m_pcFile), c.m_pkWanted) << (c.m_pcFile ? c.m_pcFile : "(null)");
    }
    EXPECT_NE(CreatorForFile("Water.vso"), assembly);
    // An extension that itself contains a dot is refused, as is a null one.
    EXPECT_FALSE(MapExtensionToCreator("v.sh", assembly));
    EXPECT_FALSE(MapExtensionToCreator(nullptr, assembly));
}

TEST(ShaderProgramFactoryDirectories, NormalisedNewestFirstAndWithoutDuplicates)
{
    // A local factory keeps these directories out of the shared instance that the ProgramFiles
    // tests search.
    NiD3DShaderProgramFactory factory;
    factory.PushProgramDirectory("Shaders/Programs");
    // Counts as the same directory as the line before, since case and slash direction are ignored
    // in the comparison. The spelling listed later is that of the first push, with its slash
    // turned into a backslash.
    factory.PushProgramDirectory("shaders\\programs");
    factory.PushProgramDirectory("Other");
    // Empty and null directories are ignored, and dropping one that was never added does nothing;
    // the list below would otherwise differ from its two entries.
    factory.PushProgramDirectory("");
    factory.PushProgramDirectory(nullptr);
    factory.DropProgramDirectory("never added");
    std::vector<std::string> listed;
    // The cursor belongs to the caller: the begin call sets it, and each continue call moves it on
    // until null is returned.
    void* position = nullptr;
    for (const char* directory = factory.BeginProgramDirectoryWalk(position); directory;
         directory = factory.ContinueProgramDirectoryWalk(position))
    {
        listed.emplace_back(directory);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Other", "Shaders\\Programs"}));
    // Dropping matches by the same rules as pushing, so a third spelling still removes
    // Shaders\Programs and leaves Other.
    factory.DropProgramDirectory("SHADERS/programs");
    position = nullptr;
    EXPECT_STREQ(factory.BeginProgramDirectoryWalk(position), "Other");
    EXPECT_EQ(factory.ContinueProgramDirectoryWalk(position), nullptr);
    factory.DropAllProgramDirectories();
    EXPECT_EQ(factory.BeginProgramDirectoryWalk(position), nullptr);
}

class ProgramFiles : public LayerShaderTest
{
protected:
    void SetUp() override
    {
        LayerShaderTest::SetUp();
        // A skip in the base set-up returns from that function alone, so control still arrives
        // here without a device and must leave before using the factory.
        if (!m_pkDevice)
        {
            return;
        }
        // Both folders hold a Both.vsh, so a lookup shows which folder was searched first. The
        // other files have a name found in one folder.
        m_kA.Write("Both.vsh", "vs_2_0\ndcl_position v0\nmov oPos, v0\n");
        m_kB.Write("Both.vsh", "vs_2_0\ndcl_position v0\nadd oPos, v0, v0\n");
        m_kA.Write("Only.psh", kPixelAsm);
        m_kA.Write("Sub/Nested.vsh", kVertexAsm);
        m_kA.Write("Colour.hlsl", kPixelHLSL);
        m_kA.Write("Move.hlsl", kVertexHLSL);
        m_kA.Write("Move.vso", Assembled(kVertexAsm));
        m_kA.Write("Fill.pso", Assembled(kPixelAsm));
        m_kA.Write("Empty.vsh", "");
        m_kA.Write("Broken.vsh", "vs_2_0\nfrobnicate r0\n");
        m_kA.Write("Broken.hlsl", "float4 main() : COLOR { return undefinedThing; }\n");
        // Four bytes are one token of shader byte code, so this file loses its end token. It can
        // still be found and read, and the failure comes when the device shader is created.
        std::string cut = Assembled(kVertexAsm);
        cut.resize(cut.size() - 4);
        m_kA.Write("Cut.vso", cut);
        // Assembles, but its texture-addressing instruction has no translation.
        m_kA.Write("Bump.psh", "ps_1_1\ntex t0\ntexm3x2pad t1, t0\ntexm3x2tex t2, t0\nmov r0, t2\n");
        NiD3DShaderProgramFactory* factory = NiD3DShaderProgramFactory::Instance();
        // B is pushed after A and is therefore searched first; swapping these two lines would
        // reverse the paths expected by the lookup test.
        factory->PushProgramDirectory(Narrow(m_kA.ProgramPath()).c_str());
        factory->PushProgramDirectory(Narrow(m_kB.ProgramPath()).c_str());
    }

    testsupport::TempFolder m_kA;
    testsupport::TempFolder m_kB;
};

TEST_F(ProgramFiles, FoundInTheNewestDirectoryFirst)
{
    std::string path;
    ASSERT_TRUE(LocateProgramFile("Both.vsh", path));
    EXPECT_EQ(path, Narrow(m_kB.ProgramPath()) + "\\Both.vsh");
    ASSERT_TRUE(LocateProgramFile("Only.psh", path));
    EXPECT_EQ(path, Narrow(m_kA.ProgramPath()) + "\\Only.psh");
    // Not in B first: reported with flag 1, then found in A.
    EXPECT_TRUE(Reported("Shader program file not found Only.psh in directory"));
    // Set-up cleared the reports and Both.vsh was found in B at once, so the front report is the
    // miss of Only.psh in B.
    EXPECT_EQ(ShaderReports().front().m_uiFlag, 1u);

    // A name with a directory part is tried as given first, then by its file name alone.
    const std::string given = Narrow(m_kA.ProgramPath()) + "\\Sub\\Nested.vsh";
    ASSERT_TRUE(LocateProgramFile(given.c_str(), path));
    EXPECT_EQ(path, given);
    // No Elsewhere directory was written, so the path as given fails and the bare name Only.psh is
    // then found in A.
    EXPECT_TRUE(LocateProgramFile("Elsewhere\\Only.psh", path));
    EXPECT_EQ(path, Narrow(m_kA.ProgramPath()) + "\\Only.psh");
    EXPECT_FALSE(LocateProgramFile("Missing.vsh", path));
}

TEST_F(ProgramFiles, EveryKindBuildsAndIsSharedByName)
{
    // The first string is the file and the second the name under which the program is registered.
    // The last argument is the software processing flag, checked on the next program.
    NiD3DVertexShaderPtr assembly = ObtainVertexProgram("Both.vsh", "Both", nullptr, nullptr, nullptr, 0, false);
    ASSERT_TRUE(assembly) << (ShaderReports().empty() ? "" : ShaderReports().back().m_kText);
    EXPECT_NE(assembly->DeviceShader(), nullptr);
    EXPECT_STREQ(assembly->SourceFileName(), "Both.vsh");
    EXPECT_GT(assembly->ByteCodeSize(), 0u);
    // Another file under the same name gives the first program.
    EXPECT_EQ(ObtainVertexProgram("Move.vso", "Both", nullptr, nullptr, nullptr, 0, false), assembly);

    NiD3DVertexShaderPtr object = ObtainVertexProgram("Move.vso", "MoveObj", nullptr, nullptr, nullptr, 0, true);
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->SoftwareProcessingFlag());
    NiD3DPixelShaderPtr fill = ObtainPixelProgram("Fill.pso", "Fill", nullptr, nullptr);
    ASSERT_TRUE(fill);
    NiD3DPixelShaderPtr only = ObtainPixelProgram("Only.psh", "Only", nullptr, nullptr);
    ASSERT_TRUE(only);

    NiD3DVertexShaderPtr hlslVertex = ObtainVertexProgram("Move.hlsl", "MoveHLSL", nullptr, nullptr, nullptr, 0, false);
    ASSERT_TRUE(hlslVertex) << (ShaderReports().empty() ? "" : ShaderReports().back().m_kText);
    // The cast is valid because a .hlsl file is built by the HLSL creator, whose programs also
    // carry an entry point, a target and a constant table.
    auto* vertex = static_cast<NiD3DHLSLVertexShader*>(hlslVertex.Get());
    EXPECT_STREQ(vertex->EntryPoint(), "main");
    // With null for entry point and target, the program falls back to main and to the highest
    // vertex profile the device supports. The pixel program below names its target and keeps it.
    EXPECT_STREQ(vertex->ShaderTarget(), D3DXGetVertexShaderProfile(m_pkDevice));
    NiD3DPixelShaderPtr hlslPixel = ObtainPixelProgram("Colour.hlsl", "Colour", nullptr, "ps_2_0");
    ASSERT_TRUE(hlslPixel);
    EXPECT_STREQ(static_cast<NiD3DHLSLPixelShader*>(hlslPixel.Get())->ShaderTarget(), "ps_2_0");

    NiD3DShaderProgramFactory* factory = NiD3DShaderProgramFactory::Instance();
    EXPECT_EQ(factory->LookUpPixelProgram("Colour"), hlslPixel);
    // The count is taken while the object program is still alive. The factory does not keep it
    // alive: once the last smart pointer is cleared, the count falls by one and its name is no
    // longer found.
    const std::size_t vertexPrograms = factory->VertexProgramCount();
    object = nullptr;
    EXPECT_EQ(factory->VertexProgramCount(), vertexPrograms - 1);
    EXPECT_EQ(factory->LookUpVertexProgram("MoveObj"), nullptr);
}

TEST_F(ProgramFiles, EveryKindComesBackAfterADeviceLoss)
{
    // One vertex program each from assembly, object code and HLSL, held by smart pointers so that
    // the same objects live through release and restore.
    NiD3DVertexShaderPtr programs[] = {
        ObtainVertexProgram("Both.vsh", "A", nullptr, nullptr, nullptr, 0, false),
        ObtainVertexProgram("Move.vso", "O", nullptr, nullptr, nullptr, 0, false),
        ObtainVertexProgram("Move.hlsl", "H", nullptr, nullptr, nullptr, 0, false),
    };
    NiD3DPixelShaderPtr pixel = ObtainPixelProgram("Colour.hlsl", "HP", nullptr, nullptr);
    ASSERT_TRUE(pixel);
    // These raw pointers stay usable after the loss because restoring refills the existing objects
    // and does not replace them.
    auto* hlsl = static_cast<NiD3DHLSLVertexShader*>(programs[2].Get());
    auto* hlslPixel = static_cast<NiD3DHLSLPixelShader*>(pixel.Get());
    // The names are copied out before the release, since the constant table goes away with the
    // device objects.
    const std::vector<std::string> vertexNames = ConstantNames(hlsl->ConstantTable());
    const std::vector<std::string> pixelNames = ConstantNames(hlslPixel->ConstantTable());
    EXPECT_EQ(vertexNames, std::vector<std::string>{"Offset"});
    EXPECT_EQ(pixelNames, std::vector<std::string>{"Colour"});
    for (NiD3DVertexShaderPtr& program : programs)
    {
        ASSERT_TRUE(program);
        program->ReleaseDeviceObjects();
        EXPECT_EQ(program->DeviceShader(), nullptr);
    }
    pixel->ReleaseDeviceObjects();
    EXPECT_EQ(hlsl->ConstantTable(), nullptr);
    for (NiD3DVertexShaderPtr& program : programs)
    {
        EXPECT_TRUE(program->RestoreDeviceObjects());
        EXPECT_NE(program->DeviceShader(), nullptr);
    }
    EXPECT_TRUE(pixel->RestoreDeviceObjects());
    // Comparing names, not table pointers, allows the restored program to have a new table as long
    // as it describes the same constants.
    EXPECT_EQ(ConstantNames(hlsl->ConstantTable()), vertexNames);
    EXPECT_EQ(ConstantNames(hlslPixel->ConstantTable()), pixelNames);
}

TEST_F(ProgramFiles, BadFilesLeaveNoProgramBehind)
{
    // Each row names the stage that must fail. Missing files stop at the search, broken or empty
    // sources at the assembler or compiler, while Cut.vso and Bump.psh get as far as creating the
    // device shader and report a result code instead of text.
    const struct
    {
        const char* m_pcFile;
        bool m_bVertex;
        const char* m_pcMessage;
    } cases[] = {
        {"Missing.vsh", true, "Failed to find shader program file Missing.vsh\n"},
        {"Empty.vsh", true, "Failed to assemble shader Empty.vsh\nError: "},
        {"Broken.vsh", true, "Failed to assemble shader Broken.vsh\nError: "},
        {"Broken.hlsl", false, "Failed to compile shader main in file Broken.hlsl\nError: "},
        {"Missing.hlsl", false, "Failed to find shader program file Missing.hlsl\n"},
        {"Cut.vso", true, "Failed to create vertex shader\nError 0x"},
        {"Bump.psh", false, "Failed to create pixel shader\nError 0x"},
        {"Missing.pso", false, "Failed to find shader program file Missing.pso\n"},
    };
    NiD3DShaderProgramFactory* factory = NiD3DShaderProgramFactory::Instance();
    for (const auto& c : cases)
    {
        // Clearing for each case keeps a message left by an earlier file from satisfying the
        // check.
        ShaderReports().clear();
        // A name of its own for each case means that a null result cannot be confused with a
        // program already registered.
        const std::string name = std::string("bad ") + c.m_pcFile;
        if (c.m_bVertex)
        {
            EXPECT_EQ(ObtainVertexProgram(c.m_pcFile, name.c_str(), nullptr, nullptr, nullptr, 0, false), nullptr);
            EXPECT_EQ(factory->LookUpVertexProgram(name.c_str()), nullptr);
        }
        else
        {
            EXPECT_EQ(ObtainPixelProgram(c.m_pcFile, name.c_str(), nullptr, nullptr), nullptr);
            EXPECT_EQ(factory->LookUpPixelProgram(name.c_str()), nullptr);
        }
        EXPECT_TRUE(Reported(c.m_pcMessage)) << c.m_pcFile;
    }
    // The compiler's text comes with the failure, as an argument rather than a format.
    ShaderReports().clear();
    EXPECT_EQ(ObtainPixelProgram("Broken.hlsl", "again", nullptr, nullptr), nullptr);
    EXPECT_TRUE(Reported("undefinedThing"));
    // Counts both registries after nine failed builds, so a program left under an unexpected name
    // would show up here too.
    EXPECT_EQ(factory->VertexProgramCount() + factory->PixelProgramCount(), 0u);
}

TEST_F(ProgramFiles, MemoryFormsRefuseEmptyBuffersAndKeepNoFileName)
{
    NiD3DShaderProgramCreator* assembly = CreatorForFile("x.vsh");
    NiD3DShaderProgramCreator* hlsl = CreatorForFile("x.hlsl");
    // A null buffer of length zero is refused with its own message before any assembling is tried.
    EXPECT_EQ(assembly->BuildVertexProgramFromMemory(nullptr, 0, "x", nullptr, nullptr, nullptr, 0, false), nullptr);
    EXPECT_TRUE(Reported("Invalid shader buffer\n"));
    NiD3DVertexShaderPtr fromMemory = assembly->BuildVertexProgramFromMemory(
        kVertexAsm, static_cast<std::uint32_t>(std::strlen(kVertexAsm)), "mem", nullptr, nullptr, nullptr, 0, false);
    ASSERT_TRUE(fromMemory);
    // A program built from memory has no file behind it, so its file name stays null, unlike the
    // one built from Both.vsh.
    EXPECT_EQ(fromMemory->SourceFileName(), nullptr);
    NiD3DPixelShaderPtr pixel = hlsl->BuildPixelProgramFromMemory(
        kPixelHLSL, static_cast<std::uint32_t>(std::strlen(kPixelHLSL)), "memPS", nullptr, nullptr);
    ASSERT_TRUE(pixel);
    ShaderReports().clear();
    // 38 is the exact length of this source without its terminator; changing the text means
    // changing the number.
    EXPECT_EQ(hlsl->BuildPixelProgramFromMemory("float4 main() : COLOR { return nope; }", 38, "bad", "main", nullptr),
              nullptr);
    // The memory form uses the word assemble for HLSL as well, and names the entry point where the
    // file form also names the file.
    EXPECT_TRUE(Reported("Failed to assemble shader main from memory\nError: "));
}

// Register writes of assembly and object programs, through the constant manager.
class ProgramRegisters : public ShaderCoreTest
{
protected:
    void SetUp() override
    {
        ShaderCoreTest::SetUp();
        // The binding is made on the program class, not on an object, so it must be in place
        // before the programs created by the tests write constants.
        NiD3DShaderProgram::BindRenderer(m_kServices.get());
    }
    void TearDown() override
    {
        // Cleared before the base tear-down, in the reverse order of set-up, so the class does not
        // keep pointing at this test's services.
        NiD3DShaderProgram::BindRenderer(nullptr);
        ShaderCoreTest::TearDown();
    }
    // Gives a view of the register's raw bits as floats, without conversion. Integer banks must be
    // cast back before reading, and the result can be null.
    const float* Register(NiD3DShaderConstantManager::BankId bank, std::uint32_t index)
    {
        return reinterpret_cast<const float*>(
            m_kServices->GetRenderState()->GetShaderConstantManager()->ReadRegister(bank, index));
    }
};

TEST_F(ProgramRegisters, ArraysFillConsecutiveRegistersFromConsecutiveBlocks)
{
    float data[12];
    for (int i = 0; i < 12; ++i)
    {
        data[i] = static_cast<float>(i + 1);
    }
    // Describes three registers from 10 on, taking 48 bytes of data: twelve floats, four to a
    // register.
    NiD3DShaderConstantMapEntryPtr entry = new NiD3DShaderConstantMapEntry(
        "Array", NiD3DShaderConstantMapEntry::SCME_MAP_CONSTANT | NiD3DShaderConstantMapEntry::ATTRIB_POINT4, 0, 10, 3,
        nullptr, sizeof(data), 4, data, true);
    NiD3DVertexShaderPtr vertex = new NiD3DVertexShader;
    // Null data and a zero size make the call use the values held by the entry itself.
    ASSERT_TRUE(vertex->SetVertexShaderConstant(entry, nullptr, 0));
    for (std::uint32_t r = 0; r < 3; ++r)
    {
        const float* value = Register(NiD3DShaderConstantManager::VERTEX_FLOAT, 10 + r);
        ASSERT_NE(value, nullptr);
        // For r = 1, register 11 must hold data[4] to data[7], which are 5, 6, 7 and 8.
        EXPECT_EQ(std::vector<float>(value, value + 4), std::vector<float>(data + 4 * r, data + 4 * r + 4));
    }

    // Bone palettes: element i from the block its index names.
    float palette[3][12] = {};
    for (int bone = 0; bone < 3; ++bone)
    {
        palette[bone][0] = static_cast<float>(100 + bone);
    }
    NiD3DShaderConstantMapEntryPtr bones = new NiD3DShaderConstantMapEntry(
        "Bones", NiD3DShaderConstantMapEntry::SCME_MAP_DEFINED | NiD3DShaderConstantMapEntry::ATTRIB_MATRIX3, 0, 20, 6,
        nullptr, 0, 0, nullptr, false);
    const std::uint16_t order[] = {2, 0};
    // Writes two elements of three registers each. Element 0 takes block 2 into registers 20 to
    // 22, and element 1 takes block 0 into 23 to 25, hence 102 at 20 and 100 at 23.
    ASSERT_TRUE(vertex->SetVertexShaderConstantArray(bones, palette, 2, 3, order));
    EXPECT_EQ(Register(NiD3DShaderConstantManager::VERTEX_FLOAT, 20)[0], 102.0f);
    EXPECT_EQ(Register(NiD3DShaderConstantManager::VERTEX_FLOAT, 23)[0], 100.0f);
    // Only matrices go through the array form.
    EXPECT_FALSE(vertex->SetVertexShaderConstantArray(entry, data, 1, 1, order));

    // Integers and bools go to their own banks.
    const int counts[4] = {3, 0, 1, 0};
    NiD3DShaderConstantMapEntryPtr integer = new NiD3DShaderConstantMapEntry(
        "Loops", NiD3DShaderConstantMapEntry::SCME_MAP_CONSTANT | NiD3DShaderConstantMapEntry::ATTRIB_UNSIGNEDINT, 0, 1,
        1, nullptr, 16, 4, counts, true);
    NiD3DPixelShaderPtr pixel = new NiD3DPixelShader;
    ASSERT_TRUE(pixel->SetPixelShaderConstant(integer, nullptr, 0));
    // The bits were stored as integers, so the float view is cast back before comparing.
    EXPECT_EQ(reinterpret_cast<const int*>(Register(NiD3DShaderConstantManager::PIXEL_INTEGER, 1))[0], 3);
    // A write past the bank is refused.
    NiD3DShaderConstantMapEntryPtr far = new NiD3DShaderConstantMapEntry(
        "Far", NiD3DShaderConstantMapEntry::SCME_MAP_CONSTANT, 0, 100000, 1, nullptr, 16, 4, data, true);
    EXPECT_FALSE(vertex->SetVertexShaderConstant(far, nullptr, 0));
}

TEST_F(ProgramFiles, HLSLProgramsSetConstantsByVariableName)
{
    NiD3DPixelShaderPtr pixel = ObtainPixelProgram("Colour.hlsl", "Colour", nullptr, nullptr);
    ASSERT_TRUE(pixel);
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // The entry gives -1 in place of a register, leaving the program to find the variable Colour
    // through its constant table.
    NiD3DShaderConstantMapEntryPtr byKey = new NiD3DShaderConstantMapEntry(
        "Colour", NiD3DShaderConstantMapEntry::SCME_MAP_CONSTANT | NiD3DShaderConstantMapEntry::ATTRIB_POINT4, 0, -1, 1,
        nullptr, 16, 4, colour, true);
    ASSERT_TRUE(pixel->SetPixelShaderConstant(byKey, nullptr, 0));
    D3DXCONSTANT_DESC desc{};
    UINT count = 1;
    // The compiler chooses the register, so the test asks the table for it rather than assuming a
    // number.
    ID3DXConstantTable* table = static_cast<NiD3DHLSLPixelShader*>(pixel.Get())->ConstantTable();
    ASSERT_EQ(table->GetConstantDesc(table->GetConstantByName(nullptr, "Colour"), &desc, &count), D3D_OK);
    float stored[4] = {};
    // Reads from the device itself with no commit in between: HLSL programs set their constants
    // straight on the device, unlike the register writes that Draw commits.
    ASSERT_EQ(m_pkDevice->GetPixelShaderConstantF(desc.RegisterIndex, stored, 1), D3D_OK);
    EXPECT_EQ(std::vector<float>(stored, stored + 4), std::vector<float>(colour, colour + 4));

    // The variable name wins over the key; an unknown variable is refused.
    NiD3DShaderConstantMapEntryPtr named = new NiD3DShaderConstantMapEntry(
        "Tint", NiD3DShaderConstantMapEntry::SCME_MAP_CONSTANT | NiD3DShaderConstantMapEntry::ATTRIB_POINT4, 0, -1, 1,
        "Colour", 16, 4, colour, true);
    EXPECT_TRUE(pixel->SetPixelShaderConstant(named, nullptr, 0));
    // Without a variable name the key is used, and the program has no variable called Tint.
    NiD3DShaderConstantMapEntryPtr unknown = new NiD3DShaderConstantMapEntry(
        "Tint", NiD3DShaderConstantMapEntry::SCME_MAP_CONSTANT | NiD3DShaderConstantMapEntry::ATTRIB_POINT4, 0, -1, 1,
        nullptr, 16, 4, colour, true);
    EXPECT_FALSE(pixel->SetPixelShaderConstant(unknown, nullptr, 0));
}

// One colour computed by a program of each kind, set up through the program objects: the assembled
// one chooses it by a boolean register, the object-code one reads it from a float register.
class ProgramPictures : public ProgramFiles
{
protected:
    void SetUp() override
    {
        ProgramFiles::SetUp();
        // The device is checked again because a skip in the base fixtures does not stop this
        // function either.
        if (!m_pkDevice)
        {
            return;
        }
        m_kA.Write("Place.vsh", "vs_2_0\ndcl_position v0\nmov oPos, v0\n");
        // Both colours are defined inside the shader, so b3 alone decides between the wanted tint
        // in c0 and red in c1.
        m_kA.Write("Tint.psh", "ps_3_0\ndef c0, 0.25, 0.5, 0.75, 1\ndef c1, 1, 0, 0, 1\nif b3\nmov oC0, c0\nelse\n"
                               "mov oC0, c1\nendif\n");
        // Nothing in this source defines c2, so the picture depends on the value the test writes
        // there.
        m_kA.Write("Tint.pso", Assembled("ps_2_0\nmov oC0, c2\n"));
        m_kA.Write("Tint.hlsl", "float4 main() : COLOR { return float4(0.25, 0.5, 0.75, 1.0); }\n");
    }

    // The back buffer as B, G, R, A bytes after a quad over all of it.
    std::vector<std::uint8_t> Draw(NiD3DVertexShader* vertex, NiD3DPixelShader* pixel)
    {
        std::vector<std::uint8_t> pixels;
        // Register writes wait in the constant manager until committed; without this the draw
        // would use the device's earlier values.
        m_kServices->GetRenderState()->GetShaderConstantManager()->Commit();
        // Clearing to opaque black keeps the previous picture from passing for this one if the
        // quad is not drawn.
        m_pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        m_pkDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_pkDevice->SetVertexShader(vertex->DeviceShader());
        m_pkDevice->SetPixelShader(pixel->DeviceShader());
        m_pkDevice->SetFVF(D3DFVF_XYZ);
        // The vertex shader passes positions through unchanged, so these corners are already in
        // clip space and the strip of two triangles covers the whole target. Culling is off, so
        // their winding does not matter.
        const float quad[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
        EXPECT_EQ(m_pkDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(quad[0])), D3D_OK);
        m_pkDevice->SetVertexShader(nullptr);
        m_pkDevice->SetPixelShader(nullptr);
        IDirect3DSurface9* back = nullptr;
        IDirect3DSurface9* copy = nullptr;
        D3DSURFACE_DESC desc{};
        // GetRenderTargetData needs a system-memory surface of the same size and format as its
        // source, so the copy is made from the back buffer's description.
        if (FAILED(m_pkDevice->GetBackBuffer(0, 0, 0, &back)) || FAILED(back->GetDesc(&desc)) ||
            FAILED(m_pkDevice->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                           &copy, nullptr)))
        {
            ADD_FAILURE() << "no back buffer to read";
        }
        else if (SUCCEEDED(m_pkDevice->GetRenderTargetData(back, copy)))
        {
            D3DLOCKED_RECT locked{};
            if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
            {
                for (UINT y = 0; y < desc.Height; ++y)
                {
                    // Rows start Pitch bytes apart, which may be more than the width needs.
                    // Copying Width * 4 bytes of each drops the padding, so two pictures can be
                    // compared byte for byte; this relies on four-byte pixels.
                    const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch;
                    pixels.insert(pixels.end(), row, row + desc.Width * 4);
                }
                copy->UnlockRect();
            }
        }
        // Both pointers start as null, so this clean-up works wherever the chain of calls above
        // stopped.
        if (copy)
        {
            copy->Release();
        }
        if (back)
        {
            back->Release();
        }
        // Empty if the copy or the lock failed, which is why callers check for that before
        // indexing.
        return pixels;
    }
};

TEST_F(ProgramPictures, AssembledObjectCodeAndHLSLProgramsDrawTheSamePixels)
{
    NiD3DVertexShaderPtr vertex = ObtainVertexProgram("Place.vsh", "Place", nullptr, nullptr, nullptr, 0, false);
    NiD3DPixelShaderPtr assembled = ObtainPixelProgram("Tint.psh", "TintAsm", nullptr, nullptr);
    NiD3DPixelShaderPtr object = ObtainPixelProgram("Tint.pso", "TintObj", nullptr, nullptr);
    NiD3DPixelShaderPtr hlsl = ObtainPixelProgram("Tint.hlsl", "TintHLSL", nullptr, nullptr);
    ASSERT_TRUE(vertex && assembled && object && hlsl)
        << (ShaderReports().empty() ? "" : ShaderReports().back().m_kText);

    const BOOL on = TRUE;
    // Aims at boolean register 3, the b3 tested in Tint.psh.
    NiD3DShaderConstantMapEntryPtr flag = new NiD3DShaderConstantMapEntry(
        "Flag", NiD3DShaderConstantMapEntry::SCME_MAP_CONSTANT | NiD3DShaderConstantMapEntry::ATTRIB_BOOL, 0, 3, 1,
        nullptr, sizeof(on), sizeof(on), &on, true);
    ASSERT_TRUE(assembled->SetPixelShaderConstant(flag, nullptr, 0));
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // Aims at float register 2, the c2 read by Tint.pso. It does not touch b3, so both constants
    // can be set before any drawing.
    NiD3DShaderConstantMapEntryPtr tint = new NiD3DShaderConstantMapEntry(
        "Tint", NiD3DShaderConstantMapEntry::SCME_MAP_CONSTANT | NiD3DShaderConstantMapEntry::ATTRIB_POINT4, 0, 2, 1,
        nullptr, sizeof(colour), 4, colour, true);
    ASSERT_TRUE(object->SetPixelShaderConstant(tint, nullptr, 0));

    const std::vector<std::uint8_t> fromHLSL = Draw(vertex, hlsl);
    ASSERT_FALSE(fromHLSL.empty());
    // 0.75 * 255 is 191.25, 0.5 * 255 is 127.5 and 0.25 * 255 is 63.75. The half can round either
    // way, so a difference of one is allowed.
    EXPECT_NEAR(fromHLSL[0], 191, 1); // blue
    EXPECT_NEAR(fromHLSL[1], 128, 1); // green
    EXPECT_NEAR(fromHLSL[2], 64, 1);  // red
    // The HLSL picture is the reference, and the other two must match it exactly, in every byte.
    EXPECT_EQ(Draw(vertex, assembled), fromHLSL);
    EXPECT_EQ(Draw(vertex, object), fromHLSL);

    // The boolean register really steers the assembled program.
    const BOOL off = FALSE;
    // Reuses the same entry but passes a value with the call, which takes the place of the stored
    // TRUE. With b3 false the shader returns c1, so red is 255 and green 0.
    ASSERT_TRUE(assembled->SetPixelShaderConstant(flag, &off, 1));
    const std::vector<std::uint8_t> red = Draw(vertex, assembled);
    ASSERT_FALSE(red.empty());
    EXPECT_EQ(red[2], 255);
    EXPECT_EQ(red[1], 0);
}
