// Programmable draws: HLSL compiled by the d3dx9 layer, drawn by the device, checked against the
// same picture drawn through the fixed-function pipeline.
#include "DeviceFixture.h"

#include "platform/d3dx9/D3DX9Math.h"
#include "platform/d3dx9/D3DX9Shader.h"

#include <cstring>
#include <functional>
#include <string>

namespace d3d9test
{
namespace
{
// Draws a textured quad through HLSL programs and through the fixed-function pipeline, and checks
// the pixels read back from the target. The fixture compiles a vertex and pixel shader pair, sets
// their constants through the constant tables and queues created objects for release at teardown.
// A test that uses the shared pair calls CreateShaders first, because SetShaderInputs goes through
// the tables filled there; it then binds a texture, sets the shaders, clears and draws. Device
// state carries over from one draw to the next within a test, so the order of the state calls is
// part of what is tested.
struct ModelVertex
{
    float x, y, z;
    float u, v;
};
// Must describe ModelVertex exactly: three position floats, then one set of two texture
// coordinates. The vertex shader gets its POSITION and TEXCOORD0 inputs through this same format.
constexpr DWORD kModelFvf = D3DFVF_XYZ | D3DFVF_TEX1;

// The position is a row vector multiplied on the left of the matrix, the order D3DX matrices are
// built for, so one D3DXMATRIX serves this shader and SetTransform alike. The vertex holds three
// floats; the missing w is filled in as 1, which lets the translation row take effect.
constexpr char kVertexSource[] = R"(
float4x4 Transform;
struct VsOut
{
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
};
VsOut main(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    VsOut o;
    o.position = mul(position, Transform);
    o.uv = uv;
    return o;
}
)";

// Picture is the single sampler here and so lands on sampler 0, where the tests bind their
// texture. The product with Tint is what SetFixedFunctionInputs rebuilds with texture stage 0.
constexpr char kPixelSource[] = R"(
float4 Tint;
sampler2D Picture;
float4 main(float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(Picture, uv) * Tint;
}
)";

class ShaderDrawTest : public DeviceTest
{
protected:
    void TearDown() override
    {
        // Releases in reverse order of creation, and before the base fixture's teardown, so that
        // shaders and textures go before what they were created from.
        for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it)
        {
            (*it)();
        }
        DeviceTest::TearDown();
    }

    // Takes over the caller's reference without adding one, and returns the pointer so that
    // creation can be wrapped in the call. Each call queues one Release, so an object must be
    // passed once per reference held.
    template <class T> T* Own(T* object)
    {
        // A failed creation leaves null, which is passed through with nothing queued.
        if (object)
        {
            m_owned.push_back([object] { object->Release(); });
        }
        return object;
    }

    // Compiles `source` for `profile`; the token stream and its constant table.
    ID3DXBuffer* Compile(const char* source, const char* profile, ID3DXConstantTable** table)
    {
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* errors = nullptr;
        // The length leaves out the terminating zero. The entry point is "main" in both stages, so
        // the profile alone decides which kind of shader is built.
        const HRESULT result = D3DXCompileShader(source, static_cast<UINT>(std::strlen(source)), nullptr, nullptr,
                                                 "main", profile, 0, &code, &errors, table);
        std::string message;
        // The compiler may hand back messages even when it succeeds, so the buffer is released
        // whatever the result was.
        if (errors)
        {
            message.assign(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
            errors->Release();
        }
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. Callers check the returned pointer instead.
        EXPECT_EQ(result, D3D_OK) << message;
        // Pass null for a shader whose constants are not needed. Otherwise the caller's pointer
        // must start out null, so that a failed compile leaves nothing to queue here.
        if (table)
        {
            Own(*table);
        }
        return Own(code);
    }

    // Fills m_vs, m_ps and both tables, and must run before SetShaderInputs or any use of those
    // members. The code buffers are owned like the rest and stay alive until teardown.
    void CreateShaders()
    {
        ID3DXBuffer* vs = Compile(kVertexSource, "vs_3_0", &m_vsTable);
        ID3DXBuffer* ps = Compile(kPixelSource, "ps_3_0", &m_psTable);
        ASSERT_TRUE(vs && ps && m_vsTable && m_psTable);
        ASSERT_EQ(m_device->CreateVertexShader(static_cast<const DWORD*>(vs->GetBufferPointer()), &m_vs), D3D_OK);
        Own(m_vs);
        ASSERT_EQ(m_device->CreatePixelShader(static_cast<const DWORD*>(ps->GetBufferPointer()), &m_ps), D3D_OK);
        Own(m_ps);
    }

    // A 2x2 point-sampled picture with a different colour in each quarter.
    void BindQuarters()
    {
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        Own(texture);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        const std::uint32_t colours[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
        for (int y = 0; y < 2; ++y)
        {
            // Copied row by row because the locked pitch may be larger than the 8 bytes that two
            // 32-bit texels take.
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, colours[y], 8);
        }
        texture->UnlockRect(0);
        m_device->SetTexture(0, texture);
        // Point sampling keeps each quarter one flat colour, so a pixel well inside it can be
        // compared with an exact value. With one level in the texture there is no mip level to
        // filter.
        m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }

    // Scales first and then moves, so x and y are in clip-space units whatever the scale.
    // Placement(0.5, 0.25, -0.25) takes the corner (-1, 1) to (-0.25, 0.25), which is pixel (24,
    // 24) on a 64-pixel target. Depth is left alone.
    static D3DXMATRIX Placement(float scale, float x, float y)
    {
        D3DXMATRIX scaling;
        D3DXMATRIX translation;
        D3DXMATRIX result;
        D3DXMatrixScaling(&scaling, scale, scale, 1.0f);
        D3DXMatrixTranslation(&translation, x, y, 0.0f);
        D3DXMatrixMultiply(&result, &scaling, &translation);
        return result;
    }

    // Writes to the device's constant registers through the tables, so the values stay in force
    // for later draws until they are overwritten.
    void SetShaderInputs(const D3DXMATRIX& transform, D3DCOLOR tint)
    {
        ASSERT_EQ(m_vsTable->SetMatrix(m_device, m_vsTable->GetConstantByName(nullptr, "Transform"), &transform),
                  D3D_OK);
        // D3DCOLOR packs alpha in the top byte, while the shader wants red first: 0xFFFF80FF
        // becomes (1, 0.502, 1, 1).
        const D3DXVECTOR4 colour = {((tint >> 16) & 0xFF) / 255.0f, ((tint >> 8) & 0xFF) / 255.0f,
                                    (tint & 0xFF) / 255.0f, ((tint >> 24) & 0xFF) / 255.0f};
        ASSERT_EQ(m_psTable->SetVector(m_device, m_psTable->GetConstantByName(nullptr, "Tint"), &colour), D3D_OK);
    }

    // The same picture through texture stage 0: texture times the texture factor.
    void SetFixedFunctionInputs(const D3DXMATRIX& transform, D3DCOLOR tint)
    {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // The whole placement goes into the world matrix; with identity view and projection, the
        // result is the same product the vertex shader computes. The shaders are not unbound here,
        // so a caller that has set them must clear them first.
        m_device->SetTransform(D3DTS_WORLD, &transform);
        m_device->SetTransform(D3DTS_VIEW, &identity);
        m_device->SetTransform(D3DTS_PROJECTION, &identity);
        m_device->SetRenderState(D3DRS_TEXTUREFACTOR, tint);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        // The vertices carry no diffuse colour, so the tint comes in as the texture factor.
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    }

    // Serves both pipelines with the same vertices. The strip runs top left, top right, bottom
    // left, bottom right; v grows downwards while y grows upwards, so the picture stands upright.
    // At scale 1 the quad covers the whole target.
    void DrawModelQuad()
    {
        const ModelVertex quad[4] = {{-1.0f, 1.0f, 0.5f, 0.0f, 0.0f},
                                     {1.0f, 1.0f, 0.5f, 1.0f, 0.0f},
                                     {-1.0f, -1.0f, 0.5f, 0.0f, 1.0f},
                                     {1.0f, -1.0f, 0.5f, 1.0f, 1.0f}};
        m_device->SetFVF(kModelFvf);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ModelVertex)), D3D_OK);
    }

    // The grey 0x20 is the (32, 32, 32) that the tests expect wherever nothing was drawn.
    void ClearTarget() { m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0); }

    // Pending releases, in order of creation; TearDown runs them backwards.
    std::vector<std::function<void()>> m_owned;
    // These four are null until CreateShaders and are released through m_owned, so tests must not
    // release them.
    ID3DXConstantTable* m_vsTable = nullptr;
    ID3DXConstantTable* m_psTable = nullptr;
    IDirect3DVertexShader9* m_vs = nullptr;
    IDirect3DPixelShader9* m_ps = nullptr;
};

TEST_F(ShaderDrawTest, ShaderPairMatchesFixedFunctionPicture)
{
    CreateShaders();
    BindQuarters();
    const D3DXMATRIX transform = Placement(0.5f, 0.25f, -0.25f);
    const D3DCOLOR tint = 0xFFFF80FF;

    ClearTarget();
    // Drawn before any shader is set, so this picture comes from the fixed-function pipeline.
    SetFixedFunctionInputs(transform, tint);
    DrawModelQuad();
    const std::vector<std::uint8_t> fixed = ReadBack();

    ClearTarget();
    m_device->SetVertexShader(m_vs);
    m_device->SetPixelShader(m_ps);
    SetShaderInputs(transform, tint);
    DrawModelQuad();
    const std::vector<std::uint8_t> programmable = ReadBack();

    ASSERT_EQ(fixed.size(), programmable.size());
    int differing = 0;
    for (std::size_t i = 0; i < fixed.size(); ++i)
    {
        // Allows two steps per byte, because the two paths may round a product such as 255 * 0x80
        // / 255 differently.
        differing += std::abs(int(fixed[i]) - int(programmable[i])) > 2;
    }
    EXPECT_EQ(differing, 0) << "bytes that differ from the fixed-function picture";
    // The quad spans pixels 24..56 both ways; its quarters show the picture's four colours.
    EXPECT_TRUE(Near(Pixel(28, 28), {255, 0, 0, 255}));
    // Green texel times the tint's green of 0x80 gives 128. Red and blue pass unchanged because
    // the tint is full in those channels.
    EXPECT_TRUE(Near(Pixel(52, 28), {0, 128, 0, 255}));
    EXPECT_TRUE(Near(Pixel(28, 52), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(Pixel(52, 52), {255, 128, 255, 255}));
    EXPECT_TRUE(Near(Pixel(10, 10), {32, 32, 32, 255}));
}

// Pixels are checked after the third draw, so a constant change that reached back into an earlier
// draw would show as well as one that came too late.
TEST_F(ShaderDrawTest, ConstantsChangedBetweenDrawsReachTheNextDraw)
{
    CreateShaders();
    IDirect3DTexture9* white = Own(SolidTexture(0xFFFFFFFF));
    m_device->SetTexture(0, white);
    m_device->SetVertexShader(m_vs);
    m_device->SetPixelShader(m_ps);
    ClearTarget();
    // At scale 0.25 the quad is 16 pixels wide: a shift of -0.5 puts it at x 8..24 and y 24..40,
    // centred on (16, 32). The three placements leave the middle of the target uncovered.
    SetShaderInputs(Placement(0.25f, -0.5f, 0.0f), 0xFFFF0000);
    DrawModelQuad();
    SetShaderInputs(Placement(0.25f, 0.5f, 0.0f), 0xFF00FF00);
    DrawModelQuad();
    // Raw register writes between draws count as much as the constant table's.
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    D3DXCONSTANT_DESC desc{};
    // Tells the call how many descriptors there is room for.
    UINT count = 1;
    ASSERT_EQ(m_psTable->GetConstantDesc(m_psTable->GetConstantByName(nullptr, "Tint"), &desc, &count), D3D_OK);
    // Uses the register the compiler chose for Tint, not a fixed number. The matrix written next
    // must leave this value in place.
    ASSERT_EQ(m_device->SetPixelShaderConstantF(desc.RegisterIndex, blue, 1), D3D_OK);
    const D3DXMATRIX bottom = Placement(0.25f, 0.0f, -0.5f);
    ASSERT_EQ(m_vsTable->SetMatrix(m_device, m_vsTable->GetConstantByName(nullptr, "Transform"), &bottom), D3D_OK);
    DrawModelQuad();

    EXPECT_TRUE(Near(Pixel(16, 32), {255, 0, 0, 255})) << "first draw, left";
    EXPECT_TRUE(Near(Pixel(48, 32), {0, 255, 0, 255})) << "second draw, right";
    EXPECT_TRUE(Near(Pixel(32, 48), {0, 0, 255, 255})) << "third draw, bottom";
    EXPECT_TRUE(Near(Pixel(32, 32), {32, 32, 32, 255})) << "nothing drawn in the middle";
}

TEST_F(ShaderDrawTest, AlphaTestAppliesToShaderOutput)
{
    CreateShaders();
    IDirect3DTexture9* white = Own(SolidTexture(0xFFFFFFFF));
    m_device->SetTexture(0, white);
    m_device->SetVertexShader(m_vs);
    m_device->SetPixelShader(m_ps);
    struct Case
    {
        BOOL enabled;
        DWORD func;
        D3DCOLOR tint;
        bool drawn;
    };
    // The white texture makes the output alpha equal to the tint's, compared with a reference of
    // 0x80. With GREATER, 0x40 is rejected and 0xC0 passes; EQUAL and NOTEQUAL use 0x80 itself to
    // pin the boundary. The first case shows that the function is ignored while the test is off,
    // and the last that NEVER rejects even full alpha.
    const Case cases[] = {{FALSE, D3DCMP_GREATER, 0x40FF0000, true},  {TRUE, D3DCMP_GREATER, 0x40FF0000, false},
                          {TRUE, D3DCMP_GREATER, 0xC0FF0000, true},   {TRUE, D3DCMP_EQUAL, 0x80FF0000, true},
                          {TRUE, D3DCMP_NOTEQUAL, 0x80FF0000, false}, {TRUE, D3DCMP_NEVER, 0xFFFF0000, false}};
    for (const Case& c : cases)
    {
        // Cleared for each case, or a rejected draw would still show the red of the one before.
        ClearTarget();
        m_device->SetRenderState(D3DRS_ALPHATESTENABLE, c.enabled);
        m_device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        m_device->SetRenderState(D3DRS_ALPHAREF, 0x80);
        SetShaderInputs(Placement(1.0f, 0.0f, 0.0f), c.tint);
        DrawModelQuad();
        const int red = c.drawn ? 255 : 32;
        // A drawn pixel keeps the tint's own alpha in the target; a rejected one shows the grey
        // clear colour with alpha 255.
        EXPECT_TRUE(Near(Pixel(32, 32), {red, 32 * !c.drawn, 32 * !c.drawn, c.drawn ? int(c.tint >> 24) : 255}, 2))
            << "enabled " << c.enabled << " func " << c.func << " tint " << std::hex << c.tint;
    }
}

TEST_F(ShaderDrawTest, VertexShaderReadsTheVertexTextureSampler)
{
    // The vertex colour comes from a texture bound to D3DVERTEXTEXTURESAMPLER0, the pixel colour from
    // the pixel sampler 0: both must read their own texture.
    constexpr char vertexSource[] = R"(
float4x4 Transform;
sampler2D Heights;
struct VsOut
{
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};
VsOut main(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    VsOut o;
    o.position = mul(position, Transform);
    o.colour = tex2Dlod(Heights, float4(0.5, 0.5, 0.0, 0.0));
    o.uv = uv;
    return o;
}
)";
    constexpr char pixelSource[] = R"(
sampler2D Picture;
float4 main(float4 colour : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    return colour * tex2D(Picture, uv);
}
)";
    ID3DXConstantTable* vsTable = nullptr;
    ID3DXBuffer* vsCode = Compile(vertexSource, "vs_3_0", &vsTable);
    // This shader has no constants to set, so no table is asked for.
    ID3DXBuffer* psCode = Compile(pixelSource, "ps_3_0", nullptr);
    ASSERT_TRUE(vsCode && psCode && vsTable);
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(m_device->CreateVertexShader(static_cast<const DWORD*>(vsCode->GetBufferPointer()), &vs), D3D_OK);
    Own(vs);
    ASSERT_EQ(m_device->CreatePixelShader(static_cast<const DWORD*>(psCode->GetBufferPointer()), &ps), D3D_OK);
    Own(ps);
    // The table gives the sampler's index within the vertex shader; the device numbers vertex
    // samplers from D3DVERTEXTEXTURESAMPLER0, apart from the pixel samplers.
    const UINT vertexSampler =
        D3DVERTEXTEXTURESAMPLER0 + vsTable->GetSamplerIndex(vsTable->GetConstantByName(nullptr, "Heights"));
    IDirect3DTexture9* yellow = Own(SolidTexture(0xFFFFFF00));
    IDirect3DTexture9* magenta = Own(SolidTexture(0xFFFF00FF));
    ASSERT_EQ(m_device->SetTexture(vertexSampler, yellow), D3D_OK);
    ASSERT_EQ(m_device->SetTexture(0, magenta), D3D_OK);
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(m_device->GetTexture(vertexSampler, &bound), D3D_OK);
    EXPECT_EQ(bound, yellow);
    // GetTexture adds a reference, which has to be given back.
    bound->Release();
    // There are four vertex samplers, 0 to 3, so an offset of 4 is the first one out of range.
    EXPECT_EQ(m_device->SetTexture(D3DVERTEXTEXTURESAMPLER0 + 4, yellow), D3DERR_INVALIDCALL);
    m_device->SetVertexShader(vs);
    m_device->SetPixelShader(ps);
    const D3DXMATRIX whole = Placement(1.0f, 0.0f, 0.0f);
    ASSERT_EQ(vsTable->SetMatrix(m_device, vsTable->GetConstantByName(nullptr, "Transform"), &whole), D3D_OK);
    ClearTarget();
    DrawModelQuad();
    // (255, 255, 0) times (255, 0, 255) leaves red. Had both stages read one texture, the result
    // would have been plain yellow or plain magenta.
    EXPECT_TRUE(Near(Pixel(32, 32), {255, 0, 0, 255})) << "yellow from the vertex texture times magenta";
}

TEST_F(ShaderDrawTest, AShaderWithoutAPartnerDrawsThroughFixedFunction)
{
    CreateShaders();
    struct Case
    {
        const char* name;
        IDirect3DVertexShader9* vertex;
        IDirect3DPixelShader9* pixel;
    };
    // Each case sets both slots, null included, so the shader of the previous case is not left
    // bound.
    const Case cases[] = {{"vertex alone", m_vs, nullptr}, {"pixel alone", nullptr, m_ps}};
    for (const Case& c : cases)
    {
        ClearTarget();
        m_device->SetVertexShader(c.vertex);
        m_device->SetPixelShader(c.pixel);
        // Twice: the second draw must not report again or behave differently.
        DrawQuad(8, 8, 24, 24, 0xFFFFFF00);
        DrawQuad(40, 40, 56, 56, 0xFF00FFFF);
        EXPECT_TRUE(Near(Pixel(16, 16), {255, 255, 0, 255})) << c.name;
        EXPECT_TRUE(Near(Pixel(48, 48), {0, 255, 255, 255})) << c.name;
        // Lies between the two quads, so it shows that neither draw spread over the target.
        EXPECT_TRUE(Near(Pixel(32, 32), {32, 32, 32, 255})) << c.name;
    }
}
} // namespace
// The water's reflection is clipped at the water by a user clip plane: world space for the
// fixed-function pipeline, clip space for programs. Both pictures: a quad moved half a screen
// left, kept only right of the screen's centre.
TEST_F(ShaderDrawTest, UserClipPlanesCutFixedFunctionAndProgrammableDraws)
{
    D3DCAPS9 caps{};
    ASSERT_EQ(m_device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.MaxUserClipPlanes, 6u);
    CreateShaders();
    BindQuarters();
    // The quad runs from x -1.5 to 0.5 in clip space, which is up to pixel 48. Pixel 20 therefore
    // depends on the plane, 40 is kept either way and 56 is never covered.
    const D3DXMATRIX moved = Placement(1.0f, -0.5f, 0.0f);
    const Rgba background{32, 32, 32, 255};
    const auto drawn = [&](const Rgba& pixel) { return !Near(pixel, background); };

    struct Case
    {
        const char* label;
        bool programmable;
        DWORD enabled;
    };
    // Each switch-off follows a switch-on: nothing of the plane may stay behind.
    const Case cases[] = {{"fixed function, plane on", false, 1},
                          {"fixed function, plane off", false, 0},
                          {"program, plane on", true, 1},
                          {"program, plane off", true, 0}};
    for (const Case& c : cases)
    {
        ClearTarget();
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        if (c.programmable)
        {
            m_device->SetVertexShader(m_vs);
            m_device->SetPixelShader(m_ps);
            SetShaderInputs(moved, 0xFFFFFFFF);
            // Clip space: x >= 0.
            const float plane[4] = {1.0f, 0.0f, 0.0f, 0.0f};
            ASSERT_EQ(m_device->SetClipPlane(0, plane), D3D_OK);
        }
        else
        {
            m_device->SetVertexShader(nullptr);
            m_device->SetPixelShader(nullptr);
            // The move is the view's, so the world plane x >= 0.5 lands on the screen's centre.
            SetFixedFunctionInputs(identity, 0xFFFFFFFF);
            // Must follow SetFixedFunctionInputs, which resets the view to identity.
            m_device->SetTransform(D3DTS_VIEW, &moved);
            // Keeps points where x - 0.5 >= 0. World x 0.5 moved by -0.5 is clip x 0, pixel column
            // 32, the same cut as in the program case.
            const float plane[4] = {1.0f, 0.0f, 0.0f, -0.5f};
            ASSERT_EQ(m_device->SetClipPlane(0, plane), D3D_OK);
        }
        // A bit mask with one bit per plane: 1 switches on plane 0, and 0 switches off every
        // plane.
        m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, c.enabled);
        m_device->BeginScene();
        DrawModelQuad();
        m_device->EndScene();
        EXPECT_EQ(drawn(Pixel(20, 32)), c.enabled == 0) << c.label << ": left of the centre";
        EXPECT_TRUE(drawn(Pixel(40, 32))) << c.label << ": right of the centre";
        EXPECT_FALSE(drawn(Pixel(56, 32))) << c.label << ": beyond the quad";
    }
    m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    // A clear after a clipped draw still reaches the whole target.
    m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    ClearTarget();
    // The last draw had no plane on and covered this pixel, which lies on the side the plane cuts
    // away. A clipped clear would leave the picture here.
    EXPECT_TRUE(Near(Pixel(2, 2), background));
    m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}
} // namespace d3d9test
