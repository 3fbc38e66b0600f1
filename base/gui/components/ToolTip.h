#pragma once
// The one tool tip of the GUI: after the mouse has rested on a component with a tip text for the
// delay, a box with the text fades in beside the mouse, kept on the screen; it fades out when the
// mouse leaves the component. Components request it while they receive a mouse move; the
// manager's move listener moves and re-evaluates it, its update counts the frames and its
// drawing draws it. The switches (on, delay) are those the options write.
//
// States: hidden -> waiting (the delay, restarted while the left button is held or another
// component asks) -> fading in -> shown -> fading out (no request) -> hidden. A request while
// fading out fades in again; losing the request while waiting hides at once.
#include "base/gui/core/GuiColor.h"
#include "base/gui/drawing/GuiRenderer.h"

#include <cstdint>
#include <string>

namespace gui
{
class Component;
class GuiTexture;
struct GuiSpriteTransform;

class ToolTip
{
public:
    static constexpr std::int32_t kOffsetX = 17;
    static constexpr std::int32_t kOffsetY = 24;
    static constexpr std::int32_t kMargin = 3;
    static constexpr std::int32_t kMaxTextWidth = 400;
    // Left, top, fit, noclip.
    static constexpr std::uint32_t kTextFlags = 232;

    ToolTip();
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;
    virtual ~ToolTip();

    // The colours of the house style and the 2 x 2 background texture.
    void Init();
    // The request of a component during the current move: the text wrapped at 400 pixels,
    // measured and placed beside the mouse inside the screen. Nothing while switched off or when
    // a component already asked during this move.
    void Show(Component* component, const std::wstring& tipText, std::int32_t mouseX, std::int32_t mouseY);
    // Before a move is delivered: the request becomes the previous one (a fading tip follows
    // the mouse) and is cleared.
    void BeginMove(std::int32_t mouseX, std::int32_t mouseY);
    // After the move was delivered.
    void UpdateState();
    // One frame of the manager's update.
    void CountFrame() { ++counter; }
    // The state step at the start of a draw.
    void Tick();
    // A base alpha scaled by the fade in progress.
    float Alpha(float base) const;
    void Draw();
    // A component being deleted is no longer requested.
    void Forget(const Component* component);

    bool IsEnabled() const;
    std::int32_t GetDelay() const;

    bool active = false;
    bool waiting = false;
    bool fadingIn = false;
    bool fadingOut = false;
    std::int32_t fadeInTime = 10;
    std::int32_t fadeOutTime = 10;
    std::int32_t counter = 0;
    Component* requested = nullptr;
    Component* previous = nullptr;
    GuiTexture* backgroundTexture = nullptr;
    GuiColor backColor{0.0f, 0.0f, 0.0f, 0.7f};
    GuiColor textColor = kGuiWhite;
    GuiColor textShadowColor{0.14f, 0.14f, 0.14f, 1.0f};
    GuiColor outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    GuiTextRect boxRect;
    GuiTextRect textRect;
    GuiSpriteTransform* backgroundQuad = nullptr;
    std::int32_t font = 0;
    std::wstring text;
    std::int32_t textLength = 0;

private:
    void ClearState();
};

ToolTip* TOOLTIP();
} // namespace gui
