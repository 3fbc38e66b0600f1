#pragma once
// A corner view of one engine texture (a shadow or depth map, any render target) for the
// developer: a picture near the top-right corner of the screen that fades in and out and hides on
// a left press. Made on first use; Init builds it once, ShowTexture points it at a texture, and
// showing and hiding are the caller's (Show, Hide).
#include "base/gui/components/Container.h"

class NiTexture;
class GuiTextureDX;

namespace gui
{
class Picture;
}

class GuiTextureView : public gui::Container
{
public:
    GuiTextureView();
    // Releases the shown texture to the GUI texture pool.
    ~GuiTextureView() override;

    // The picture at (0.7, 0.01, 0.29, 0.29), fades of 13 frames in and out, the hide on a left
    // press; loaded. True (a second call changes nothing).
    virtual bool Init();
    // Wraps the texture's Direct3D texture in a new pooled GUI texture shown whole by the
    // picture, releasing the one shown before. Nothing before Init, for null or for a texture
    // the renderer has not made yet.
    void ShowTexture(NiTexture* texture);

    gui::Picture* viewPicture = nullptr;
    GuiTextureDX* viewTexture = nullptr;

private:
    void HideView() { Hide(); }
};

GuiTextureView* GUITEXTUREVIEW();
