/*
 * Compiles and assembles small shaders and inspects what comes out: the token stream, the GLSL
 * text embedded in it, the input semantics and the constant table. A shared HLSL source with used
 * and unused constants supports most tests, and its register layout is the basis for the expected
 * numbers. Tests that write constants need a real device from the fixture and read the registers
 * back from it. The remaining tests cover error text, includes and macros, the disk cache and
 * damaged input.
 */
#include "DeviceFixture.h"
#include "TempFolder.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "platform/d3dx9/D3DX9Shader.h"
#include "platform/d3dx9/HlslCompiler.h"
#include "platform/gpucodec/ShaderProgram.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace
{
// Lets unique_ptr drop a COM reference with Release in place of delete, which would bypass the
// reference count.
struct Releaser
{
    void operator()(IUnknown* object) const
    {
        if (object)
        {
            object->Release();
        }
    }
};
// Owns exactly one reference. It adopts a raw pointer without calling AddRef, so it suits the
// pointers that the compile functions hand out.
template <class T> using ComPtr = std::unique_ptr<T, Releaser>;

// The declaration order decides the registers. WorldViewProj takes c0 to c3, Tint c4, Unused c5,
// Weights c6 to c8, Palette c9 to c16 and Enabled c17. Unused and NotSampled are read by neither
// entry point, and Base only by the pixel shader.
const char* const kShader = R"(
float4x4 WorldViewProj;
float4 Tint = {1, 0.5, 0.25, 1};
float Unused;
float Weights[3];
row_major float4x3 Palette[2];
bool Enabled;
sampler2D NotSampled;
sampler2D Base;
struct VSIn { float4 pos : POSITION; float3 normal : NORMAL; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float4 colour : COLOR0; };
VSOut VS(VSIn i)
{
    VSOut o;
    float3 skinned = mul(i.pos, Palette[1]);
    o.pos = mul(float4(skinned, 1), WorldViewProj);
    o.uv = i.uv * Weights[2];
    o.colour = Tint * (Enabled ? 1 : 0.5) + float4(i.normal, 0);
    return o;
}
float4 PS(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return tex2D(Base, uv) * colour * Tint;
}
)";

// Holds everything one compilation returns. The code and table are null unless the compiler
// supplied them, and hr starts as a failure.
struct Compiled
{
    ComPtr<ID3DXBuffer> code;
    ComPtr<ID3DXConstantTable> table;
    std::string errors;
    HRESULT hr = E_FAIL;
};

// Collects the raw output pointers into owning ones and copies the messages into a string, so that
// their buffer can be released here. There are no macros and no include handler. The caller must
// check hr before using the code or table.
Compiled Compile(const std::string& source, const char* entry, const char* profile)
{
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    ID3DXConstantTable* table = nullptr;
    Compiled result;
    result.hr = D3DXCompileShader(source.c_str(), static_cast<UINT>(source.size()), nullptr, nullptr, entry, profile, 0,
                                  &code, &errors, &table);
    result.code.reset(code);
    result.table.reset(table);
    // The messages are optional output, so the pointer may still be null here.
    if (errors)
    {
        result.errors = static_cast<const char*>(errors->GetBufferPointer());
        errors->Release();
    }
    return result;
}

std::vector<float> Register(IDirect3DDevice9* device, bool pixel, UINT index)
{
    // Filled with -1 so that a read which writes nothing shows up as a mismatch, since no test
    // here expects that value.
    std::vector<float> values(4, -1.0f);
    if (pixel)
    {
        device->GetPixelShaderConstantF(index, values.data(), 1);
    }
    else
    {
        device->GetVertexShaderConstantF(index, values.data(), 1);
    }
    return values;
}

// The pointer belongs to the code buffer and is valid only while the given object lives. The code
// must not be null, which is why callers assert success first.
const DWORD* Tokens(const Compiled& c)
{
    return static_cast<const DWORD*>(c.code->GetBufferPointer());
}
} // namespace

TEST(ShaderCompile, VertexShaderCarriesGlslSemanticsAndConstantTable)
{
    const Compiled vs = Compile(kShader, "VS", "vs_2_0");
    ASSERT_EQ(vs.hr, D3D_OK) << vs.errors;
    EXPECT_EQ(D3DXGetShaderVersion(Tokens(vs)), D3DVS_VERSION(2, 0));
    // The size is found by walking the tokens, so equality means that the buffer ends right at the
    // end token.
    EXPECT_EQ(D3DXGetShaderSize(Tokens(vs)), vs.code->GetBufferSize());

    gpucodec::ShaderProgram program;
    // The parser counts in 32-bit words, hence the division of the byte size by 4.
    ASSERT_TRUE(gpucodec::ParseProgram(Tokens(vs), vs.code->GetBufferSize() / 4, program));
    EXPECT_NE(program.glsl.find("#version 330"), std::string::npos);
    EXPECT_NE(program.glsl.find("uniform vec4 dx_vs_c["), std::string::npos);
    EXPECT_NE(program.glsl.find("gl_Position = dx_out_position;"), std::string::npos);
    EXPECT_NE(program.glsl.find("dx_v_TEXCOORD0"), std::string::npos);

    D3DXSEMANTIC semantics[8];
    UINT count = 0;
    ASSERT_EQ(D3DXGetShaderInputSemantics(Tokens(vs), semantics, &count), D3D_OK);
    ASSERT_EQ(count, 3u);
    // In declaration order.
    std::vector<std::pair<UINT, UINT>> got;
    for (UINT i = 0; i < count; ++i)
    {
        got.emplace_back(semantics[i].Usage, semantics[i].UsageIndex);
    }
    EXPECT_EQ(got, (std::vector<std::pair<UINT, UINT>>{
                       {D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_NORMAL, 0}, {D3DDECLUSAGE_TEXCOORD, 0}}));

    // Only the constants the code reads, at registers that follow the declarations.
    ASSERT_TRUE(vs.table);
    D3DXCONSTANTTABLE_DESC tableDesc{};
    ASSERT_EQ(vs.table->GetDesc(&tableDesc), D3D_OK);
    EXPECT_EQ(tableDesc.Constants, 5u);
    // The two names are missing for different reasons: Unused is read by no code at all, while
    // Base is used only by the other entry point.
    EXPECT_EQ(vs.table->GetConstantByName(nullptr, "Unused"), nullptr);
    EXPECT_EQ(vs.table->GetConstantByName(nullptr, "Base"), nullptr);
    struct Expected
    {
        const char* name;
        UINT index;
        UINT count;
        D3DXPARAMETER_CLASS cls;
    };
    // Unused is left out of the table but still occupies c5, so Weights starts at 6. Palette needs
    // 2 elements * 4 rows = 8 registers, which puts Enabled at 9 + 8 = 17.
    const Expected expected[] = {{"WorldViewProj", 0, 4, D3DXPC_MATRIX_COLUMNS},
                                 {"Tint", 4, 1, D3DXPC_VECTOR},
                                 {"Weights", 6, 3, D3DXPC_SCALAR},
                                 {"Palette", 9, 8, D3DXPC_MATRIX_ROWS},
                                 {"Enabled", 17, 1, D3DXPC_SCALAR}};
    for (const Expected& e : expected)
    {
        D3DXHANDLE handle = vs.table->GetConstantByName(nullptr, e.name);
        ASSERT_NE(handle, nullptr) << e.name;
        D3DXCONSTANT_DESC desc{};
        // Goes in as the capacity of the description array, which is a single entry here.
        UINT n = 1;
        ASSERT_EQ(vs.table->GetConstantDesc(handle, &desc, &n), D3D_OK);
        EXPECT_EQ(desc.RegisterSet, D3DXRS_FLOAT4) << e.name;
        EXPECT_EQ(desc.RegisterIndex, e.index) << e.name;
        EXPECT_EQ(desc.RegisterCount, e.count) << e.name;
        EXPECT_EQ(desc.Class, e.cls) << e.name;
    }
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F to share a suite name. The
// base class supplies m_device.
class ShaderConstants : public RealDeviceTest
{
};

TEST_F(ShaderConstants, PixelShaderSamplersAndTableWrites)
{
    const Compiled ps = Compile(kShader, "PS", "ps_2_0");
    ASSERT_EQ(ps.hr, D3D_OK) << ps.errors;
    ASSERT_TRUE(ps.table);
    // The first sampler the code uses gets register 0.
    EXPECT_EQ(ps.table->GetSamplerIndex(ps.table->GetConstantByName(nullptr, "Base")), 0u);
    EXPECT_EQ(ps.table->GetConstantByName(nullptr, "NotSampled"), nullptr);

    IDirect3DDevice9* device = m_device;
    const float zero[4] = {0, 0, 0, 0};
    // Clears c4 of the vertex stage, where Tint lives in the vertex shader. Reading it back as
    // zero after SetDefaults shows that a pixel shader's table leaves the vertex registers alone.
    device->SetVertexShaderConstantF(4, zero, 1);
    ASSERT_EQ(ps.table->SetDefaults(device), D3D_OK);
    D3DXHANDLE tint = ps.table->GetConstantByName(nullptr, "Tint");
    D3DXCONSTANT_DESC desc{};
    UINT n = 1;
    ps.table->GetConstantDesc(tint, &desc, &n);
    // These are the values from the initialiser of Tint in the source, written by SetDefaults.
    EXPECT_EQ(Register(device, true, desc.RegisterIndex), (std::vector<float>{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(Register(device, false, desc.RegisterIndex), (std::vector<float>{0, 0, 0, 0}));
    // A name works as a handle too.
    const D3DXVECTOR4 v{4, 3, 2, 1};
    EXPECT_EQ(ps.table->SetVector(device, "Tint", &v), D3D_OK);
    EXPECT_EQ(Register(device, true, desc.RegisterIndex), (std::vector<float>{4, 3, 2, 1}));
    // Base exists in the table but is a sampler, so a float cannot be stored in it. The next call
    // fails because the name is unknown.
    EXPECT_NE(ps.table->SetFloat(device, "Base", 1.0f), D3D_OK);
    EXPECT_NE(ps.table->SetFloat(device, "NoSuchConstant", 1.0f), D3D_OK);
}

TEST_F(ShaderConstants, MatricesLandInRegistersTheWayTheShaderReadsThem)
{
    const Compiled vs = Compile(kShader, "VS", "vs_3_0");
    ASSERT_EQ(vs.hr, D3D_OK) << vs.errors;
    IDirect3DDevice9* device = m_device;
    D3DXMATRIX m;
    for (int i = 0; i < 16; ++i)
    {
        // Each element holds its own index, row 0 being 0 to 3 and row 1 being 4 to 7, so a
        // register's contents reveal whether a row or a column was written.
        m.m[i / 4][i % 4] = static_cast<float>(i);
    }
    // Column-major: register c<j> holds column j.
    ASSERT_EQ(vs.table->SetMatrix(device, vs.table->GetConstantByName(nullptr, "WorldViewProj"), &m), D3D_OK);
    // Column 0 is 0, 4, 8, 12 and column 3 is 3, 7, 11, 15, the latter in c3.
    EXPECT_EQ(Register(device, false, 0), (std::vector<float>{0, 4, 8, 12}));
    EXPECT_EQ(Register(device, false, 3), (std::vector<float>{3, 7, 11, 15}));
    // Row-major 4x3 array: element 1 starts at register 9 + 4; rows hold three values.
    D3DXHANDLE palette = vs.table->GetConstantByName(nullptr, "Palette");
    D3DXHANDLE second = vs.table->GetConstantElement(palette, 1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(vs.table->SetMatrix(device, second, &m), D3D_OK);
    // Row 0 is 0, 1, 2, 3, but the matrix has three columns, so the 3 is dropped and the last
    // component is 0. Row 3 lands in c13 + 3 = c16.
    EXPECT_EQ(Register(device, false, 13), (std::vector<float>{0, 1, 2, 0}));
    EXPECT_EQ(Register(device, false, 16), (std::vector<float>{12, 13, 14, 0}));
    // Scalar arrays: one register per element.
    const float weights[3] = {1, 2, 3};
    ASSERT_EQ(vs.table->SetFloatArray(device, "Weights", weights, 3), D3D_OK);
    // Weights starts at c6, so element 2 is in c8, in the first component.
    EXPECT_EQ(Register(device, false, 8)[0], 3.0f);
    ASSERT_EQ(vs.table->SetBool(device, "Enabled", TRUE), D3D_OK);
    // The boolean lives in a float register, so TRUE is stored as 1.0.
    EXPECT_EQ(Register(device, false, 17)[0], 1.0f);
}

TEST(ShaderCompile, FailuresReturnTheCompilerText)
{
    struct Case
    {
        std::string source;
        const char* entry;
        const char* profile;
        // Text that must appear somewhere in the messages. It is the offending name where there is
        // one, so the test does not depend on the exact wording.
        const char* expected;
    };
    const Case cases[] = {
        {"float4 PS() : COLOR { return undefinedThing; }", "PS", "ps_2_0", "undefinedThing"},
        {"float4 VS(float4 p : WIBBLE) : POSITION { return p; }", "VS", "vs_2_0", "WIBBLE"},
        {"#include \"missing.fxh\"\nfloat4 PS() : COLOR { return 0; }", "PS", "ps_2_0", "missing.fxh"},
        {kShader, "NoSuchEntry", "vs_2_0", "NoSuchEntry"},
        {kShader, "VS", "vs_9_9", "profile"},
    };
    for (const Case& c : cases)
    {
        const Compiled result = Compile(c.source, c.entry, c.profile);
        EXPECT_TRUE(FAILED(result.hr)) << c.expected;
        // A failed compilation must not hand out a code buffer.
        EXPECT_FALSE(result.code) << c.expected;
        EXPECT_NE(result.errors.find(c.expected), std::string::npos) << c.expected << " gave: " << result.errors;
    }
}

TEST(ShaderCompile, IncludesAndDefinesFromFiles)
{
    testsupport::TempFolder folder;
    folder.Write("common.fxh", "float4 Colour() { return float4(SCALE, 0, 0, 1); }\n");
    folder.Write("main.hlsl", "#include \"common.fxh\"\nfloat4 PS() : COLOR { return Colour(); }\n");
    // The file was written as main.hlsl, while the path has a drive letter and upper case.
    // Together with the backslashes put in below, this requires the compiler to translate a
    // Windows path and to match names regardless of case.
    const std::string path = "Z:" + (folder.Path() / "MAIN.HLSL").string();
    std::string programPath = path;
    for (char& ch : programPath)
    {
        ch = ch == '/' ? '\\' : ch;
    }
    // The macro list has no length; the pair of null pointers ends it.
    const D3DXMACRO defines[] = {{"SCALE", "0.25"}, {nullptr, nullptr}};
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr =
        D3DXCompileShaderFromFileA(programPath.c_str(), defines, nullptr, "PS", "ps_3_0", 0, &code, &errors, nullptr);
    // Messages are copied and released before the assertion, because a failing ASSERT leaves the
    // function at once.
    const std::string messages = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
    if (errors)
    {
        errors->Release();
    }
    ASSERT_EQ(hr, D3D_OK) << messages;
    gpucodec::ShaderProgram program;
    ASSERT_TRUE(gpucodec::ParseProgram(static_cast<const DWORD*>(code->GetBufferPointer()), code->GetBufferSize() / 4,
                                       program));
    // The value can only come from the macro, used inside the included file, so finding it shows
    // that both were applied.
    EXPECT_NE(program.glsl.find("0.25"), std::string::npos);
    code->Release();
}

TEST(ShaderCompile, ResultsAreCachedOnDiskAndDamagedEntriesRecompiled)
{
    testsupport::TempFolder folder;
    d3dx9::SetShaderCacheFolder(folder.Path().string());
    // Results are also kept in memory. Without this call a shader compiled earlier could be
    // answered from there and leave no file behind.
    d3dx9::ClearShaderMemoryCache();
    // The extra comment makes the text differ from the plain shared source, giving this test a
    // source of its own.
    const std::string source = std::string(kShader) + "\n// cache test\n";
    const Compiled first = Compile(source, "PS", "ps_3_0");
    ASSERT_EQ(first.hr, D3D_OK) << first.errors;
    std::vector<std::filesystem::path> entries;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
    {
        entries.push_back(e.path());
    }
    ASSERT_EQ(entries.size(), 1u);
    // A 40-character stem plus the 9 characters of the suffix makes 49.
    EXPECT_EQ(entries[0].filename().string().size(), 40u + std::string(".glsl.bin").size());

    // Forgets the in-memory result so that the next compilation has to go to the disk entry or the
    // compiler. Either way the bytes must match the first result.
    d3dx9::ClearShaderMemoryCache();
    const Compiled cached = Compile(source, "PS", "ps_3_0");
    ASSERT_EQ(cached.hr, D3D_OK);
    ASSERT_EQ(cached.code->GetBufferSize(), first.code->GetBufferSize());
    EXPECT_EQ(std::memcmp(cached.code->GetBufferPointer(), first.code->GetBufferPointer(), first.code->GetBufferSize()),
              0);

    // A damaged cache file is ignored and the shader compiled again.
    folder.Write(entries[0].filename().string(), "garbage!");
    d3dx9::ClearShaderMemoryCache();
    const Compiled again = Compile(source, "PS", "ps_3_0");
    EXPECT_EQ(again.hr, D3D_OK);
    EXPECT_EQ(again.code->GetBufferSize(), first.code->GetBufferSize());
    // The cache folder is a process-wide setting, so it is reset here to keep later tests from
    // using this test's temporary folder.
    d3dx9::SetShaderCacheFolder("");
}

TEST(ShaderCompile, AssemblyBecomesRealByteCode)
{
    // Both inputs are declared explicitly. Register v1 carries texcoord1, so the second semantic
    // must report usage index 1 and not 0.
    const std::string source = "vs_2_0\ndcl_position v0\ndcl_texcoord1 v1\nmov oPos, v0\nmov oT0, v1\n";
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    ASSERT_EQ(D3DXAssembleShader(source.c_str(), static_cast<UINT>(source.size()), nullptr, nullptr, 0, &code, &errors),
              D3D_OK);
    const auto* tokens = static_cast<const DWORD*>(code->GetBufferPointer());
    EXPECT_EQ(D3DXGetShaderVersion(tokens), D3DVS_VERSION(2, 0));
    EXPECT_EQ(D3DXGetShaderSize(tokens), code->GetBufferSize());
    D3DXSEMANTIC semantics[4];
    UINT count = 0;
    ASSERT_EQ(D3DXGetShaderInputSemantics(tokens, semantics, &count), D3D_OK);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(semantics[1].Usage, D3DDECLUSAGE_TEXCOORD);
    EXPECT_EQ(semantics[1].UsageIndex, 1u);
    ID3DXConstantTable* table = nullptr;
    // Assembled code has no constant table to offer, unlike code compiled from HLSL, so the query
    // must fail.
    EXPECT_NE(D3DXGetShaderConstantTable(tokens, &table), D3D_OK);
    // Released before the same variable is passed to the second call, which may overwrite it.
    code->Release();

    const std::string broken = "vs_2_0\nfrobnicate r0\n";
    EXPECT_TRUE(FAILED(
        D3DXAssembleShader(broken.c_str(), static_cast<UINT>(broken.size()), nullptr, nullptr, 0, &code, &errors)));
    // Asserted because the message pointer is dereferenced next.
    ASSERT_NE(errors, nullptr);
    EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("error"), std::string::npos);
    errors->Release();
}

TEST_F(ShaderConstants, ProfilesFollowTheDeviceCaps)
{
    // The profile names follow the shader versions in the device caps; with no device to ask, the
    // result is null instead of a default profile.
    EXPECT_STREQ(D3DXGetVertexShaderProfile(m_device), "vs_3_0");
    EXPECT_STREQ(D3DXGetPixelShaderProfile(m_device), "ps_3_0");
    EXPECT_EQ(D3DXGetVertexShaderProfile(nullptr), nullptr);
}

TEST(ShaderCompile, ExplicitRegistersAreKept)
{
    // Fixed registers take precedence over declaration order. Early holds c0 to c3 and Late holds
    // c10, so Free gets c4, the first gap. Second gets s0 because Pinned only claims s3.
    const char* source = R"(
float4 Late : register(c10);
float4 Free;
float4x4 Early : register(vs, c0);
sampler2D Second;
sampler2D Pinned : register(s3);
float4 VS(float4 p : POSITION) : POSITION { return mul(p, Early) + Late + Free; }
float4 PS(float2 uv : TEXCOORD0) : COLOR { return tex2D(Second, uv) + tex2D(Pinned, uv); }
)";
    const Compiled vs = Compile(source, "VS", "vs_2_0");
    ASSERT_EQ(vs.hr, D3D_OK) << vs.errors;
    const Compiled ps = Compile(source, "PS", "ps_2_0");
    ASSERT_EQ(ps.hr, D3D_OK) << ps.errors;
    struct Expected
    {
        // Borrowed from the compiled objects above, which outlive the array.
        ID3DXConstantTable* table;
        const char* name;
        UINT index;
    };
    const Expected expected[] = {{vs.table.get(), "Late", 10},
                                 {vs.table.get(), "Early", 0},
                                 {vs.table.get(), "Free", 4},
                                 {ps.table.get(), "Pinned", 3},
                                 {ps.table.get(), "Second", 0}};
    for (const Expected& e : expected)
    {
        D3DXCONSTANT_DESC desc{};
        UINT count = 1;
        ASSERT_EQ(e.table->GetConstantDesc(e.table->GetConstantByName(nullptr, e.name), &desc, &count), D3D_OK)
            << e.name;
        EXPECT_EQ(desc.RegisterIndex, e.index) << e.name;
    }
}

TEST(ShaderCompile, DamagedTokenStreamsAreRefusedWithoutReadingPastThem)
{
    const Compiled vs = Compile(kShader, "VS", "vs_2_0");
    ASSERT_EQ(vs.hr, D3D_OK) << vs.errors;
    const auto* tokens = Tokens(vs);
    const std::size_t count = vs.code->GetBufferSize() / 4;
    // Every single-word corruption of the comment blocks either parses or is refused; constant
    // table offsets pointing outside their block are caught by the bounds checks.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 400; ++round)
    {
        // Every round starts from an intact copy, so exactly one word is damaged at a time.
        std::vector<DWORD> damaged(tokens, tokens + count);
        seed = seed * 1103515245u + 12345u;
        // Gives an index from 1 to count - 2. The version token at the front and the last word
        // therefore stay intact; with 100 words the range is 1 to 98.
        const std::size_t at = 1 + seed % (count - 2);
        seed = seed * 1103515245u + 12345u;
        // Setting the lowest bit makes the mask non-zero, so the XOR is bound to change the word.
        damaged[at] ^= seed | 1u;
        gpucodec::ShaderProgram program;
        // The result is ignored on purpose, as either answer is acceptable. What matters is that
        // the parser returns without crashing or reading outside the vector.
        gpucodec::ParseProgram(damaged.data(), damaged.size(), program);
        std::vector<std::uint8_t> block;
        // A damaged stream may still contain a constant table block, so its parser gets the
        // corrupted bytes as well.
        if (gpucodec::FindCommentBlock(damaged.data(), damaged.size(), MakeFourCC('C', 'T', 'A', 'B'), block))
        {
            std::vector<gpucodec::ShaderConstant> constants;
            std::string target;
            gpucodec::ParseConstantTable(block.data(), block.size(), constants, target);
        }
    }
    gpucodec::ShaderProgram program;
    // One word is only the version token, with no end token within the given length.
    EXPECT_FALSE(gpucodec::ParseProgram(tokens, 1, program));
    EXPECT_FALSE(gpucodec::ParseProgram(nullptr, 0, program));
    // A version token followed directly by the end token: complete in form, but carrying neither
    // GLSL nor a constant table.
    const DWORD noGlsl[] = {D3DVS_VERSION(2, 0), 0x0000FFFFu};
    EXPECT_FALSE(gpucodec::ParseProgram(noGlsl, 2, program));
    ID3DXConstantTable* table = nullptr;
    EXPECT_EQ(D3DXGetShaderConstantTable(noGlsl, &table), D3DXERR_INVALIDDATA);
    EXPECT_EQ(table, nullptr);
}
