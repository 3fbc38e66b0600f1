// Direct3D 9 byte code (assembled here) drawn by the device through its GLSL translation, checked
// by the pixels it draws; damaged and untranslated streams are refused at creation.
#include "DeviceFixture.h"

#include "platform/d3d9/ByteCodeTranslator.h"
#include "platform/d3dx9/D3DX9Shader.h"
#include "platform/gpucodec/FourCC.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace d3d9test
{
namespace
{
// Each draw test turns shader assembly, hand-written tokens or HLSL into device programs, draws
// one quad with them and compares a pixel read back from the target. Tables of DrawCase go through
// Run, which creates the programs, applies the row's setup, draws with DrawWhole and checks the
// colour. Register and render state set by a row stays on the device, so the order of rows can
// matter. Programs and textures are handed to m_owned and released in TearDown. The last tests
// draw nothing: they check that creation or translation refuses bad streams, and why.
struct ClipVertex
{
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
// Must describe ClipVertex member by member: three position floats, the diffuse colour, then one
// pair of texture coordinates. The quad is drawn with sizeof(ClipVertex) as its stride.
constexpr DWORD kClipFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// In channels from 0 to 1 this is red 0.2, green 0.4, blue 0.6 and alpha 1, the numbers that the
// expected colours use wherever v0 is read.
constexpr D3DCOLOR kVertexColour = 0xFF336699;
// 0x20 is 32, hence the expected {32, 32, 32, 255} where a pixel must stay uncovered.
constexpr D3DCOLOR kBackground = 0xFF202020;

// Hands position, colour and coordinates on unchanged. The quad is already in clip space, so no
// matrix constants are needed.
constexpr char kPassVertex[] = "vs_1_1\n"
                               "dcl_position v0\n"
                               "dcl_color v1\n"
                               "dcl_texcoord v2\n"
                               "mov oPos, v0\n"
                               "mov oD0, v1\n"
                               "mov oT0, v2\n";
constexpr char kPassPixel[] = "ps_2_0\ndcl v0\nmov oC0, v0\n";

// Returns an empty vector when assembling fails, which callers have to test. The tokens are copied
// out, so both D3DX buffers can be released here; errors is written just when the assembler
// delivers messages.
std::vector<DWORD> Assemble(const std::string& source, std::string& errors)
{
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* messages = nullptr;
    const HRESULT result =
        D3DXAssembleShader(source.c_str(), static_cast<UINT>(source.size()), nullptr, nullptr, 0, &code, &messages);
    if (messages)
    {
        errors.assign(static_cast<const char*>(messages->GetBufferPointer()), messages->GetBufferSize());
        messages->Release();
    }
    std::vector<DWORD> tokens;
    if (SUCCEEDED(result) && code)
    {
        // The buffer size is in bytes, the vector counts DWORDs.
        tokens.resize(code->GetBufferSize() / sizeof(DWORD));
        std::memcpy(tokens.data(), code->GetBufferPointer(), tokens.size() * sizeof(DWORD));
    }
    if (code)
    {
        code->Release();
    }
    return tokens;
}

Rgba MakeRgba(float r, float g, float b, float a)
{
    // Clamps as the render target does, then rounds to the nearest level: 0.5 gives 127.5 + 0.5 =
    // 128, and a computed value of -0.1 is expected as 0.
    const auto channel = [](float v) { return static_cast<int>(std::min(std::max(v, 0.0f), 1.0f) * 255.0f + 0.5f); };
    return {channel(r), channel(g), channel(b), channel(a)};
}

// Assembly text, or tokens written by hand for what the assembler cannot express.
struct ProgramText
{
    // The constructors are implicit so that a table row can hold nullptr, a string or a token
    // vector in the same place. This one leaves both members empty, which Run reads as a request
    // for the pass-through program.
    ProgramText(std::nullptr_t) {}
    ProgramText(const char* text) : source(text) {}
    ProgramText(std::vector<DWORD> code) : tokens(std::move(code)) {}
    // Not owned: the text has to outlive the case, as string literals do. When set, it takes
    // precedence over tokens.
    const char* source = nullptr;
    std::vector<DWORD> tokens;
};

// ps_3_0 "dcl_color v0; mov oC0, v0" (the assembler drops the usage of pixel input declarations).
const std::vector<DWORD> kColourPixel30 = {0xFFFF0300, 0x0200001F, 0x8000000A, 0x900F0000,
                                           0x02000001, 0x800F0800, 0x90E40000, 0x0000FFFF};

// ps_3_0 "def c0, 0, 0, 1, 1; mov oC0, c0".
const std::vector<DWORD> kBluePixel30 = {0xFFFF0300, 0x05000051, 0xA00F0000, 0x00000000, 0x00000000, 0x3F800000,
                                         0x3F800000, 0x02000001, 0x800F0800, 0xA0E40000, 0x0000FFFF};

struct DrawCase
{
    const char* name;
    ProgramText vertex; // null: the pass-through program
    ProgramText pixel;  // null: the pass-through program
    // May be empty. It runs after the programs are created and before the draw, and what it sets
    // is not undone for the next row.
    std::function<void(IDirect3DDevice9*)> setup;
    Rgba expected;
    // The pixel to read back, counted from the top left. The default is the middle of the 64 by 64
    // target, which the full quad covers.
    UINT x = 32;
    UINT y = 32;
};

// Adds to DeviceTest the creation of programs and textures with automatic release, the full-target
// draw and the loop over case tables.
class ByteCodeDrawTest : public DeviceTest
{
protected:
    void TearDown() override
    {
        // The device can be null when the set-up did not get that far. The programs are unbound
        // first, so none is released while it is still the current one.
        if (m_device)
        {
            m_device->SetVertexShader(nullptr);
            m_device->SetPixelShader(nullptr);
        }
        // Has to come before the base class's TearDown, so that the objects made from the device
        // are given up before the base cleans up.
        for (const auto& release : m_owned)
        {
            release();
        }
        DeviceTest::TearDown();
    }

    // Creates a shader from text or ready tokens. A failure is recorded without ending the test
    // and yields null, which DrawWhole catches. The caller must not release the result, since
    // m_owned holds its reference.
    IDirect3DVertexShader9* VertexProgram(const ProgramText& program)
    {
        std::string errors;
        // For token programs there is no text to show, so failure messages carry this label
        // instead.
        const std::string source = program.source ? program.source : "(tokens)";
        const std::vector<DWORD> tokens = program.source ? Assemble(source, errors) : program.tokens;
        EXPECT_FALSE(tokens.empty()) << errors << source;
        IDirect3DVertexShader9* shader = nullptr;
        if (!tokens.empty())
        {
            EXPECT_EQ(m_device->CreateVertexShader(tokens.data(), &shader), D3D_OK) << source;
        }
        if (shader)
        {
            m_owned.push_back([shader] { shader->Release(); });
        }
        return shader;
    }

    // The pixel counterpart of VertexProgram, with the same rules for failure and ownership.
    IDirect3DPixelShader9* PixelProgram(const ProgramText& program)
    {
        std::string errors;
        const std::string source = program.source ? program.source : "(tokens)";
        const std::vector<DWORD> tokens = program.source ? Assemble(source, errors) : program.tokens;
        EXPECT_FALSE(tokens.empty()) << errors << source;
        IDirect3DPixelShader9* shader = nullptr;
        if (!tokens.empty())
        {
            EXPECT_EQ(m_device->CreatePixelShader(tokens.data(), &shader), D3D_OK) << source;
        }
        if (shader)
        {
            m_owned.push_back([shader] { shader->Release(); });
        }
        return shader;
    }

    // Passes a null from SolidTexture on to the caller without queuing a release for it.
    IDirect3DTexture9* Texture(D3DCOLOR colour)
    {
        IDirect3DTexture9* texture = SolidTexture(colour);
        if (texture)
        {
            m_owned.push_back([texture] { texture->Release(); });
        }
        return texture;
    }

    // A quad over the whole target in clip space, u and v running 0..1 from the top left.
    void DrawWhole(IDirect3DVertexShader9* vs, IDirect3DPixelShader9* ps)
    {
        // A failed ASSERT leaves just this helper. Run still goes on to its pixel check, so a
        // missing program can give two failures for one row.
        ASSERT_TRUE(vs && ps);
        // Depth goes back to 1.0, behind the quad's 0.5, and the colour to the background. Without
        // this a discarded or misplaced quad would show the pixels of the draw before it.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        m_device->SetVertexShader(vs);
        m_device->SetPixelShader(ps);
        // Strip order: top left, top right, bottom left, bottom right, which makes two triangles.
        // Clip-space y points up while v grows downwards, so y 1 goes with v 0.
        const ClipVertex quad[4] = {{-1.0f, 1.0f, 0.5f, kVertexColour, 0.0f, 0.0f},
                                    {1.0f, 1.0f, 0.5f, kVertexColour, 1.0f, 0.0f},
                                    {-1.0f, -1.0f, 0.5f, kVertexColour, 0.0f, 1.0f},
                                    {1.0f, -1.0f, 0.5f, kVertexColour, 1.0f, 1.0f}};
        m_device->SetFVF(kClipFvf);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ClipVertex)), D3D_OK);
    }

    // Draws the rows in order on one device and creates fresh programs for each. SCOPED_TRACE adds
    // the row's name to failures raised inside the helpers.
    void Run(const std::vector<DrawCase>& cases)
    {
        for (const DrawCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            // A ProgramText with neither text nor tokens stands for the pass-through program, so a
            // row spells out just the stage it is about.
            IDirect3DVertexShader9* vs =
                VertexProgram(c.vertex.source || !c.vertex.tokens.empty() ? c.vertex : kPassVertex);
            IDirect3DPixelShader9* ps = PixelProgram(c.pixel.source || !c.pixel.tokens.empty() ? c.pixel : kPassPixel);
            if (c.setup)
            {
                c.setup(m_device);
            }
            DrawWhole(vs, ps);
            EXPECT_TRUE(Near(Pixel(c.x, c.y), c.expected, 3)) << c.name;
        }
    }

    // One closure per created object, each holding the one reference to drop. They run in order of
    // creation.
    std::vector<std::function<void()>> m_owned;
};

// Sets one four-float register. The default is the pixel bank; rows that feed a vertex program
// have to pass false, as the two banks are separate.
void SetF(IDirect3DDevice9* device, UINT reg, float x, float y, float z, float w, bool pixel = true)
{
    const float value[4] = {x, y, z, w};
    if (pixel)
    {
        device->SetPixelShaderConstantF(reg, value, 1);
    }
    else
    {
        device->SetVertexShaderConstantF(reg, value, 1);
    }
}

// One row per instruction or small group. The result goes straight to the output colour, so each
// channel can check a different component.
TEST_F(ByteCodeDrawTest, PixelInstructionsComputeTheirValues)
{
    // mad: c0.yxzw * c0 is (0.125, 0.125, 0.0156, 1); less c1.x = 0.1 that is (0.025, 0.025,
    // -0.084, 0.9), with blue clamped to 0. In the rcp row alpha is -log2(0.5) - 0.5^4 = 1 -
    // 0.0625 = 0.9375. frc subtracts the floor, so -2.5 gives 0.5. nrm divides (3, 0, 4) by 5, and
    // dp2add gives 0.25 + 0.5 + 0.125 = 0.875. _bx2 maps x to 2x - 1: 0.75 becomes 0.5, and red is
    // 0.5 + 0.2. texkill drops the pixel because one component is negative.
    const std::vector<DrawCase> cases = {
        {"float register from the application", nullptr, "ps_2_0\nmov oC0, c0\n",
         [](IDirect3DDevice9* d) { SetF(d, 0, 1.0f, 0.5f, 0.25f, 1.0f); }, MakeRgba(1, 0.5f, 0.25f, 1)},
        {"def overrides the application's value", nullptr, "ps_2_0\ndef c1, 0.25, 0.5, 0.75, 1\nmov oC0, c1\n",
         [](IDirect3DDevice9* d) { SetF(d, 1, 1, 1, 1, 1); }, MakeRgba(0.25f, 0.5f, 0.75f, 1)},
        {"mad with swizzle and negate", nullptr,
         "ps_2_0\ndef c0, 0.5, 0.25, 0.125, 1\ndef c1, 0.1, 0.2, 0.3, 0.4\nmad r0, c0.yxzw, c0, -c1.x\nmov oC0, r0\n",
         nullptr, MakeRgba(0.025f, 0.025f, 0, 0.9f)},
        {"write mask keeps the other components", nullptr,
         "ps_2_0\ndef c0, 1, 1, 1, 1\ndef c1, 0, 0.5, 0, 0.5\nmov r0, c1\nmov r0.xz, c0\nmov oC0, r0\n", nullptr,
         MakeRgba(1, 0.5f, 1, 0.5f)},
        {"saturate", nullptr, "ps_2_0\ndef c0, 2, -1, 0.5, 1\nmov_sat r0, c0\nadd oC0, r0, r0\n", nullptr,
         MakeRgba(1, 0, 1, 1)},
        {"dp3 and dp4", nullptr,
         "ps_2_0\ndef c0, 0.1, 0.2, 0.3, 0.4\ndef c1, 1, 1, 1, 1\ndp3 r0.xy, c0, c1\ndp4 r0.zw, c0, c1\n"
         "mov oC0, r0\n",
         nullptr, MakeRgba(0.6f, 0.6f, 1, 1)},
        {"rcp rsq exp log pow on one component", nullptr,
         "ps_2_0\ndef c0, 4, 16, -1, 0.5\nrcp r0.x, c0.x\nrsq r0.y, c0.y\nexp r0.z, c0.z\nlog r1.x, c0.w\n"
         "pow r2.x, c0.w, c0.x\nadd r0.w, -r1.x, -r2.x\nmov oC0, r0\n",
         nullptr, MakeRgba(0.25f, 0.25f, 0.5f, 0.9375f)},
        {"frc min max abs", nullptr,
         "ps_2_0\ndef c0, 1.25, -2.5, 0.25, 3.75\ndef c1, 0.5, 0.5, 0.5, 0.5\nfrc r0, c0\nmin r1.x, r0.x, c1.x\n"
         "max r1.y, r0.y, c1.y\nabs r2, c0\nmul r1.z, r2.y, c0.z\nmov r1.w, r0.w\nmov oC0, r1\n",
         nullptr, MakeRgba(0.25f, 0.5f, 0.625f, 0.75f)},
        {"lrp cmp", nullptr,
         "ps_2_0\ndef c0, 0.25, 0.25, 0.25, 0.25\ndef c1, 1, 1, 1, 1\ndef c2, 0, 0, 0, 0\ndef c3, -1, 0, 1, -0.5\n"
         "lrp r0.xy, c0, c1, c2\ncmp r0.zw, c3, c1, c2\nmov oC0, r0\n",
         nullptr, MakeRgba(0.25f, 0.25f, 1, 0)},
        {"nrm dp2add", nullptr,
         "ps_2_0\ndef c0, 3, 0, 4, 0\ndef c1, 0.25, 0.5, 0, 0\ndef c2, 1, 1, 0, 0\ndef c3, 0.125, 0, 0, 0\n"
         "nrm r0, c0\ndp2add r0.w, c1, c2, c3.x\nmov oC0, r0\n",
         nullptr, MakeRgba(0.6f, 0, 0.8f, 0.875f)},
        {"vertex colour and texture", nullptr,
         "ps_2_0\ndcl v0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmul oC0, r0, v0\n", nullptr,
         MakeRgba(0.2f * 0.5f, 0.4f, 0.6f * 0.5f, 1)},
        {"ps_1_1 tex and output in r0", nullptr, "ps_1_1\ndef c0, 1, 0.5, 0, 1\ntex t0\nmul r0, t0, c0\n", nullptr,
         MakeRgba(0.5f, 0.5f, 0, 1)},
        {"ps_1_1 bx2 and the vertex colour", nullptr, "ps_1_1\ndef c0, 0.75, 0.25, 0.5, 0.75\nadd r0, c0_bx2, v0\n",
         nullptr, MakeRgba(0.2f + 0.5f, 0, 0.6f, 1)},
        // ps_1_1: def c0 whose values' bits look like the end token and a comment; mov r0, c0
        {"ps_1_1 def values are not read as tokens", nullptr,
         std::vector<DWORD>{0xFFFF0101, 0x00000051, 0xA00F0000, 0x0000FFFF, 0x3F00FFFE, 0x00000000, 0x3F800000,
                            0x00000001, 0x800F0000, 0xA0E40000, 0x0000FFFF},
         nullptr, MakeRgba(0, 0.50392f, 0, 1)},
        {"ps_1_1 shift of the result", nullptr, "ps_1_1\ndef c0, 0.125, 0.25, 0.5, 0.25\nmov_x2 r0, c0\n", nullptr,
         MakeRgba(0.25f, 0.5f, 1, 0.5f)},
        {"ps_1_4 texld and texcrd", nullptr, "ps_1_4\ntexld r0, t0\ntexcrd r1.xyz, t0\nmov r0.w, r1.x\n", nullptr,
         MakeRgba(0.5f, 1, 0.5f, 0.5f)},
        {"texkill leaves the background",
         nullptr,
         "ps_2_0\ndef c0, 1, 1, 1, 1\ndef c1, 1, -1, 1, 1\nmov r0, c1\ntexkill r0\nmov oC0, c0\n",
         nullptr,
         {32, 32, 32, 255}},
        {"ps_1_1 cnd reads r0.a", nullptr,
         "ps_1_1\ndef c0, 1, 0, 0, 1\ndef c1, 0, 1, 0, 1\ndef c2, 0, 0, 0, 0.75\nmov r0, c2\ncnd r0, r0.a, c0, c1\n",
         nullptr, MakeRgba(1, 0, 0, 1)},
        {"dsx and dsy follow the target's axes", nullptr,
         "ps_3_0\ndef c0, 0, 0, 0, 1\ndcl vPos.xy\ndsx r0, vPos\ndsy r1, vPos\nmov r2, c0\nmov r2.x, r0.x\n"
         "mov r2.y, r1.y\nmov oC0, r2\n",
         nullptr, MakeRgba(1, 1, 0, 1)},
        {"vPos in ps_3_0", nullptr,
         "ps_3_0\ndef c0, 0.015625, 0.015625, 0, 1\ndcl vPos.xy\nmul r0.xy, vPos, c0\n"
         "mov r0.zw, c0\nmov oC0, r0\n",
         nullptr, MakeRgba(16.0f / 64, 48.0f / 64, 0, 1), 16, 48},
    };
    // Red and blue 0.5, green 1. Times the vertex colour this gives (0.1, 0.4, 0.3). It is bound
    // once for the whole table, as no row's setup touches the texture.
    IDirect3DTexture9* texture = Texture(0xFF80FF80);
    ASSERT_NE(texture, nullptr);
    m_device->SetTexture(0, texture);
    Run(cases);
}

TEST_F(ByteCodeDrawTest, IntegerBooleanAndPredicateRegistersSteerFlow)
{
    // Red when b0 is true, green when it is false, so the colour tells which branch ran.
    constexpr char kIfBool[] = "ps_3_0\ndef c0, 1, 0, 0, 1\ndef c1, 0, 1, 0, 1\nif b0\nmov oC0, c0\nelse\n"
                               "mov oC0, c1\nendif\n";
    // The returned setter runs later, inside Run, so it keeps its own copy of value; a reference
    // to the parameter would dangle by then.
    const auto setBool = [](BOOL value)
    { return [value](IDirect3DDevice9* d) { d->SetPixelShaderConstantB(0, &value, 1); }; };
    const auto setInt = [](int count, int start, int step)
    {
        return [=](IDirect3DDevice9* d)
        {
            // An integer register holds count, start and step. rep uses just the count, while loop
            // also takes aL's start and step from it.
            const int value[4] = {count, start, step, 0};
            d->SetPixelShaderConstantI(0, value, 1);
        };
    };
    // rep adds (0.25, 0.125, 0.0625, 0.25) three times, giving 0.75, 0.375, 0.1875 and 0.75. In
    // the break_ge row r0.x is 0.25 after the first pass and 0.5 after the second, which meets the
    // limit of 0.5, so two of ten passes run. setp_gt compares (1, -1, 1, -1) with 0 and sets the
    // predicate for x and z; the predicated mov therefore writes red and blue and leaves green and
    // alpha at 0.
    const std::vector<DrawCase> cases = {
        {"if b0 taken", nullptr, kIfBool, setBool(TRUE), MakeRgba(1, 0, 0, 1)},
        {"if b0 not taken", nullptr, kIfBool, setBool(FALSE), MakeRgba(0, 1, 0, 1)},
        {"defb wins over the application", nullptr,
         "ps_3_0\ndefb b0, true\ndef c0, 1, 0, 0, 1\ndef c1, 0, 1, 0, 1\nif b0\nmov oC0, c0\nelse\nmov oC0, c1\n"
         "endif\n",
         setBool(FALSE), MakeRgba(1, 0, 0, 1)},
        {"rep i0 three times", nullptr,
         "ps_3_0\ndef c0, 0.25, 0.125, 0.0625, 0.25\ndef c1, 0, 0, 0, 0\nmov r0, c1\nrep i0\nadd r0, r0, c0\nendrep\n"
         "mov oC0, r0\n",
         setInt(3, 0, 0), MakeRgba(0.75f, 0.375f, 0.1875f, 0.75f)},
        {"loop aL reads relative registers", nullptr,
         "ps_3_0\ndef c1, 0, 0, 0, 0\nmov r0, c1\nloop aL, i0\nadd r0, r0, c2[aL]\nendloop\nmov oC0, r0\n",
         [setInt](IDirect3DDevice9* d)
         {
             // Two passes starting at 3 in steps of 2 give aL 3 and 5, so c5 and c7 are added:
             // (0.25, 0.5, 0, 0.75). With a step of 1 the white in c6 would show. setInt returns a
             // setter, which is called at once here.
             setInt(2, 3, 2)(d);
             SetF(d, 5, 0.25f, 0, 0, 0.5f); // c2[3]
             SetF(d, 6, 1, 1, 1, 1);        // skipped by the step of 2
             SetF(d, 7, 0, 0.5f, 0, 0.25f); // c2[5]
         },
         MakeRgba(0.25f, 0.5f, 0, 0.75f)},
        {"break_ge leaves the rep", nullptr,
         "ps_3_0\ndef c0, 0.25, 0.25, 0.25, 0.25\ndef c1, 0, 0, 0, 0\ndef c3, 0.5, 0, 0, 0\nmov r0, c1\nrep i0\n"
         "add r0, r0, c0\nbreak_ge r0.x, c3.x\nendrep\nmov oC0, r0\n",
         setInt(10, 0, 0), MakeRgba(0.5f, 0.5f, 0.5f, 0.5f)},
        // def c0, 1, -1, 1, -1; def c1, 0, 0, 0, 0; def c2, 1, 1, 1, 1; setp_gt p0, c0, c1; mov r0, c1;
        // (p0) mov r0, c2; mov oC0, r0
        {"setp and a predicated write", nullptr,
         std::vector<DWORD>{0xFFFF0300, 0x05000051, 0xA00F0000, 0x3F800000, 0xBF800000, 0x3F800000, 0xBF800000,
                            0x05000051, 0xA00F0001, 0,          0,          0,          0,          0x05000051,
                            0xA00F0002, 0x3F800000, 0x3F800000, 0x3F800000, 0x3F800000, 0x0301005E, 0xB00F1000,
                            0xA0E40000, 0xA0E40001, 0x02000001, 0x800F0000, 0xA0E40001, 0x13000001, 0x800F0000,
                            0xB0E41000, 0xA0E40002, 0x02000001, 0x800F0800, 0x80E40000, 0x0000FFFF},
         nullptr, MakeRgba(1, 0, 1, 0)},
        {"if_lt on scalars", nullptr,
         "ps_3_0\ndef c0, 0.25, 0, 0, 0\ndef c1, 0.5, 0, 0, 0\ndef c2, 0, 0, 1, 1\ndef c3, 1, 0, 0, 1\n"
         "if_lt c0.x, c1.x\nmov oC0, c2\nelse\nmov oC0, c3\nendif\n",
         nullptr, MakeRgba(0, 0, 1, 1)},
    };
    Run(cases);
}

// The vertex program's result reaches the pixel as the interpolated colour. All four corners
// compute the same value, so interpolation does not change it.
TEST_F(ByteCodeDrawTest, VertexInstructionsComputeTheirValues)
{
    // slt gives 1 < 2 = 1 and 2 < 2 = 0; sge gives 1 for 3 and 4 against 2. expp of -1.5 in vs_1_1
    // returns 2^-2 = 0.25, the fraction 0.5, 2^-1.5 = 0.35355 and 1. lit yields (1, 0.5, 0.5^2 =
    // 0.25, 1) and dst yields (1, 0.5 * 1, 0.5, 0.25), so blue is 0.25 + 0.5 = 0.75 and alpha is
    // dst's 0.25. sincos puts the cosine in x and the sine in y: (1, 0) for angle 0.
    const std::vector<DrawCase> cases = {
        {"m4x4 places the quad in the centre", "vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\nmov oD0, c4\n", nullptr,
         [](IDirect3DDevice9* d)
         {
             // The matrix halves x and y, so the quad covers pixels 16 to 48 of 64 in both
             // directions. The next row has no setup of its own and relies on these constants
             // still being set when it reads pixel (4, 4) outside that area.
             SetF(d, 0, 0.5f, 0, 0, 0, false);
             SetF(d, 1, 0, 0.5f, 0, 0, false);
             SetF(d, 2, 0, 0, 1, 0, false);
             SetF(d, 3, 0, 0, 0, 1, false);
             SetF(d, 4, 0, 1, 1, 1, false);
         },
         MakeRgba(0, 1, 1, 1)},
        {"outside the placed quad",
         "vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\nmov oD0, c4\n",
         nullptr,
         nullptr,
         {32, 32, 32, 255},
         4,
         4},
        {"mova picks a register", "vs_2_0\ndcl_position v0\nmova a0.x, c4.x\nmov oPos, v0\nmov oD0, c5[a0.x]\n",
         nullptr,
         [](IDirect3DDevice9* d)
         {
             SetF(d, 4, 1.6f, 0, 0, 0, false); // rounds to 2
             SetF(d, 7, 1, 0, 1, 1, false);
         },
         MakeRgba(1, 0, 1, 1)},
        // vs_1_1: dcl_position v0; mov a0.x, c4.x; mov oPos, v0; mov oD0, c[a0.x + 5]
        {"vs_1_1 mov to a0 rounds down",
         std::vector<DWORD>{0xFFFE0101, 0x0000001F, 0x80000000, 0x900F0000, 0x00000001, 0xB0010000, 0xA0000004,
                            0x00000001, 0xC00F0000, 0x90E40000, 0x00000001, 0xD00F0000, 0xA0E42005, 0x0000FFFF},
         nullptr,
         [](IDirect3DDevice9* d)
         {
             // Rounding down makes a0.x 1, so c[1 + 5] reads the blue in c6. Rounding to nearest
             // would read c7, which still holds magenta from the row before.
             SetF(d, 4, 1.6f, 0, 0, 0, false);
             SetF(d, 6, 0, 0, 1, 1, false);
         },
         MakeRgba(0, 0, 1, 1)},
        {"slt sge",
         "vs_1_1\ndcl_position v0\ndef c0, 1, 2, 3, 4\ndef c1, 2, 2, 2, 2\nmov oPos, v0\nslt r0.xy, c0, c1\n"
         "sge r0.zw, c0, c1\nmov oD0, r0\n",
         nullptr, nullptr, MakeRgba(1, 0, 1, 1)},
        {"vs_1_1 expp gives its partial results",
         "vs_1_1\ndcl_position v0\ndef c0, -1.5, 0, 0, 0\nmov oPos, v0\n"
         "expp oD0, c0.x\n",
         nullptr, nullptr, MakeRgba(0.25f, 0.5f, 0.35355f, 1)},
        {"lit and dst",
         "vs_1_1\ndcl_position v0\ndef c0, 0.5, 0.5, 0, 2\ndef c1, 0, 0.5, 0.5, 0\ndef c2, 0, 1, 0, 0.25\n"
         "mov oPos, v0\nlit r0, c0\ndst r1, c1, c2\nmov r0.w, r1.w\nadd r0.z, r0.z, r1.z\nmov oD0, r0\n",
         nullptr, nullptr, MakeRgba(1, 0.5f, 0.75f, 0.25f)},
        {"subroutines called always and by a boolean register",
         "vs_2_0\ndcl_position v0\ndef c0, 1, 0, 0, 1\ndef c1, 0, 0, 1, 0\nmov oPos, v0\nmov r0, c0\ncall l1\n"
         "callnz l2, b0\nmov oD0, r0\nret\nlabel l1\nmov r0.y, c0.x\nret\nlabel l2\nadd r0, r0, c1\nret\n",
         nullptr,
         [](IDirect3DDevice9* d)
         {
             // r0 starts as red, l1 sets green to 1 and l2 adds blue. With b0 true both run and
             // the result is white.
             const BOOL on = TRUE;
             d->SetVertexShaderConstantB(0, &on, 1);
         },
         MakeRgba(1, 1, 1, 1)},
        {"a subroutine skipped by its boolean register",
         "vs_2_0\ndcl_position v0\ndef c0, 1, 0, 0, 1\ndef c1, 0, 0, 1, 0\nmov oPos, v0\nmov r0, c0\ncall l1\n"
         "callnz l2, b0\nmov oD0, r0\nret\nlabel l1\nmov r0.y, c0.x\nret\nlabel l2\nadd r0, r0, c1\nret\n",
         nullptr,
         [](IDirect3DDevice9* d)
         {
             // Has to be set to false explicitly, because the previous row left b0 true. Just l1
             // runs then, so blue stays 0 and the result is yellow.
             const BOOL off = FALSE;
             d->SetVertexShaderConstantB(0, &off, 1);
         },
         MakeRgba(1, 1, 0, 1)},
        {"sincos",
         "vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_color o1\ndef c0, 0, 0, 0, 1\nmov o0, v0\n"
         "mov r0, c0\nsincos r0.xy, c0.x\nmov o1, r0\n",
         kColourPixel30, nullptr, MakeRgba(1, 0, 0, 1)},
        {"vertex loop over integer register",
         "vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_color o1\ndef c0, 0.25, 0.125, 0, 0.25\ndef c1, 0, 0, 0, 0\n"
         "mov o0, v0\nmov r0, c1\nrep i1\nadd r0, r0, c0\nendrep\nif b2\nmov r0.z, c0.x\nendif\nmov o1, r0\n",
         kColourPixel30,
         [](IDirect3DDevice9* d)
         {
             // Two passes give (0.5, 0.25, 0, 0.5), and the branch on b2 then sets blue to c0.x =
             // 0.25. The registers i1 and b2 are used instead of number 0, so an index that gets
             // lost on the way would show.
             const int count[4] = {2, 0, 0, 0};
             const BOOL on = TRUE;
             d->SetVertexShaderConstantI(1, count, 1);
             d->SetVertexShaderConstantB(2, &on, 1);
         },
         MakeRgba(0.5f, 0.25f, 0.25f, 0.5f)},
    };
    Run(cases);
}

TEST_F(ByteCodeDrawTest, VertexTextureFetchInVs30)
{
    // texldl takes the mip level from the coordinate's w, here 0, since a vertex program has no
    // screen derivatives to choose one from. The sample at (0.5, 0.5) becomes the colour of each
    // vertex.
    IDirect3DVertexShader9* vs = VertexProgram("vs_3_0\ndcl_position v0\ndcl_2d s0\ndcl_position o0\ndcl_color o1\n"
                                               "def c0, 0.5, 0.5, 0, 0\nmov o0, v0\ntexldl o1, c0, s0\n");
    IDirect3DPixelShader9* ps = PixelProgram(kColourPixel30);
    IDirect3DTexture9* texture = Texture(0xFFFFFF00);
    ASSERT_TRUE(vs && ps && texture);
    // The vertex stage's s0 is a sampler of its own on the device; binding to sampler 0 would feed
    // the pixel stage instead.
    ASSERT_EQ(m_device->SetTexture(D3DVERTEXTEXTURESAMPLER0, texture), D3D_OK);
    DrawWhole(vs, ps);
    EXPECT_TRUE(Near(Pixel(32, 32), {255, 255, 0, 255}));
}

// texbem moves stage 1's coordinates by stage 0's colour through stage 1's bump matrix; texbeml
// also scales the colour by stage 0's blue through the luminance scale and offset.
TEST_F(ByteCodeDrawTest, BumpEnvironmentSamplesOfPs11)
{
    // Both stages get the same coordinates, so any difference between the two lookups comes from
    // the bump offset.
    IDirect3DVertexShader9* vs =
        VertexProgram("vs_1_1\ndcl_position v0\ndcl_texcoord v2\nmov oPos, v0\nmov oT0, v2\nmov oT1, v2\n");
    IDirect3DPixelShader9* bem = PixelProgram("ps_1_1\ntex t0\ntexbem t1, t0\nmov r0, t1\n");
    IDirect3DPixelShader9* beml = PixelProgram("ps_1_1\ntex t0\ntexbeml t1, t0\nmov r0, t1\n");
    IDirect3DTexture9* bump = Texture(0xFF8000FF); // r 0.5, b 1
    // Two by two texels: red and green on top, blue and white below. The colour read back names
    // the quarter that was sampled.
    IDirect3DTexture9* quarters = nullptr;
    ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &quarters, nullptr), D3D_OK);
    // Queued directly after creation, so the texture is released even if the lock below fails and
    // ends the test.
    m_owned.push_back([quarters] { quarters->Release(); });
    D3DLOCKED_RECT locked;
    ASSERT_EQ(quarters->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const std::uint32_t colours[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
    for (int y = 0; y < 2; ++y)
    {
        // Copies row by row, because the pitch may be larger than the 8 bytes that two texels
        // take.
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, colours[y], 8);
    }
    quarters->UnlockRect(0);
    m_device->SetTexture(0, bump);
    m_device->SetTexture(1, quarters);
    // Point filtering gives a single texel's colour. Linear filtering would blend neighbouring
    // quarters and make the expected colours inexact.
    m_device->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // Texture stage states are DWORDs, and the float ones expect the float's bit pattern. A plain
    // cast would turn 0.5 into 0.
    const auto stageFloat = [this](D3DTEXTURESTAGESTATETYPE type, float value)
    {
        DWORD bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        m_device->SetTextureStageState(1, type, bits);
    };

    // No bump matrix has been set yet, so the case relies on its zero default: stage 1 is sampled
    // at the pixel's own coordinates, about (0.26, 0.26).
    DrawWhole(vs, bem);
    EXPECT_TRUE(Near(Pixel(16, 16), {255, 0, 0, 255})) << "identity offsets: the top left quarter";
    // u becomes 0.26 + 0.5 * 1 = 0.76 while v stays, because the other matrix entries are still 0.
    // That is the green texel.
    stageFloat(D3DTSS_BUMPENVMAT00, 1.0f); // u moves by r = 0.5
    DrawWhole(vs, bem);
    EXPECT_TRUE(Near(Pixel(16, 16), {0, 255, 0, 255})) << "moved to the top right quarter";
    // The matrix entry stays set, so the sample is green again. Its factor is blue * scale +
    // offset = 1 * 0.5 + 0, which takes 255 to 128.
    stageFloat(D3DTSS_BUMPENVLSCALE, 0.5f);
    stageFloat(D3DTSS_BUMPENVLOFFSET, 0.0f);
    DrawWhole(vs, beml);
    EXPECT_TRUE(Near(Pixel(16, 16), {0, 128, 0, 255})) << "scaled by b * 0.5";
}

// A compiled HLSL stage keeps its varyings' own types (float2 here) while byte code passes vec4s.
TEST_F(ByteCodeDrawTest, ByteCodeAndHLSLStagesPairUp)
{
    // Returns the compiled program's tokens, or an empty vector on failure, which VertexProgram
    // and PixelProgram then report.
    const auto compile = [this](const char* source, const char* profile) -> std::vector<DWORD>
    {
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT result = D3DXCompileShader(source, static_cast<UINT>(std::strlen(source)), nullptr, nullptr,
                                                 "main", profile, 0, &code, &errors, nullptr);
        // A message buffer counts as a failure even when the call succeeded, so warnings in the
        // sources fail the test too.
        if (errors)
        {
            ADD_FAILURE() << static_cast<const char*>(errors->GetBufferPointer());
            errors->Release();
        }
        std::vector<DWORD> tokens;
        if (SUCCEEDED(result) && code)
        {
            tokens.resize(code->GetBufferSize() / sizeof(DWORD));
            std::memcpy(tokens.data(), code->GetBufferPointer(), tokens.size() * sizeof(DWORD));
            code->Release();
        }
        return tokens;
    };
    IDirect3DVertexShader9* hlslVertex = VertexProgram(
        compile("float4 main(float4 p : POSITION, float2 uv : TEXCOORD0, out float2 o : TEXCOORD0) : POSITION\n"
                "{ o = uv; return p; }\n",
                "vs_2_0"));
    IDirect3DPixelShader9* hlslPixel =
        PixelProgram(compile("float4 main(float2 uv : TEXCOORD0) : COLOR { return float4(uv, 0, 1); }\n", "ps_2_0"));
    IDirect3DVertexShader9* byteVertex = VertexProgram(kPassVertex);
    // Reads four components of t0 although the HLSL vertex stage writes just two. The missing z
    // and w have to arrive as 0 and 1, or blue and alpha would be wrong.
    IDirect3DPixelShader9* bytePixel = PixelProgram("ps_2_0\ndcl t0.xy\nmov r0, t0\nmov oC0, r0\n");
    // Crosses the two kinds of program, so each row joins a float2 varying on one side to a vec4
    // on the other.
    struct Case
    {
        const char* name;
        IDirect3DVertexShader9* vs;
        IDirect3DPixelShader9* ps;
    } cases[] = {{"HLSL vertex, byte-code pixel", hlslVertex, bytePixel},
                 {"byte-code vertex, HLSL pixel", byteVertex, hlslPixel}};
    for (const Case& c : cases)
    {
        DrawWhole(c.vs, c.ps);
        // u and v at the centre of pixel (48, 16) of 64, blue 0 and alpha 1 from the widening.
        EXPECT_TRUE(Near(Pixel(48, 16), MakeRgba(48.5f / 64, 16.5f / 64, 0, 1), 3)) << c.name;
    }
}

// The same two programs serve all three draws and just i0 and b3 change, so a register value kept
// from an earlier draw would show in the colour.
TEST_F(ByteCodeDrawTest, RegistersChangedBetweenDrawsReachTheProgram)
{
    IDirect3DVertexShader9* vs = VertexProgram(kPassVertex);
    // Each pass adds 0.125 to all channels, and b3 clears red afterwards.
    IDirect3DPixelShader9* ps =
        PixelProgram("ps_3_0\ndef c0, 0.125, 0.125, 0.125, 0.125\ndef c1, 0, 0, 0, 0\nmov r0, c1\n"
                     "rep i0\nadd r0, r0, c0\nendrep\nif b3\nmov r0.x, c1.x\nendif\nmov oC0, r0\n");
    const int counts[] = {1, 4, 8};
    for (const int count : counts)
    {
        const int value[4] = {count, 0, 0, 0};
        // True just for the last count: 1 and 4 passes give grey levels of 0.125 and 0.5, while 8
        // passes reach 1.0 with red cleared. The value goes to b3, so true here switches red off.
        const BOOL off = count == 8;
        m_device->SetPixelShaderConstantI(0, value, 1);
        m_device->SetPixelShaderConstantB(3, &off, 1);
        DrawWhole(vs, ps);
        const float v = 0.125f * static_cast<float>(count);
        EXPECT_TRUE(Near(Pixel(32, 32), MakeRgba(off ? 0.0f : v, v, v, v), 3)) << count;
    }
}

TEST_F(ByteCodeDrawTest, FixedFogFollowsPixelProgramsBelow30)
{
    // The quad lies at depth 0.5 under the identity projection; fog red, the pixel program blue.
    const auto fog = [](DWORD table, float start, float end, float density)
    {
        // Captures by copy, as the setup runs long after fog() has returned. Every fog parameter
        // is set each time, so no row depends on the one before.
        return [=](IDirect3DDevice9* d)
        {
            d->SetRenderState(D3DRS_FOGENABLE, TRUE);
            d->SetRenderState(D3DRS_FOGCOLOR, 0xFFFF0000);
            d->SetRenderState(D3DRS_FOGTABLEMODE, table);
            // Render states are DWORDs; Direct3D 9 reads these three as the bits of a float.
            d->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(start));
            d->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(end));
            d->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(density));
        };
    };
    // f is the share of the program's own colour that is left: 1 is pure blue, 0 pure fog red. For
    // f = 0.25 the result is (0.75, 0, 0.25, 1).
    const auto blend = [](float f) { return MakeRgba(1 - f, 0, f, 1); };
    const char* const blue = "ps_2_0\ndef c0, 0, 0, 1, 1\nmov oC0, c0\n";
    const char* const blueOld = "ps_1_1\ndef c0, 0, 0, 1, 1\nmov r0, c0\n";
    const char* const vertexFog = "vs_2_0\ndef c0, 0.25, 0, 0, 0\ndcl_position v0\nmov oPos, v0\nmov oFog, c0.x\n";
    // Linear fog is (end - depth) / (end - start): 0.5 / 1 in the first row and 0.25 / 0.5 in the
    // second, both 0.5. With density 2 at depth 0.5, exp gives e^-1, and exp2 gives the same
    // because the product 1 is squared. With table mode none the factor comes from oFog, which is
    // 0.25.
    const std::vector<DrawCase> cases = {
        {"linear table fog", nullptr, blue, fog(D3DFOG_LINEAR, 0.0f, 1.0f, 0.0f), blend(0.5f)},
        {"linear table fog, ps_1_1", nullptr, blueOld, fog(D3DFOG_LINEAR, 0.25f, 0.75f, 0.0f), blend(0.5f)},
        {"exp table fog", nullptr, blue, fog(D3DFOG_EXP, 0.0f, 1.0f, 2.0f), blend(std::exp(-1.0f))},
        {"exp2 table fog", nullptr, blue, fog(D3DFOG_EXP2, 0.0f, 1.0f, 2.0f), blend(std::exp(-1.0f))},
        {"vertex fog from oFog", vertexFog, blue, fog(D3DFOG_NONE, 0.0f, 1.0f, 0.0f), blend(0.25f)},
        {"ps_3_0 is not fogged", "vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n", kBluePixel30,
         fog(D3DFOG_LINEAR, 0.0f, 1.0f, 0.0f), MakeRgba(0, 0, 1, 1)},
        {"fog off", nullptr, blue, [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_FOGENABLE, FALSE); },
         MakeRgba(0, 0, 1, 1)},
    };
    Run(cases);
    // Leaves fog off on the device whatever the last row of the table set.
    m_device->SetRenderState(D3DRS_FOGENABLE, FALSE);
}

TEST_F(ByteCodeDrawTest, UntranslatedOrDamagedProgramsAreRefusedAtCreation)
{
    std::string errors;
    // The assembler accepts texm3x2pad, so it is the device's creation call that has to refuse it,
    // leaving the output pointer null.
    const std::vector<DWORD> bump =
        Assemble("ps_1_1\ntex t0\ntexm3x2pad t1, t0\ntexm3x2tex t2, t0\nmov r0, t2\n", errors);
    ASSERT_FALSE(bump.empty()) << errors;
    IDirect3DPixelShader9* ps = nullptr;
    EXPECT_EQ(m_device->CreatePixelShader(bump.data(), &ps), D3DERR_INVALIDCALL);
    EXPECT_EQ(ps, nullptr);

    const std::vector<DWORD> noDeclaration = Assemble("vs_2_0\nmov oPos, v3\n", errors);
    // v3 is read without a declaration. If the assembler already rejects that, there is no stream
    // to hand to the device and this part is passed over.
    if (!noDeclaration.empty())
    {
        IDirect3DVertexShader9* vs = nullptr;
        EXPECT_EQ(m_device->CreateVertexShader(noDeclaration.data(), &vs), D3DERR_INVALIDCALL);
        EXPECT_EQ(vs, nullptr);
    }
}

// Streams the translator must refuse, by the reason it gives.
TEST(ByteCodeTranslation, RefusesDamagedAndUntranslatedStreams)
{
    // A valid stream from which two damaged ones are made; it also has to translate at the end of
    // the test.
    std::string errors;
    const std::vector<DWORD> good = Assemble("vs_2_0\ndcl_position v0\nmov oPos, v0\n", errors);
    ASSERT_GE(good.size(), 4u) << errors;
    std::vector<DWORD> wrongLength = good;
    // The mov's length field (bits 24-27) raised by one.
    for (std::size_t i = 1; i < wrongLength.size(); ++i)
    {
        // The low 16 bits hold the opcode, and 1 is mov. The search starts behind the version
        // token. The raised length makes the mov claim a third operand, which would swallow the
        // end token.
        if ((wrongLength[i] & 0xFFFF) == 1)
        {
            wrongLength[i] += 1u << 24;
            break;
        }
    }
    const DWORD unknownOpcode[] = {0xFFFF0200, 0x0000003F, 0x0000FFFF};
    const DWORD futureVersion[] = {0xFFFE0400, 0x0000FFFF};
    // The comment claims 0x10 = 16 DWORDs, but a single token follows it.
    const DWORD longComment[] = {0xFFFF0200, 0x0010FFFE, 0x0000FFFF};
    // mov r0, c300 in vs_2_0: out of the constant bank.
    const DWORD farConstant[] = {0xFFFE0200, 0x02000001, 0x800F0000, 0xA0E4012C, 0x0000FFFF};
    // An endif with no open block to close.
    const DWORD lonelyEndIf[] = {0xFFFF0300, 0x0000002B, 0x0000FFFF};
    const std::vector<DWORD> bump =
        Assemble("ps_1_1\ntex t0\ntexm3x2pad t1, t0\ntexm3x2tex t2, t0\nmov r0, t2\n", errors);
    // vs_2_0: call l3 with no label l3.
    const DWORD undefinedLabel[] = {0xFFFE0200, 0x01000019, 0xA0001003, 0x0000FFFF};
    // The tokens are borrowed from the arrays and vectors above. The reason is a fragment to be
    // found in the translator's message, not the whole text.
    struct Case
    {
        const char* name;
        const DWORD* tokens;
        std::size_t count;
        const char* reason;
    } cases[] = {
        {"cut before the end token", good.data(), good.size() - 1, "no end token"},
        {"instruction length", wrongLength.data(), wrongLength.size(), "length"},
        {"unknown opcode", unknownOpcode, std::size(unknownOpcode), "unknown opcode"},
        {"future version", futureVersion, std::size(futureVersion), "not supported"},
        {"comment past the end", longComment, std::size(longComment), "comment"},
        {"constant out of the bank", farConstant, std::size(farConstant), "c300"},
        {"endif without if", lonelyEndIf, std::size(lonelyEndIf), "endif"},
        {"texture addressing of ps_1_1", bump.data(), bump.size(), "texm3x2pad"},
        {"call of an undefined label", undefinedLabel, std::size(undefinedLabel), "undefined label"},
    };
    for (const Case& c : cases)
    {
        // Stops if assembling bump failed and left it empty; otherwise an empty stream would be
        // tested in its place.
        ASSERT_NE(c.count, 0u) << c.name;
        gpucodec::ShaderProgram program;
        std::string reason;
        EXPECT_FALSE(d3d9::TranslateByteCode(c.tokens, c.count, program, reason)) << c.name;
        // Checking the reason keeps a row from passing because the stream was refused for some
        // unrelated fault.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
    // A compiled program with a damaged constant table is refused, not translated as empty byte code.
    gpucodec::ShaderProgram compiled;
    compiled.version = 0xFFFF0300;
    compiled.target = "ps_3_0";
    compiled.glsl = "#version 330\nout vec4 dx_out_COLOR0;\nvoid main() { dx_out_COLOR0 = vec4(1.0); }\n";
    std::vector<DWORD> damaged = gpucodec::SerializeProgram(compiled);
    {
        // The untouched stream must build first and give back the same GLSL. This ties the later
        // refusal to the one value changed below.
        gpucodec::ShaderProgram built;
        std::string why;
        EXPECT_TRUE(d3d9::BuildShaderProgram(damaged.data(), damaged.size(), built, why)) << why;
        EXPECT_EQ(built.glsl, compiled.glsl);
    }
    // Confirms that the constant table's mark is at index 2, so that index 3 really is the first
    // field of the table.
    ASSERT_EQ(damaged[2], gpucodec::FourCC('C', 'T', 'A', 'B'));
    damaged[3] = 27; // the table's header size
    {
        gpucodec::ShaderProgram built;
        std::string why;
        EXPECT_FALSE(d3d9::BuildShaderProgram(damaged.data(), damaged.size(), built, why));
        EXPECT_NE(why.find("damaged"), std::string::npos) << why;
    }

    // A 1.x def's values are walked over whatever their bits look like.
    const DWORD defLikeComment[] = {0xFFFF0101, 0x00000051, 0xA00F0000, 0x3F00FFFE, 0,         0,
                                    0x3F800000, 0x00000001, 0x800F0000, 0xA0E40000, 0x0000FFFF};
    // Tokens of version 1.x carry no length, so the walk must know that def has five operands.
    // Read as an instruction, 0x3F00FFFE would be a comment of 0x3F00 = 16128 DWORDs running past
    // the end. Walked properly, the count is the full 11 tokens.
    EXPECT_EQ(gpucodec::ShaderTokenCount(defLikeComment, std::size(defLikeComment)), std::size(defLikeComment));

    gpucodec::ShaderProgram program;
    std::string reason;
    // The counterpart to the refusals: the undamaged stream translates, keeps its profile name and
    // reports its single declared input as the position.
    ASSERT_TRUE(d3d9::TranslateByteCode(good.data(), good.size(), program, reason)) << reason;
    EXPECT_EQ(program.target, "vs_2_0");
    ASSERT_EQ(program.inputs.size(), 1u);
    EXPECT_EQ(program.inputs[0].usage, D3DDECLUSAGE_POSITION);
}
} // namespace
} // namespace d3d9test
