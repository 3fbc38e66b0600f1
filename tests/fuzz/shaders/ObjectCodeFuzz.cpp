// Feeds arbitrary bytes as object-code programs to the object-code creator, which hands them to
// the Direct3D 9 layer's shader creation (and its translation of the byte code): every input builds
// a program or is refused, never read past. A program that is built is drawn once with a fixed
// partner, so its GLSL is compiled and linked too. Without a GL context (no display) the layer
// cannot be reached and the input is skipped.
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/NiDX9RenderState.h"
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/renderer/shaders/NiD3DShaderProgram.h"
#include "engine/renderer/shaders/NiD3DShaderProgramCreator.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3d9/Direct3D9.h"
#include "platform/win32/ModuleTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// Supplies the shader classes with a device and its caps in place of a full renderer. Render
// state, vertex buffers and textures answer null, so only code paths that do without them can run
// on it. The device pointer is held raw, and the single instance lives as long as the process.
class FuzzServices final : public NiD3DRendererServices
{
public:
    explicit FuzzServices(IDirect3DDevice9* device) : m_pkDevice(device) { d3d9::FillCaps(m_kCaps); }
    IDirect3DDevice9* GetD3DDevice() const override { return m_pkDevice; }
    NiD3DRenderState* GetRenderState() const override { return nullptr; }
    const D3DCAPS9& GetDeviceCaps() const override { return m_kCaps; }
    bool UsesPureHardwareProcessing() const override { return true; }
    NiDX9VertexBufferManager* GetVertexBufferManager() const override { return nullptr; }
    const D3DMATRIX& GetCameraToWorld() const override { return Identity(); }
    IDirect3DBaseTexture9* PrepareTexture(NiTexture*, bool&, bool&) override { return nullptr; }

private:
    IDirect3DDevice9* m_pkDevice;
    D3DCAPS9 m_kCaps;
};

IDirect3DDevice9* MakeDevice()
{
    // The last argument 0 keeps a video driver already set in the environment; offscreen is only
    // the default.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!d3d9::CanCreateDevice(nullptr))
    {
        return nullptr;
    }
    // The module is registered first so that the LoadLibraryW below can find it by name.
    RegisterD3D9Module();
    HMODULE module = LoadLibraryW(L"D3D9.DLL");
    using CreateFunction = IDirect3D9* (*)(UINT);
    // A failed load or a missing export both end as a null direct3D, so the one check below covers
    // every step.
    auto create = module ? reinterpret_cast<CreateFunction>(GetProcAddress(module, "Direct3DCreate9")) : nullptr;
    IDirect3D9* direct3D = create ? create(D3D_SDK_VERSION) : nullptr;
    if (!direct3D)
    {
        return nullptr;
    }
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 16;
    parameters.BackBufferHeight = 16;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                      &device)))
    {
        device = nullptr;
    }
    // Runs whether or not CreateDevice succeeded, so the factory reference is dropped on both
    // paths and the caller gets the device or null.
    direct3D->Release();
    return device;
}

// vs_2_0 "dcl_position v0; mov oPos, v0" and ps_2_0 "mov oC0, c0".
constexpr DWORD kPartnerVertex[] = {0xFFFE0200, 0x0200001F, 0x80000000, 0x900F0000,
                                    0x02000001, 0xC00F0000, 0x90E40000, 0x0000FFFF};
constexpr DWORD kPartnerPixel[] = {0xFFFF0200, 0x02000001, 0x800F0800, 0xA0E40000, 0x0000FFFF};

// Draws one quad with the given pair, which makes the layer compile and link their GLSL. The
// corners span -1 to 1 at depth 0.5, so with the partner vertex shader, which passes positions
// through, the quad fills the whole 16 by 16 target.
void DrawWith(IDirect3DDevice9* device, IDirect3DVertexShader9* vertex, IDirect3DPixelShader9* pixel)
{
    const float quad[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    device->SetVertexShader(vertex);
    device->SetPixelShader(pixel);
    device->SetFVF(D3DFVF_XYZ);
    // A strip of 2 triangles uses all 4 corners, and the stride is one corner of 3 floats, 12
    // bytes.
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(quad[0]));
    // Unbinding keeps the device from holding on to a program after the caller's pointer lets it
    // go, and the next input starts with no shader bound.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Runs once, on the first input. A null result is kept as well, so without a device later
    // inputs return early and do not try the setup again. The services are bound to the program
    // and creator classes before any program is built.
    static FuzzServices* s_pkServices = []() -> FuzzServices*
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        IDirect3DDevice9* device = MakeDevice();
        if (!device)
        {
            return nullptr;
        }
        auto* services = new FuzzServices(device);
        NiD3DShaderProgram::BindRenderer(services);
        NiD3DShaderProgramCreator::BindRenderer(services);
        NiD3DShaderProgramFactory::MakeInstance();
        return services;
    }();
    static IDirect3DVertexShader9* s_pkPartnerVertex = nullptr;
    static IDirect3DPixelShader9* s_pkPartnerPixel = nullptr;
    // Partners are created once and reused for all inputs. If both creations fail, the next input
    // tries again; if just one fails, it stays null and the draws that need it are skipped.
    if (s_pkServices && !s_pkPartnerVertex && !s_pkPartnerPixel)
    {
        s_pkServices->GetD3DDevice()->CreateVertexShader(kPartnerVertex, &s_pkPartnerVertex);
        s_pkServices->GetD3DDevice()->CreatePixelShader(kPartnerPixel, &s_pkPartnerPixel);
    }
    // At least one byte is needed to choose the program kind, and the upper limit keeps the length
    // well inside 32 bits.
    if (!s_pkServices || size < 1 || size > 0xFFFFFFFu)
    {
        return 0;
    }
    NiD3DShaderProgramCreatorObj creator;
    // The first byte is the selector and the rest is the program: 21 input bytes leave 20, and a
    // lone byte leaves an empty program.
    const auto bytes = static_cast<std::uint32_t>(size - 1);
    // The lowest bit picks the kind: 0x03 builds a pixel program, 0x02 a vertex program.
    if (data[0] & 1)
    {
        NiPointer<NiD3DPixelShader> program =
            creator.BuildPixelProgramFromMemory(data + 1, bytes, "fuzz", nullptr, nullptr);
        // Null means the bytes were refused, which is fine. A program object without a device
        // shader is neither built nor refused, so it aborts.
        if (program && !program->DeviceShader())
        {
            std::abort();
        }
        if (program && s_pkPartnerVertex)
        {
            DrawWith(s_pkServices->GetD3DDevice(), s_pkPartnerVertex, program->DeviceShader());
        }
    }
    else
    {
        // The smart pointer keeps the program alive until the end of this block, past the draw
        // that uses its device shader.
        NiPointer<NiD3DVertexShader> program =
            creator.BuildVertexProgramFromMemory(data + 1, bytes, "fuzz", nullptr, nullptr, nullptr, 0, false);
        if (program && !program->DeviceShader())
        {
            std::abort();
        }
        if (program && s_pkPartnerPixel)
        {
            DrawWith(s_pkServices->GetD3DDevice(), program->DeviceShader(), s_pkPartnerPixel);
        }
    }
    return 0;
}
