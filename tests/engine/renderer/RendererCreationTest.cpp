/*
 * Creates Direct3D renderers under many requests and simulated device limits, then checks the
 * resulting device state, failure text and number of live engine objects. A Request holds default
 * arguments, so a table of cases states only what it changes; Create hands them to the renderer,
 * while Parameters packs them for calling FillPresentParameters without a renderer. Creation
 * faults and adapter modes are set through the d3d9 hooks, outlive a renderer and are reset in
 * TearDown. Tests that change the modes or the module registration also shut down and restart the
 * DX9 library, in that order around the change, so that it takes effect.
 */
#include "EngineTestSupport.h"
#include "ShaderCoreFixture.h"

#include "engine/main/images/NiPixelData.h"
#include "engine/main/textures/NiImageConverter.h"
#include "engine/main/textures/NiSourceTexture.h"
#include "engine/renderer/NiD3DDefaultShader.h"
#include "engine/renderer/NiDX9AdapterDesc.h"
#include "engine/renderer/NiDX9AdapterList.h"
#include "engine/renderer/NiDX9DeviceDesc.h"
#include "engine/renderer/NiDX9Library.h"
#include "engine/renderer/NiDX9LightManager.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/buffers/NiD3DGeometryGroupManager.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/renderer/textures/NiDX9RendererTextures.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3d9/Direct3D9.h"
#include "platform/win32/ModuleTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The fourteen creation arguments, with what the graphics framework passes for a small window.
struct Request
{
    std::uint32_t width = 64;
    std::uint32_t height = 48;
    // Multithreading is on by default, which is where the "MT" in the expected device descriptions
    // comes from.
    std::uint32_t useFlags = NiDX9Renderer::USE_MULTITHREADED;
    std::uint32_t adapter = 0;
    // Codes 0 to 3 ask for a HAL device and 4 to 6 for a reference device; 7 is refused.
    std::uint32_t deviceDesc = 0;
    std::uint32_t frameBufferFormat = 0;
    // Leaves the depth format to the renderer, which settles on D24S8 when a stencil is wanted.
    D3DFORMAT depthFormat = D3DFMT_UNKNOWN;
    // Matters only in full screen: a windowed request with this 1 still presents immediately.
    std::uint32_t interval = 1;
    // 1 discards, 2 flips and 3 copies; a multisampled mode overrides the choice with discard.
    std::uint32_t swapEffect = 1;
    // 0 is a plain frame, 1 a lockable back buffer, and 2, 4 or 16 a sample count. With the top
    // bit set it asks for non-maskable samples, the low part being the quality.
    std::uint32_t frameBufferMode = 0;
    // Held between 1 and 3 when the present parameters are filled: 0 becomes 1 and 5 becomes 3.
    std::uint32_t backBufferCount = 1;
    // 0 asks for no particular rate. In a window any rate is dropped; in full screen the nearest
    // listed one is used.
    std::uint32_t refreshRate = 0;

    // Carries twelve of the fourteen arguments. The two pointers that Create passes as null are
    // not set here and keep whatever CreationParameters gives them.
    NiDX9Renderer::CreationParameters Parameters() const
    {
        NiDX9Renderer::CreationParameters p;
        p.m_uiWidth = width;
        p.m_uiHeight = height;
        p.m_uiUseFlags = useFlags;
        p.m_uiAdapter = adapter;
        p.m_uiDeviceDesc = deviceDesc;
        p.m_uiFrameBufferFormat = frameBufferFormat;
        p.m_eDepthStencilFormat = depthFormat;
        p.m_uiPresentationInterval = interval;
        p.m_uiSwapEffect = swapEffect;
        p.m_uiFrameBufferMode = frameBufferMode;
        p.m_uiBackBufferCount = backBufferCount;
        p.m_uiRefreshRate = refreshRate;
        return p;
    }
};

// Only prepares the environment; each test creates its own renderer, because the request and the
// faults differ from case to case.
class RendererCreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* reason = "";
        if (!d3d9::CanCreateDevice(&reason))
        {
            GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
        }
        RegisterD3D9Module();
    }
    // Runs after a failed assertion too, so faults or modes set by a test that stopped early do
    // not reach the next one.
    void TearDown() override
    {
        d3d9::SetCreationFaults({});
        d3d9::SetAdapterModes({});
    }

    // Returns a bare pointer, null on failure. Callers that expect a renderer put it in a
    // NiDX9RendererPtr at once, whose release destroys it.
    static NiDX9Renderer* Create(const Request& r)
    {
        return NiDX9Renderer::CreateRenderer(r.width, r.height, r.useFlags, nullptr, nullptr, r.adapter, r.deviceDesc,
                                             r.frameBufferFormat, r.depthFormat, r.interval, r.swapEffect,
                                             r.frameBufferMode, r.backBufferCount, r.refreshRate);
    }
};

TEST_F(RendererCreationTest, AHeadlessRendererIsCreatedOnTheLayerAndDestroyedCleanly)
{
    // Taken before anything is created, because the last check compares the count after the
    // renderer has gone with this one.
    const std::uint32_t objectsBefore = NiRefObject::GetTotalObjectCount();
    Request request;
    request.useFlags |= NiDX9Renderer::USE_STENCIL;
    // Null clears the text, so the empty string read after creation shows that success wrote
    // nothing.
    NiRenderer::SetLastErrorText(nullptr);
    NiDX9RendererPtr renderer = Create(request);
    ASSERT_NE(renderer, nullptr) << NiRenderer::GetLastErrorText();
    EXPECT_STREQ(NiRenderer::GetLastErrorText(), "") << "success leaves no failure text";
    EXPECT_EQ(NiRenderer::GetCurrent(), renderer.Get());
    ASSERT_NE(renderer->GetD3DDevice(), nullptr);

    // The adapter's own name, the device type and the vertex processing.
    const NiDX9AdapterDesc* adapter = GetAdapterList()->GetAdapter(0);
    // Code 0 gives a HAL device with pure hardware vertex processing, and the default flags add
    // MT.
    const std::string expected = std::string(adapter->GetIdentifier().Description) + " (HAL-PURE MT HWVP)";
    EXPECT_EQ(renderer->DescribeDevice(), expected);

    // Stencil wanted: D24S8 carries stencil bits; the layer blends four matrices, has no W-buffer.
    EXPECT_EQ(renderer->GetPresentParameters().AutoDepthStencilFormat, D3DFMT_D24S8);
    // Compared as one word, 0x2ED, so an extra bit fails the test just as a missing one does.
    EXPECT_EQ(renderer->QueryFeatureFlags(), 0x01u | 0x04 | 0x08 | 0x20 | 0x40 | 0x80 | 0x200);
    EXPECT_EQ(renderer->GetMaxBlendMatrices(), 4u);
    EXPECT_EQ(renderer->GetMaxStreams(), 16u);
    EXPECT_EQ(renderer->GetSimultaneousRenderTargets(), 4u);
    EXPECT_TRUE(renderer->SupportsMipmappedCubeMaps());
    EXPECT_TRUE(renderer->SupportsIndependentTargetDepths());
    EXPECT_FALSE(renderer->UsesSixteenBitDepth());
    // 0xFFFF0000 and 0xFFFE0000 are pixel and vertex shader version 0.0, the bare type tags
    // without a version number.
    EXPECT_EQ(
        renderer->GetShaderVersionRecord(),
        (std::array<std::uint32_t, 10>{D3DPS_VERSION(3, 0), 0xFFFF0000u, D3DPS_VERSION(3, 0), D3DVS_VERSION(3, 0),
                                       0xFFFE0000u, D3DVS_VERSION(3, 0), 0xFFFE0000u, 0xFFFE0000u, 0xFFFE0000u, 2u}));
    EXPECT_EQ(NiD3DPass::StageLimit(), 8u);
    EXPECT_EQ(NiD3DPass::TextureLimit(), 8u);
    EXPECT_EQ(NiD3DPass::SamplerLimit(), 16u) << "pixel shader 3.0";
    EXPECT_EQ(NiDX9Renderer::GetProjectedTextureFlags(), 259u);
    EXPECT_EQ(renderer->CurrentTargetWidth(), 64u);
    EXPECT_EQ(renderer->CurrentTargetHeight(), 48u);
    EXPECT_EQ(renderer->CurrentTargetBitsPerPixel(), 32u);
    NiColorA background;
    renderer->ReadBackgroundColor(background);
    // Opaque alpha in the top byte, then the same grey, 0x80, in red, green and blue.
    EXPECT_EQ(renderer->GetBackgroundWord(), 0xFF808080u);

    // The owned objects exist and the shader core reaches the renderer.
    ASSERT_NE(renderer->GetRenderState(), nullptr);
    ASSERT_NE(renderer->GetVertexBufferManager(), nullptr);
    ASSERT_NE(renderer->GetIndexBufferManager(), nullptr);
    ASSERT_NE(renderer->GetLightManager(), nullptr);
    ASSERT_NE(renderer->GetGeometryGroupManager(), nullptr);
    ASSERT_NE(renderer->GetDefaultShader(), nullptr);
    EXPECT_TRUE(renderer->GetDefaultShader()->HasBeenInitialized());
    EXPECT_TRUE(renderer->GetDefaultShader()->SupportsBlendTextureAlpha());
    EXPECT_EQ(renderer->GetGeometryGroupManager()->GetGroupCount(), 2u);
    EXPECT_TRUE(renderer->GetGeometryGroupManager()->UsesPartitionPacking());
    // The passes reach the renderer through a static pointer to its services base, so the same
    // base is compared here.
    EXPECT_EQ(NiD3DPass::StaticRenderer(), static_cast<NiD3DRendererServices*>(renderer.Get()));

    // The first camera looks along +x from the origin: the view matrix's third column is (1, 0, 0).
    EXPECT_FLOAT_EQ(renderer->GetViewMatrix().m[0][2], 1.0f);
    // The inverse of a rotation is its transpose, so the viewing direction that fills the third
    // column of the view matrix fills the third row here.
    EXPECT_FLOAT_EQ(renderer->GetCameraToWorld().m[2][0], 1.0f);
    // Perspective, near 0.1, far 1: m33 = f / (f - n), m43 = -f n / (f - n).
    EXPECT_FLOAT_EQ(renderer->GetProjectionMatrix().m[2][2], 1.0f / 0.9f);
    // With n = 0.1 and f = 1 the two entries are about 1.111 and -0.111.
    EXPECT_FLOAT_EQ(renderer->GetProjectionMatrix().m[3][2], -0.1f / 0.9f);
    D3DVIEWPORT9 viewport{};
    renderer->GetD3DDevice()->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 48u);

    EXPECT_TRUE(renderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER));
    EXPECT_TRUE(renderer->PresentFrame());

    // This is the only reference the test holds. Letting it go must also clear the current
    // renderer and the passes' static pointer, which would otherwise dangle.
    renderer = nullptr;
    EXPECT_EQ(NiRenderer::GetCurrent(), nullptr);
    EXPECT_EQ(NiD3DPass::StaticRenderer(), nullptr);
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), objectsBefore) << "every owned engine object went";
}

TEST_F(RendererCreationTest, TexturesMadeThroughTheRendererLoseTheirDataWithIt)
{
    // The image converter is shared state, set outside the renderer; the last line of the test
    // installs a plain one again.
    InstallFullImageConverter();
    NiDX9RendererPtr renderer = Create(Request{});
    ASSERT_NE(renderer, nullptr) << NiRenderer::GetLastErrorText();
    ASSERT_NE(renderer->GetTextures(), nullptr);
    NiSourceTexture* clip = renderer->GetTextures()->GetBlackWhiteTexture();
    ASSERT_NE(clip, nullptr);
    // The renderer's own texture already has its Direct3D data, with no preparing call from the
    // test.
    EXPECT_NE(clip->GetRendererData(), nullptr);

    // The source has a single level, 8 x 8 pixels of four bytes, so the fill below writes 256
    // bytes.
    NiPixelDataPtr pixels = new NiPixelData(8, 8, PixelFormat::STD_RGBA32, 1);
    std::fill(pixels->GetPixels(0), pixels->GetPixels(0) + pixels->GetSizeInBytes(0), std::uint8_t{0x7F});
    NiSourceTexturePtr texture = NiSourceTexture::CreateFromPixelData(pixels, TexturePrefs{6, 1, 3});
    ASSERT_TRUE(texture);
    ASSERT_NE(texture->GetRendererData(), nullptr) << "the renderer made the texture's data";
    // Both flags start opposite to the expected answer, so a call that left them untouched would
    // fail.
    bool created = true;
    bool mipmapped = false;
    EXPECT_NE(renderer->PrepareTexture(texture, created, mipmapped), nullptr);
    EXPECT_FALSE(created) << "made once, with the texture";
    EXPECT_TRUE(mipmapped);
    EXPECT_TRUE(renderer->StoreMipmapSkip(1));
    EXPECT_EQ(renderer->ReadMipmapSkip(), 1u);
    // Puts the skip back to 0 before the renderer is released.
    EXPECT_TRUE(renderer->StoreMipmapSkip(0));

    // The texture outlives the renderer; its Direct3D side goes with the device.
    renderer = nullptr;
    // The test still holds the texture, so only its renderer data may have gone; a pointer left
    // here would refer to a destroyed device.
    EXPECT_EQ(texture->GetRendererData(), nullptr);
    NiImageConverter::SetImageConverter(new NiImageConverter);
}

TEST_F(RendererCreationTest, FailuresFollowTheFallbackChainAndLeaveTheirText)
{
    // One request, the faults to simulate and the exact failure text. The name is used only in
    // messages.
    struct Case
    {
        const char* name;
        Request request;
        // In order: the vertex processing bits to refuse, a limit on blend stages with 0 for no
        // limit, and whether the caps query fails.
        d3d9::CreationFaults faults;
        const char* text;
    };
    // Starts from the default request, applies one change and returns the copy, so it can be used
    // inside the table's braces.
    auto with = [](auto change)
    {
        Request r;
        change(r);
        return r;
    };
    // Each row stops creation at a different point or by a different route. Code 5 is a known
    // description code, yet its text is the one for the unknown code 7, while code 4 reports the
    // reference device. Code 2 asks for mixed processing and falls back to software, so both bits
    // must be refused before it fails.
    const Case cases[] = {
        {"unknown code", with([](Request& r) { r.deviceDesc = 7; }), {}, "Creation failed: Invalid 3D device type"},
        {"reference device",
         with([](Request& r) { r.deviceDesc = 4; }),
         {},
         "Creation failed: Could not create reference device"},
        {"reference chain", with([](Request& r) { r.deviceDesc = 5; }), {}, "Creation failed: Invalid 3D device type"},
        {"adapter", with([](Request& r) { r.adapter = 3; }), {}, "Creation failed: Invalid Adapter"},
        {"mixed then software refused",
         with([](Request& r) { r.deviceDesc = 2; }),
         {D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING, 0, false},
         "Creation failed: Could not create hardware device"},
        {"full-screen size",
         with(
             [](Request& r)
             {
                 // In full screen the size has to match a mode of the adapter, and 1000 x 700 does
                 // not. A window needs no such match, as the default 64 x 48 shows.
                 r.useFlags |= NiDX9Renderer::USE_FULLSCREEN;
                 r.width = 1000;
                 r.height = 700;
             }),
         {},
         "Creation failed: Could not match desired fullscreen mode"},
        {"one blend stage", {}, {0, 1, false}, "Creation failed: Device does not support single-pass multi-texture"},
        {"caps", {}, {0, 0, true}, "Creation failed: Could not query device caps"},
        {"depth format",
         with([](Request& r) { r.frameBufferFormat = 99; }),
         {},
         "Creation failed: Could not find desired depth/stencil format"},
    };
    const std::uint32_t objectsBefore = NiRefObject::GetTotalObjectCount();
    for (const Case& c : cases)
    {
        // Old text is planted so that a failure that forgets to write its own is noticed.
        NiRenderer::SetLastErrorText("stale");
        // Replaces the previous case's faults entirely; an empty entry switches them off.
        d3d9::SetCreationFaults(c.faults);
        NiDX9RendererPtr renderer = Create(c.request);
        EXPECT_EQ(renderer, nullptr) << c.name;
        EXPECT_STREQ(NiRenderer::GetLastErrorText(), c.text) << c.name;
        // A renderer that failed part of the way must not stay registered as the current one.
        EXPECT_EQ(NiRenderer::GetCurrent(), nullptr) << c.name;
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), objectsBefore) << c.name << ": the partial renderer is gone";
    }
}

TEST_F(RendererCreationTest, RefusedVertexProcessingFallsBackDownTheHardwareChain)
{
    // What the layer refuses, the device code asked for, and the processing bits and description
    // that should result.
    struct Case
    {
        DWORD refused;
        std::uint32_t code;
        DWORD processing;
        const char* description;
    };
    // A pure device also carries the hardware bit. Refusing only the pure bit therefore leaves
    // plain hardware processing, while refusing the hardware bit rules out both steps and code 0
    // lands on mixed. Code 2 starts at mixed, so its next step is software.
    const Case cases[] = {
        {D3DCREATE_PUREDEVICE, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, " MT HWVP"},
        {D3DCREATE_HARDWARE_VERTEXPROCESSING, 0, D3DCREATE_MIXED_VERTEXPROCESSING, " MT MIXVP"},
        {D3DCREATE_MIXED_VERTEXPROCESSING, 2, D3DCREATE_SOFTWARE_VERTEXPROCESSING, " MT SWVP"},
    };
    for (const Case& c : cases)
    {
        d3d9::SetCreationFaults({c.refused, 0, false});
        Request request;
        request.deviceDesc = c.code;
        NiDX9RendererPtr renderer = Create(request);
        ASSERT_NE(renderer, nullptr) << NiRenderer::GetLastErrorText();
        // The mask covers pure 0x10, software 0x20, hardware 0x40 and mixed 0x80, so a pure bit
        // left over from the first attempt would fail here.
        EXPECT_EQ(renderer->GetBehaviorFlags() & 0xF0, c.processing);
        // Nothing stands between the hyphen and the space once pure is lost: "(HAL- MT HWVP)"
        // instead of "(HAL-PURE MT HWVP)".
        EXPECT_NE(std::string(renderer->DescribeDevice()).find(std::string("(HAL-") + c.description + ")"),
                  std::string::npos)
            << renderer->DescribeDevice();
        const bool software = c.processing == D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        // True for software and for mixed; the next check tells the two apart.
        EXPECT_EQ(renderer->UsesSoftwareOrMixedProcessing(), c.processing != D3DCREATE_HARDWARE_VERTEXPROCESSING);
        EXPECT_EQ(renderer->UsesMixedProcessing(), c.processing == D3DCREATE_MIXED_VERTEXPROCESSING);
        EXPECT_EQ(renderer->GetMaxBlendMatrices(), 4u) << (software ? "software blends four" : "the caps' four");
    }
}

TEST_F(RendererCreationTest, DescriptionCodesSetTypeAndVertexProcessing)
{
    struct Case
    {
        std::uint32_t code;
        D3DDEVTYPE type;
        DWORD bits;
    };
    // 0x50 is hardware 0x40 with pure 0x10, and only code 0 has it. The other codes select one of
    // hardware 0x40, mixed 0x80 and software 0x20.
    const Case cases[] = {{0, D3DDEVTYPE_HAL, 0x50}, {1, D3DDEVTYPE_HAL, 0x40}, {2, D3DDEVTYPE_HAL, 0x80},
                          {3, D3DDEVTYPE_HAL, 0x20}, {4, D3DDEVTYPE_REF, 0x20}, {5, D3DDEVTYPE_REF, 0x40},
                          {6, D3DDEVTYPE_REF, 0x80}};
    for (const Case& c : cases)
    {
        D3DDEVTYPE type = 0;
        // Starts with all four processing bits set, so the function has to clear the old ones and
        // keep the unrelated multithreaded bit. For code 3, 0xF4 becomes 0x24.
        DWORD flags = 0xF0 | D3DCREATE_MULTITHREADED;
        ASSERT_TRUE(NiDX9Renderer::DeviceDescriptionCode(c.code, type, flags));
        EXPECT_EQ(type, c.type) << c.code;
        EXPECT_EQ(flags, c.bits | D3DCREATE_MULTITHREADED) << c.code;
    }
    // An unknown code must leave both arguments as they were; 9 is a marker that none of the valid
    // codes produces.
    D3DDEVTYPE type = 9;
    DWORD flags = 0xF0;
    EXPECT_FALSE(NiDX9Renderer::DeviceDescriptionCode(7, type, flags));
    EXPECT_EQ(type, 9u);
    EXPECT_EQ(flags, 0xF0u);
}

TEST_F(RendererCreationTest, PresentationParametersFollowTheRequest)
{
    // Two modes of one size that differ only in rate, which gives the nearest-rate case a choice.
    // They are set before the library restarts, so the adapter list fetched below is made with
    // them in place.
    d3d9::SetAdapterModes({{640, 480, 60, D3DFMT_UNKNOWN}, {640, 480, 75, D3DFMT_UNKNOWN}});
    DX9LibraryShutdown();
    DX9LibraryInit();
    const NiDX9AdapterList* list = GetAdapterList();
    ASSERT_NE(list, nullptr);
    // These references point into the adapter list, so they may be used only until the shutdown at
    // the end of the test.
    const NiDX9AdapterDesc& adapter = *list->GetAdapter(0);
    const NiDX9DeviceDesc& hal = *adapter.GetHALDesc();
    auto create = LoadDirect3DCreate9();
    ASSERT_NE(create, nullptr);
    // The test's own Direct3D object, released below. FillPresentParameters receives it as an
    // argument, so no device or renderer is created here.
    IDirect3D9* direct3D = create(D3D_SDK_VERSION);

    // The fields after the request are the expected results. Rows are filled by position, so
    // reordering the members changes the meaning of every row.
    struct Case
    {
        const char* name;
        Request request;
        D3DMULTISAMPLE_TYPE multiSample;
        DWORD quality;
        D3DSWAPEFFECT swap;
        DWORD flags;
        UINT count;
        UINT interval;
        UINT rate;
        BOOL autoDepth;
    };
    auto with = [](auto change)
    {
        Request r;
        change(r);
        return r;
    };
    // Matches the size of the installed modes; any other size would fail to find a full-screen
    // mode. It changes a request in place, so a case can add its own settings afterwards.
    auto fullScreen = [](Request& r)
    {
        r.useFlags |= NiDX9Renderer::USE_FULLSCREEN;
        r.width = 640;
        r.height = 480;
    };
    const UINT immediate = D3DPRESENT_INTERVAL_IMMEDIATE;
    // The first row asks for 85 Hz and interval 1 in a window and gets rate 0 and immediate
    // presentation, since both settings count only in full screen.
    const Case cases[] = {
        {"windowed presents immediately", with([](Request& r) { r.refreshRate = 85; }), D3DMULTISAMPLE_NONE, 0,
         D3DSWAPEFFECT_DISCARD, 0, 1, immediate, 0, TRUE},
        {"lockable keeps the swap effect",
         with(
             [](Request& r)
             {
                 // Mode 1 asks for a lockable back buffer, not for one sample, so copy survives as
                 // the swap effect.
                 r.frameBufferMode = 1;
                 r.swapEffect = 3;
             }),
         D3DMULTISAMPLE_NONE, 0, D3DSWAPEFFECT_COPY, D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, 1, immediate, 0, TRUE},
        {"five back buffers", with([](Request& r) { r.backBufferCount = 5; }), D3DMULTISAMPLE_NONE, 0,
         D3DSWAPEFFECT_DISCARD, 0, 3, immediate, 0, TRUE},
        {"no back buffer", with([](Request& r) { r.backBufferCount = 0; }), D3DMULTISAMPLE_NONE, 0,
         D3DSWAPEFFECT_DISCARD, 0, 1, immediate, 0, TRUE},
        {"flip", with([](Request& r) { r.swapEffect = 2; }), D3DMULTISAMPLE_NONE, 0, D3DSWAPEFFECT_FLIP, 0, 1,
         immediate, 0, TRUE},
        {"no automatic depth", with([](Request& r) { r.useFlags |= NiDX9Renderer::USE_NO_DEPTH_STENCIL; }),
         D3DMULTISAMPLE_NONE, 0, D3DSWAPEFFECT_DISCARD, 0, 1, immediate, 0, FALSE},
        {"full screen, nearest rate",
         with(
             [&](Request& r)
             {
                 fullScreen(r);
                 // 70 is 10 away from 60 but 5 away from 75, so 75 is chosen.
                 r.refreshRate = 70;
             }),
         D3DMULTISAMPLE_NONE, 0, D3DSWAPEFFECT_DISCARD, 0, 1, D3DPRESENT_INTERVAL_ONE, 75, TRUE},
        {"full screen, immediate offered",
         with(
             [&](Request& r)
             {
                 fullScreen(r);
                 // Interval 0 asks for immediate presentation, which the device offers in full
                 // screen. The rate stays 0 because none was requested.
                 r.interval = 0;
             }),
         D3DMULTISAMPLE_NONE, 0, D3DSWAPEFFECT_DISCARD, 0, 1, immediate, 0, TRUE},
        {"full screen, interval two not offered",
         with(
             [&](Request& r)
             {
                 fullScreen(r);
                 // An interval the device does not offer falls back to one, not to immediate.
                 r.interval = 2;
             }),
         D3DMULTISAMPLE_NONE, 0, D3DSWAPEFFECT_DISCARD, 0, 1, D3DPRESENT_INTERVAL_ONE, 0, TRUE},
        {"full screen, default interval",
         with(
             [&](Request& r)
             {
                 fullScreen(r);
                 // 9 is not one of the intervals used above and ends up as one as well.
                 r.interval = 9;
             }),
         D3DMULTISAMPLE_NONE, 0, D3DSWAPEFFECT_DISCARD, 0, 1, D3DPRESENT_INTERVAL_ONE, 0, TRUE},
    };
    // Multisampling as the layer offers it: the non-maskable quality is lowered to the last level,
    // a type it lacks becomes none, and a multisampled frame is always discarded.
    const DWORD nonmaskable = d3d9::MultisampleQualityLevels(D3DMULTISAMPLE_NONMASKABLE);
    // Which sample counts exist depends on the machine, so these expectations are worked out at
    // run time.
    const bool four = d3d9::MultisampleQualityLevels(D3DMULTISAMPLE_4_SAMPLES) > 0;
    const bool sixteen = d3d9::MultisampleQualityLevels(D3DMULTISAMPLE_16_SAMPLES) > 0;
    // The fixed rows are copied into a vector so that the rows depending on the machine can join
    // them in the same loop.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // The low part asks for quality 3, and the highest valid quality is one less than the number
    // of levels: 2 levels give 1, 8 levels give 3. With no levels both type and quality become 0.
    all.push_back({"non-maskable quality 3", with([](Request& r) { r.frameBufferMode = 0x80000003; }),
                   nonmaskable ? D3DMULTISAMPLE_NONMASKABLE : D3DMULTISAMPLE_NONE,
                   nonmaskable ? std::min<DWORD>(3, nonmaskable - 1) : 0, D3DSWAPEFFECT_DISCARD, 0, 1, immediate, 0,
                   TRUE});
    all.push_back({"four samples discard",
                   with(
                       [](Request& r)
                       {
                           // Copy is requested but discard expected, even where four samples are
                           // missing and the type falls back to none.
                           r.frameBufferMode = 4;
                           r.swapEffect = 3;
                       }),
                   four ? D3DMULTISAMPLE_4_SAMPLES : D3DMULTISAMPLE_NONE, 0, D3DSWAPEFFECT_DISCARD, 0, 1, immediate, 0,
                   TRUE});
    all.push_back({"sixteen samples", with([](Request& r) { r.frameBufferMode = 16; }),
                   sixteen ? D3DMULTISAMPLE_16_SAMPLES : D3DMULTISAMPLE_NONE, 0, D3DSWAPEFFECT_DISCARD, 0, 1, immediate,
                   0, TRUE});
    for (const Case& c : all)
    {
        // Zeroed for each case, so no field can keep its value from the previous one.
        D3DPRESENT_PARAMETERS p{};
        const char* error = nullptr;
        // Stops the test at the first request that is refused; the error may still be null, hence
        // the check before printing it.
        ASSERT_TRUE(NiDX9Renderer::FillPresentParameters(c.request.Parameters(), adapter, hal, direct3D, p, error))
            << c.name << ": " << (error ? error : "");
        EXPECT_EQ(p.MultiSampleType, c.multiSample) << c.name;
        EXPECT_EQ(p.MultiSampleQuality, c.quality) << c.name;
        EXPECT_EQ(p.SwapEffect, c.swap) << c.name;
        EXPECT_EQ(p.Flags, c.flags) << c.name;
        EXPECT_EQ(p.BackBufferCount, c.count) << c.name;
        EXPECT_EQ(p.PresentationInterval, c.interval) << c.name;
        EXPECT_EQ(p.FullScreen_RefreshRateInHz, c.rate) << c.name;
        EXPECT_EQ(p.EnableAutoDepthStencil, c.autoDepth) << c.name;
        EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8) << c.name;
        EXPECT_NE(p.AutoDepthStencilFormat, D3DFMT_UNKNOWN) << c.name << ": a depth format even without the buffer";
    }
    // Released before the library restarts. Clearing the modes alone would leave an adapter list
    // made with the two test modes, so the library is started again afterwards for later tests.
    direct3D->Release();
    d3d9::SetAdapterModes({});
    DX9LibraryShutdown();
    DX9LibraryInit();
}

TEST_F(RendererCreationTest, AMultisampledFrameBufferDrawsToOneTarget)
{
    // Multisampling depends on the GL in use, so its absence skips the test instead of failing it.
    if (d3d9::MultisampleQualityLevels(D3DMULTISAMPLE_2_SAMPLES) == 0)
    {
        GTEST_SKIP() << "this GL offers no multisampling";
    }
    Request request;
    request.frameBufferMode = 2;
    NiDX9RendererPtr renderer = Create(request);
    ASSERT_NE(renderer, nullptr) << NiRenderer::GetLastErrorText();
    EXPECT_EQ(renderer->GetPresentParameters().MultiSampleType, D3DMULTISAMPLE_2_SAMPLES);
    // A plain frame allows four targets at once; a multisampled one allows only the first.
    EXPECT_EQ(renderer->GetSimultaneousRenderTargets(), 1u);
    EXPECT_TRUE(renderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER));
    EXPECT_TRUE(renderer->PresentFrame());
}

TEST_F(RendererCreationTest, WithoutDirect3DNothingIsCreated)
{
    // The library is shut down before its module is taken away and then started without it, so the
    // next creation finds no Direct3D.
    DX9LibraryShutdown();
    win32::UnregisterModule(L"d3d9.dll");
    DX9LibraryInit();
    EXPECT_EQ(Create({}), nullptr);
    EXPECT_STREQ(NiRenderer::GetLastErrorText(), "Creation failed: Could not initialize DirectX9");
    DX9LibraryShutdown();
    // The module has to be registered before the library starts, the reverse of the removal above.
    // Later tests also rely on this state.
    RegisterD3D9Module();
    DX9LibraryInit();
    NiDX9RendererPtr renderer = Create({});
    EXPECT_NE(renderer, nullptr) << "found again once registered";
}

TEST_F(RendererCreationTest, RegisteredShadersAreListedOnceAndDiscarded)
{
    NiDX9RendererPtr renderer = Create({});
    ASSERT_NE(renderer, nullptr) << NiRenderer::GetLastErrorText();
    // Programs give up their Direct3D shaders; extra draw targets need rendered textures.
    CountedShaderObject<IDirect3DVertexShader9> vertexObject;
    // Both counted objects live on the stack and are declared before the programs, so they outlast
    // any pointer the programs hold to them.
    CountedShaderObject<IDirect3DPixelShader9> pixelObject;
    NiPointer<NiD3DVertexShader> vertexProgram = new NiD3DVertexShader;
    NiPointer<NiD3DPixelShader> pixelProgram = new NiD3DPixelShader;
    vertexProgram->StoreDeviceShader(&vertexObject);
    pixelProgram->StoreDeviceShader(&pixelObject);
    EXPECT_TRUE(renderer->DiscardVertexProgram(vertexProgram));
    EXPECT_TRUE(renderer->DiscardPixelProgram(pixelProgram));
    EXPECT_EQ(vertexProgram->DeviceShader(), nullptr);
    EXPECT_EQ(pixelProgram->DeviceShader(), nullptr);
    // Discarding must leave one reference on each object; 0 would mean one release too many.
    EXPECT_EQ(vertexObject.m_uiRefs, 1u);
    EXPECT_EQ(pixelObject.m_uiRefs, 1u);
    EXPECT_FALSE(renderer->DiscardVertexProgram(nullptr));
    // In slot 0 null stands for the default target, but the further slots have no default, so null
    // is refused there.
    EXPECT_TRUE(renderer->BindDrawTargetAt(0, nullptr));
    EXPECT_FALSE(renderer->BindDrawTargetAt(1, nullptr));

    // The test's own pointers keep both shaders alive after they leave the list, so that their
    // renderer pointer can still be read.
    NiPointer<NiD3DShader> first = new NiD3DShader;
    NiPointer<NiD3DShader> second = new NiD3DShader;
    first->AttachRenderer(renderer);
    second->AttachRenderer(renderer);
    renderer->AddShaderToList(first);
    renderer->AddShaderToList(second);
    // Adding a listed shader again changes nothing: three calls leave two entries.
    renderer->AddShaderToList(first);
    EXPECT_EQ(renderer->GetShaderCount(), 2u);

    renderer->RemoveShaderFromList(first);
    EXPECT_EQ(renderer->GetShaderCount(), 1u);
    // Leaving the list also detaches the shader from the renderer.
    EXPECT_EQ(first->GetRenderer(), nullptr);
    // Removing a shader that is no longer listed does nothing, and the other entry stays.
    renderer->RemoveShaderFromList(first);
    EXPECT_EQ(renderer->GetShaderCount(), 1u);

    // The first shader is listed again without being attached, so the discard has to cope with an
    // entry whose renderer is already null beside the second, which is still attached.
    renderer->AddShaderToList(first);
    renderer->DiscardAllShaders();
    EXPECT_EQ(renderer->GetShaderCount(), 0u);
    EXPECT_EQ(second->GetRenderer(), nullptr);

    // A shader still listed when the renderer goes is detached, not left pointing at it.
    second->AttachRenderer(renderer);
    renderer->AddShaderToList(second);
    renderer = nullptr;
    EXPECT_EQ(second->GetRenderer(), nullptr);
}
} // namespace
