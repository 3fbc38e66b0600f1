/*
 * Shows one engine texture inside a GUI container by wrapping its Direct3D texture in a GUI
 * texture that a child picture draws. GUITEXTUREVIEW makes the single instance, Init must then
 * build the picture, and until it has, ShowTexture returns without effect. Each successful
 * ShowTexture puts a new wrapper in the texture pool and gives back the one before; the destructor
 * gives back the last.
 */
#include "base/guidx/GuiTextureView.h"

#include "base/guidx/GuiTextureDX.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "engine/main/textures/NiTexture.h"
#include "engine/renderer/textures/NiDX9TextureData.h"

namespace
{
constexpr int kFadeSteps = 13;

} // namespace

GuiTextureView::GuiTextureView() : gui::Container(nullptr, gui::GuiTypeContainer) {}

GuiTextureView::~GuiTextureView()
{
    gui::ReleasePooledTexture(viewTexture);
    viewTexture = nullptr;
    ReleaseSingleton(this);
}

bool GuiTextureView::Init()
{
    if (loaded)
    {
        return true;
    }
    viewPicture = new gui::Picture(gui::GuiTypePicture, this);
    // Left 0.7 plus width 0.29 ends at 0.99, so the same 0.01 margin remains at the right as at
    // the top.
    viewPicture->SetRelRect(0.7f, 0.01f, 0.29f, 0.29f, true);
    gui::AddFadeShowHideControllers(this, 1.0f, kFadeSteps, kFadeSteps);
    Update();
    AddEventHandler(gui::GuiEventMousePressL,
                    NewCallback<MethodCallback<GuiTextureView, void>>(this, &GuiTextureView::HideView));
    loaded = true;
    return true;
}

void GuiTextureView::ShowTexture(NiTexture* texture)
{
    if (!loaded || !texture || !viewPicture)
    {
        return;
    }
    const auto* data = static_cast<const NiDX9TextureData*>(texture->GetRendererData());
    IDirect3DBaseTexture9* base = data ? data->Direct3DTexture() : nullptr;
    // Cube and volume textures share this base interface, so the type is checked before the
    // downcast below.
    if (!base || base->GetType() != D3DRTYPE_TEXTURE)
    {
        return;
    }
    GuiTextureDX* wrapper = GuiTextureDX::CreateTexture();
    if (!wrapper)
    {
        return;
    }
    wrapper->SetExternalTexture(static_cast<IDirect3DTexture9*>(base));
    gui::GUITEXTUREMANAGER()->Add(wrapper, gui::GuiTextureManager::List::First);
    // The picture never points at a released texture, not even while the render thread draws.
    gui::WaitForGuiRenderThread();
    // The old wrapper is kept aside until the picture points at the new one, and only then
    // released.
    GuiTextureDX* previous = viewTexture;
    viewTexture = wrapper;
    viewPicture->SetTexture(wrapper, 1.0f, 1.0f);
    gui::ReleasePooledTexture(previous);
}

namespace
{
class DeleteTextureView : public Callback<void>
{
public:
    explicit DeleteTextureView(GuiTextureView* view) : m_view(view) {}
    // Either entry point deletes the view, so only one of them may run, and only once.
    void Invoke() override { delete m_view; }
    void Execute() override { delete m_view; }

private:
    GuiTextureView* m_view;
};
} // namespace

GuiTextureView* GUITEXTUREVIEW()
{
    // Made with new, unlike other singletons: once shown it is a child of the GUI manager, whose
    // unload deletes its children.
    if (GuiTextureView* view = SingletonInstance<GuiTextureView>::pointer)
    {
        return view;
    }
    auto* view = new GuiTextureView();
    SingletonInstance<GuiTextureView>::pointer = view;
    auto* destroyer = NewCallback<DeleteTextureView>(view);
    if (!RegisterSingleton(view, destroyer))
    {
        // A destroyer that was not registered still belongs to this function, which frees it.
        FreeCallback(destroyer);
    }
    return view;
}
