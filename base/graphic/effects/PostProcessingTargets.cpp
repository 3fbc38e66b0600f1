// The post-processing's copies of the scene: made on the renderer's device at the size of its
// current target, the refraction filled by a stretch of that target.
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/utilities/ScreenTarget.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/targets/NiDX9RenderTarget.h"

namespace
{
constexpr D3DFORMAT kCopyFormat = D3DFMT_X8R8G8B8;

// A copy is kept only if it exists, was made on this very renderer and has exactly the wanted
// size: a 1920 x 1080 copy does not fit a 1280 x 720 target.
bool Fits(const ScreenTarget& target, const NiDX9Renderer& renderer, std::uint32_t width, std::uint32_t height)
{
    const NiDX9RenderTarget* held = target.GetTarget();
    return held && target.GetRenderer() == &renderer && held->GetWidth() == width && held->GetHeight() == height;
}
} // namespace

// Both wrappers live as long as the object, so the other methods follow these pointers without a
// null test; only the targets inside them come and go.
PostProcessing::PostProcessing()
    : m_scene(std::make_unique<ScreenTarget>()), m_refraction(std::make_unique<ScreenTarget>())
{
}

PostProcessing::~PostProcessing() = default;

bool PostProcessing::ResetDeviceObjects(bool release)
{
    // While this flag is set PrepareSceneTargets refuses, so no copy is made between the release
    // and the later call with false.
    m_released = release;
    if (release)
    {
        m_scene->Release();
        m_refraction->Release();
    }
    return true;
}

std::size_t PostProcessing::GetTargetMemory() const
{
    std::size_t bytes = 0;
    for (const ScreenTarget* target : {m_scene.get(), m_refraction.get()})
    {
        if (const NiDX9RenderTarget* held = target->GetTarget())
        {
            // Four bytes per texel belong to kCopyFormat and must change with it. A 1920 x 1080
            // copy counts 8,294,400 bytes; the cast comes first so that the product is computed in
            // size_t.
            bytes += static_cast<std::size_t>(held->GetWidth()) * held->GetHeight() * 4u;
        }
    }
    return bytes;
}

bool PostProcessing::PrepareSceneTargets(NiRenderer* renderer)
{
    auto* dx9 = dynamic_cast<NiDX9Renderer*>(renderer);
    if (!dx9 || m_released || !dx9->GetD3DDevice())
    {
        return false;
    }
    const std::uint32_t width = dx9->CurrentTargetWidth();
    const std::uint32_t height = dx9->CurrentTargetHeight();
    for (ScreenTarget* target : {m_scene.get(), m_refraction.get()})
    {
        // If the second copy fails, the first stays, and the next call creates only what still
        // does not fit.
        if (!Fits(*target, *dx9, width, height) && !target->Create(*dx9, width, height, kCopyFormat, false))
        {
            return false;
        }
    }
    return true;
}

bool PostProcessing::HasSceneTargets() const
{
    return m_scene->Exists() && m_refraction->Exists();
}

NiTexture* PostProcessing::CopySceneToRefraction(NiRenderer* renderer)
{
    auto* dx9 = dynamic_cast<NiDX9Renderer*>(renderer);
    const NiDX9RenderTarget* current = dx9 ? dx9->GetCurrentRenderTarget() : nullptr;
    IDirect3DSurface9* destination = m_refraction->GetColorSurface();
    // The order of the tests matters: a non-null current target proves dx9 non-null before its
    // device is used. The copy must belong to the same renderer because StretchRect works only
    // between surfaces of one device.
    if (!current || !current->GetColorSurface() || !destination || m_refraction->GetRenderer() != dx9 ||
        FAILED(dx9->GetD3DDevice()->StretchRect(current->GetColorSurface(), nullptr, destination, nullptr,
                                                D3DTEXF_LINEAR)))
    {
        return nullptr;
    }
    return m_refraction->GetTexture();
}

NiTexture* PostProcessing::GetSceneTexture() const
{
    return m_scene->GetTexture();
}

NiTexture* PostProcessing::GetRefractionTexture() const
{
    return m_refraction->GetTexture();
}
