/*
 * Checks what the Direct3D 9 object reports about its adapter, formats and caps, and then how it
 * creates devices. The first group of tests needs just the IDirect3D9 object held by the base
 * fixture. The second derives from it, adds a small windowed parameter set and is skipped where no
 * OpenGL context can be made. Tests that create a device pass a local copy of those parameters,
 * because the call writes corrections back, and they release the device themselves. Creation
 * faults are set outside the objects under test and stay in force until they are set again.
 */
#include "DeviceFixture.h"

#include "platform/d3d9/GLContext.h"
#include "platform/win32/ModuleTable.h"

namespace d3d9test
{
namespace
{
class Direct3D9Test : public ::testing::Test
{
protected:
    // The assertion is fatal, so GoogleTest does not run the test body when the object is null,
    // and bodies can use m_d3d unchecked.
    void SetUp() override
    {
        m_d3d = CreateDirect3D();
        ASSERT_NE(m_d3d, nullptr);
    }
    void TearDown() override
    {
        if (m_d3d)
        {
            m_d3d->Release();
        }
    }
    IDirect3D9* m_d3d = nullptr;
};

TEST_F(Direct3D9Test, CreationIsReachedByNameAndChecksTheSdkVersion)
{
    // SetUp has already registered the module through CreateDirect3D, so registering it again has
    // to be harmless.
    RegisterD3D9Module();
    // The directory and the letter case both differ from the name CreateDirect3D loads, yet the
    // same module has to be found.
    HMODULE module = LoadLibraryW(L"Z:\\somewhere\\d3d9.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(module, "Direct3DCreate9"), nullptr);
    // 31 is not the D3D_SDK_VERSION that CreateDirect3D passes, and a mismatch has to give null
    // instead of an object.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
}

TEST_F(Direct3D9Test, OneAdapterWithModesForTheThreeDisplayFormats)
{
    EXPECT_EQ(m_d3d->GetAdapterCount(), 1u);
    D3DADAPTER_IDENTIFIER9 identifier;
    ASSERT_EQ(m_d3d->GetAdapterIdentifier(0, 0, &identifier), D3D_OK);
    EXPECT_STRNE(identifier.Description, "");
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5})
    {
        const UINT count = m_d3d->GetAdapterModeCount(0, format);
        ASSERT_GT(count, 0u);
        D3DDISPLAYMODE mode;
        ASSERT_EQ(m_d3d->EnumAdapterModes(0, format, 0, &mode), D3D_OK);
        EXPECT_EQ(mode.Format, format);
        EXPECT_EQ(mode.RefreshRate, 60u);
        // Valid mode indices run from 0 to count - 1, so count itself is the first one out of
        // range.
        EXPECT_EQ(m_d3d->EnumAdapterModes(0, format, count, &mode), D3DERR_INVALIDCALL);
    }
    // A format with alpha is no display format, and adapter 1 does not exist when the count is 1.
    // Both are answered with zero modes, as the count has no error code to return.
    EXPECT_EQ(m_d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);
    EXPECT_EQ(m_d3d->GetAdapterModeCount(1, D3DFMT_X8R8G8B8), 0u);
}

TEST_F(Direct3D9Test, FormatChecksAnswerPerUsageAndResourceType)
{
    struct Case
    {
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        HRESULT expected;
    };
    // The same format can pass in one row and fail in another: DXT1 is accepted as a plain texture
    // but refused as a render target or a volume, and D24S8 is accepted as a depth surface but
    // refused as a plain texture. A change to the format support has to keep usage and resource
    // type in the decision.
    const Case cases[] = {
        {0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3D_OK},
        {0, D3DRTYPE_CUBETEXTURE, D3DFMT_DXT5, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_V8U8, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R16F, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R32F, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_G16R16F, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_G32R32F, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_TEXTURE, D3DFMT_D24S8, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_SURFACE, D3DFMT_INST, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_VOLUMETEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {0, D3DRTYPE_VOLUMETEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_VERTEXBUFFER, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format), c.expected)
            << "format " << c.format << " usage " << c.usage;
    }
    // This repeats the first row of the table with the reference device type, so the device type
    // alone causes the refusal.
    EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
              D3DERR_NOTAVAILABLE);
}

TEST_F(Direct3D9Test, DeviceTypeMultisampleAndDepthMatchChecks)
{
    EXPECT_EQ(m_d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE), D3D_OK);
    // The back buffer may add alpha to the display format, but the next check shows that the
    // display format itself may not have it.
    EXPECT_EQ(m_d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE), D3D_OK);
    EXPECT_EQ(m_d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, FALSE), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE), D3DERR_NOTAVAILABLE);
    // Starting from 0 proves that the call writes the quality level count, which is 1 without
    // multisampling.
    DWORD quality = 0;
    EXPECT_EQ(
        m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_NONE, &quality),
        D3D_OK);
    EXPECT_EQ(quality, 1u);
    // Sample counts are GL's: the multisampling tests check them.
    EXPECT_EQ(
        m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_4_SAMPLES, &quality),
        d3d9::MaxFrameSamples() >= 4 ? D3D_OK : D3DERR_NOTAVAILABLE);
    // The last argument is the depth format. The second call differs only there, and R5G6B5 is a
    // colour format, so it has to be refused.
    EXPECT_EQ(m_d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D24S8), D3D_OK);
    EXPECT_EQ(m_d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5),
              D3DERR_NOTAVAILABLE);
}

TEST_F(Direct3D9Test, CapsReportShaderModelThreeAndTheFieldsTheRendererReads)
{
    D3DCAPS9 caps;
    ASSERT_EQ(m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(3, 0));
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(3, 0));
    // These two are lower bounds, so larger values pass, while the fields compared with EXPECT_EQ
    // below are pinned to exact numbers.
    EXPECT_GE(caps.MaxTextureBlendStages, 2u);
    EXPECT_GE(caps.MaxSimultaneousTextures, 2u);
    EXPECT_EQ(caps.NumSimultaneousRTs, 4u);
    EXPECT_EQ(caps.MaxVertexBlendMatrices, 4u);
    EXPECT_EQ(caps.MaxStreams, 16u);
    EXPECT_TRUE(caps.TextureOpCaps & D3DTEXOPCAPS_BLENDTEXTUREALPHA);
    EXPECT_TRUE(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAPLUMINANCE);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_PROJECTED);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP);
    EXPECT_FALSE(caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY);
    // Masking and comparing requires both bits. A plain truth test of the mask would pass with
    // just one of them set.
    EXPECT_EQ(caps.RasterCaps & (D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG),
              D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG);
    EXPECT_TRUE(caps.TextureAddressCaps & D3DPTADDRESSCAPS_INDEPENDENTUV);
    EXPECT_TRUE(caps.PresentationIntervals & D3DPRESENT_INTERVAL_ONE);
    EXPECT_EQ(m_d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
}

class DeviceCreationTest : public Direct3D9Test
{
protected:
    // The base SetUp has to run first to create m_d3d. The skip ends this method early, and the
    // inherited TearDown still releases the object.
    void SetUp() override
    {
        Direct3D9Test::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* reason = "";
        if (!d3d9::CanCreateDevice(&reason))
        {
            GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
        }
        m_params.BackBufferWidth = 32;
        m_params.BackBufferHeight = 32;
        m_params.BackBufferFormat = D3DFMT_X8R8G8B8;
        m_params.BackBufferCount = 1;
        m_params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        m_params.Windowed = TRUE;
    }
    D3DPRESENT_PARAMETERS m_params{};
};

TEST_F(DeviceCreationTest, RefusedParametersAreReportedAndCorrected)
{
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS params = m_params;
    params.BackBufferCount = 5;
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              D3DERR_INVALIDCALL);
    // The refused call still corrects the struct, bringing 5 back buffers down to the limit of 3,
    // so a caller can try again with the result.
    EXPECT_EQ(params.BackBufferCount, 3u);
    EXPECT_EQ(device, nullptr);

    // Start again from the fixture's values, since the call above changed the copy.
    params = m_params;
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
              D3DERR_NOTAVAILABLE);
    // A pure device needs hardware vertex processing, so combining it with the mixed mode is an
    // invalid call, not a missing feature.
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_PUREDEVICE | D3DCREATE_MIXED_VERTEXPROCESSING,
                                  &params, &device),
              D3DERR_INVALIDCALL);

    // A full-screen back buffer has to match a display mode of the adapter, and 1000 by 700 is
    // expected to match none.
    params.Windowed = FALSE;
    params.BackBufferWidth = 1000;
    params.BackBufferHeight = 700;
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              D3DERR_INVALIDCALL);

    params = m_params;
    // Quality values count from 0, so with a single level 0 is the one valid value and 1 is
    // already out of range.
    params.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
    params.MultiSampleQuality = 1; // explicit sample counts have one quality level
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              D3DERR_INVALIDCALL);
}

TEST_F(DeviceCreationTest, BehaviourFlagsAndBackBufferCountAreKept)
{
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS params = m_params;
    // Zero back buffers means one, and an unknown format in windowed mode means the format of the
    // display. Both are written back as the values really used.
    params.BackBufferCount = 0;
    params.BackBufferFormat = D3DFMT_UNKNOWN;
    const DWORD flags =
        D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED | D3DCREATE_FPU_PRESERVE;
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, flags, &params, &device), D3D_OK);
    EXPECT_EQ(params.BackBufferCount, 1u);
    EXPECT_EQ(params.BackBufferFormat, D3DFMT_X8R8G8B8);
    D3DDEVICE_CREATION_PARAMETERS creation;
    ASSERT_EQ(device->GetCreationParameters(&creation), D3D_OK);
    EXPECT_EQ(creation.BehaviorFlags, flags);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, 0, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc;
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    D3DLOCKED_RECT locked;
    // A back buffer can be locked only if the lockable flag was requested in the presentation
    // parameters, and their Flags field is zero here.
    EXPECT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL) << "not created lockable";
    backBuffer->Release();
    IDirect3DQuery9* query = nullptr;
    EXPECT_EQ(device->CreateQuery(D3DQUERYTYPE_RESOURCEMANAGER, &query), D3DERR_NOTAVAILABLE);
    // A null output pointer asks whether the query type is supported, without creating a query.
    EXPECT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, nullptr), D3D_OK);
    // Release returns the references left. The back buffer was released above, so 0 shows that
    // nothing still holds the device.
    EXPECT_EQ(device->Release(), 0u);
}

TEST_F(DeviceCreationTest, CreationFaultsRefuseBehaviourAndCapsAndShrinkTheStages)
{
    struct Case
    {
        DWORD refused;
        DWORD behavior;
        HRESULT expected;
    };
    // Each refused flag is tried twice, with a request that contains it and one that does not. The
    // second has to succeed, which shows that the fault looks at the requested flags and does not
    // block creation altogether.
    const Case cases[] = {
        {D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_MIXED_VERTEXPROCESSING, D3DERR_NOTAVAILABLE},
        {D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3D_OK},
        {D3DCREATE_PUREDEVICE, D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DERR_NOTAVAILABLE},
        {D3DCREATE_PUREDEVICE, D3DCREATE_HARDWARE_VERTEXPROCESSING, D3D_OK},
    };
    for (const Case& c : cases)
    {
        d3d9::CreationFaults faults;
        faults.refusedBehavior = c.refused;
        d3d9::SetCreationFaults(faults);
        D3DPRESENT_PARAMETERS params = m_params;
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, c.behavior, &params, &device), c.expected)
            << std::hex << c.refused << " " << c.behavior;
        // The refused rows leave the pointer null, so there is a device to release only for the
        // others.
        if (device)
        {
            device->Release();
        }
    }

    d3d9::CreationFaults faults;
    faults.textureBlendStages = 1;
    // This refusal concerns the device's own GetDeviceCaps. The call on m_d3d below still succeeds
    // and shows the single blend stage, while the number of simultaneous textures stays at 8.
    faults.refuseDeviceCaps = true;
    d3d9::SetCreationFaults(faults);
    D3DCAPS9 caps{};
    ASSERT_EQ(m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.MaxTextureBlendStages, 1u);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
    D3DPRESENT_PARAMETERS params = m_params;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              D3D_OK);
    EXPECT_EQ(device->GetDeviceCaps(&caps), D3DERR_INVALIDCALL);
    // Clearing the faults separates two behaviours. The refusal is looked up at each call, so the
    // device answers again at once, but the stage count was fixed at creation and stays 1. The
    // object itself reports 8 stages again, as checked at the end.
    d3d9::SetCreationFaults({});
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.MaxTextureBlendStages, 1u) << "a device keeps the caps it was made with";
    device->Release();
    ASSERT_EQ(m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
}

TEST_F(DeviceCreationTest, NoMoreLightsAreEnabledThanTheCapsAllow)
{
    D3DPRESENT_PARAMETERS params = m_params;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              D3D_OK);
    D3DCAPS9 caps{};
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    // The loop below enables exactly eight lights, so this fatal check stops the test if the limit
    // ever changes.
    ASSERT_EQ(caps.MaxActiveLights, 8u);
    // Sparse, growing indices as effect indices give them.
    for (DWORD i = 0; i < 8; ++i)
    {
        // The indices are 1000, 1007 and so on up to 1049. The limit therefore has to count
        // enabled lights, not compare the index with 8.
        EXPECT_EQ(device->LightEnable(1000 + 7 * i, TRUE), D3D_OK) << i;
    }
    EXPECT_EQ(device->LightEnable(5000, TRUE), D3DERR_INVALIDCALL);
    BOOL enabled = TRUE;
    EXPECT_EQ(device->GetLightEnable(5000, &enabled), D3DERR_INVALIDCALL) << "a refused light is not made";
    EXPECT_EQ(device->LightEnable(1000, TRUE), D3D_OK) << "re-enabling an enabled light is no ninth light";
    // Disabling is accepted with all eight places taken and for an index not enabled before,
    // because it uses no place.
    EXPECT_EQ(device->LightEnable(5000, FALSE), D3D_OK);
    // This leaves seven lights enabled, so index 5000, refused earlier, now fits as the eighth.
    EXPECT_EQ(device->LightEnable(1000, FALSE), D3D_OK);
    EXPECT_EQ(device->LightEnable(5000, TRUE), D3D_OK) << "a freed place can be taken";
    ASSERT_EQ(device->GetLightEnable(5000, &enabled), D3D_OK);
    EXPECT_EQ(enabled, TRUE);
    device->Release();
}
} // namespace
} // namespace d3d9test
