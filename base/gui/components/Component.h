#pragma once
// The base of every GUI element: its kind, name and texts, its place in its parent container,
// its rectangle in screen pixels and as fractions of the parent's rectangle (of the screen
// without a parent), its own and inherited colours, its hover, press, focus, activation and drag
// state, hot keys and navigation neighbours, the animation controllers it owns and the handlers
// of its GUI events. Pixel coordinates are always screen coordinates.
//
// Geometry: pixel = trunc(float(reference size) * fraction + reference position + 0.5), in single
// precision. Setters with an update argument run UpdateLayout at the end when it is true.
// Input: mouse and key operations take a handled flag (true when a component in front already
// took the event) and answer whether this component took it; state steps queue their GUI event
// with PostEvent, delivered by the manager after the input pass.
#include "base/gui/core/GuiColor.h"
#include "base/gui/core/GuiIds.h"
#include "base/gui/core/LifeGuard.h"
#include "base/utils/Callback.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gui
{
class Component;
class Container;
class Controller;

// A handler of a component's GUI event, without or with the sending component.
struct GuiEventHandlerEntry
{
    GuiEventId eventId = 0;
    OwnedCallback<Callback<void>> callback;
};

struct GuiSenderEventHandlerEntry
{
    GuiEventId eventId = 0;
    OwnedCallback<Callback1Param<void, Component*>> callback;
};

// A pixel rectangle: position and size.
struct PixelRect
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class Component
{
public:
    // Appends itself to the parent's children (when not there yet) and takes the parent's pixel
    // rectangle; without a parent its size is the host application's screen size (0 without one).
    Component(Container* parent, GuiTypeId typeId);
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The virtual operations, in their slot order.

    // Leaves the parent's child list and the manager's references (focus, foreground, highlight,
    // tool-tip request, queued events); deletes the controllers and handlers.
    virtual ~Component();
    virtual const std::wstring& GetText() const;
    virtual const std::wstring& GetToolTip() const { return toolTip; }
    virtual void SetToolTip(const std::wstring& text);
    virtual void ShowToolTip(std::int32_t x, std::int32_t y);
    virtual void SetVisible(bool flag) { visible = flag; }
    virtual void SetEnabled(bool flag);
    // This component when kind and name (exact) match; containers search their subtree.
    virtual Component* FindChild(const std::wstring& childName, GuiTypeId type, bool createWhenMissing, bool warn);
    // Inclusive on all four edges; null when invisible or missed.
    virtual Component* HitTest(std::int32_t x, std::int32_t y);
    virtual void CollectByType(std::vector<Component*>& list, GuiTypeId type);
    virtual void SetPixelPos(std::int32_t x, std::int32_t y, bool update);
    virtual void SetPixelSize(std::int32_t width, std::int32_t height, bool update);
    virtual void SetPixelRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool update);
    virtual void SetRelPos(float fx, float fy, bool update);
    virtual void SetRelPosX(float fx, bool update);
    virtual void SetRelPosY(float fy, bool update);
    virtual void SetRelSize(float fw, float fh, bool update);
    virtual void SetRelWidth(float fw, bool update);
    virtual void SetRelHeight(float fh, bool update);
    virtual void SetRelRect(float fx, float fy, float fw, float fh, bool update);
    virtual void SetRectFrom(const Component* other, bool update);
    // The correction that would bring this component onto the screen (pictures and containers).
    virtual void GetScreenOverlap(std::int32_t& dx, std::int32_t& dy);
    virtual void KeepOnScreen(bool update);
    virtual void ApplyRelRect(bool update);
    virtual void ApplyRelPos(bool update);
    virtual void ApplyRelSize(bool update);
    virtual void StoreRelRect(bool update);
    virtual void UpdateLayout();
    // Exclusive: a rectangle that only touches an edge does not intersect.
    virtual bool Intersects(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    virtual void UpdateInheritedColor();
    virtual void SetTextColors(const GuiColor& color, const GuiColor& shadowColor);
    virtual void SetHoverTextColor(const GuiColor& color);
    virtual void SetPressedTextColor(const GuiColor& color);
    virtual void SetFont(const std::wstring& fontName, std::int32_t size);
    virtual void SetTextAlignment(const std::wstring& horizontal, const std::wstring& vertical,
                                  const std::wstring& clipping);
    virtual void SetAlphaSensitive(bool flag);
    virtual bool MatchesLinked() const;
    virtual void ResetControllers();
    virtual void EndModalLoop() {}
    virtual bool MouseMove(std::int32_t x, std::int32_t y, bool handled);
    virtual bool MousePressL(std::int32_t x, std::int32_t y, bool handled);
    virtual bool MouseRepeatL(std::int32_t x, std::int32_t y, bool handled);
    virtual bool MouseReleaseL(std::int32_t x, std::int32_t y, bool handled);
    virtual bool MouseDoubleClickL(std::int32_t x, std::int32_t y, bool handled);
    virtual bool MousePressM(std::int32_t x, std::int32_t y, bool handled);
    virtual bool MouseRepeatM(std::int32_t x, std::int32_t y, bool handled);
    virtual bool MouseReleaseM(std::int32_t x, std::int32_t y, bool handled);
    virtual bool MouseDoubleClickM(std::int32_t x, std::int32_t y, bool handled);
    virtual bool MousePressR(std::int32_t x, std::int32_t y, bool handled);
    virtual bool MouseRepeatR(std::int32_t x, std::int32_t y, bool handled);
    virtual bool MouseReleaseR(std::int32_t x, std::int32_t y, bool handled);
    virtual bool MouseDoubleClickR(std::int32_t x, std::int32_t y, bool handled);
    virtual bool MouseWheel(std::int32_t delta, bool handled);
    virtual void MouseEnter();
    virtual void MouseEnterFinished();
    virtual void MouseLeave();
    virtual void MouseLeaveFinished();
    virtual void MouseOver();
    virtual void MouseDrag();
    virtual void PressedL();
    virtual void PressedOutsideL() {}
    virtual void ReleasedL();
    virtual void DoubleClickedL();
    virtual void DoubleClickedR();
    virtual void PressedR();
    virtual void PressedOutsideR() {}
    virtual void ReleasedR();
    virtual bool KeyPressChar(std::uint16_t character, bool handled);
    virtual bool KeyPress(std::uint16_t key, bool handled);
    virtual bool KeyRepeat(std::uint16_t key, bool handled);
    virtual bool KeyRelease(std::uint16_t key, bool handled);
    virtual void KeyPressNavigate(std::uint16_t key);
    virtual bool KeyReleaseNavigate(std::uint16_t key);
    virtual void LoseFocus();
    virtual void Activate();
    virtual void ActivateFinished();
    virtual void Deactivate();
    virtual void DeactivateFinished();
    virtual void StartDrag();
    virtual void StopDrag();
    virtual void Update();
    virtual void Draw() {}

    // Texts.
    void SetName(const std::wstring& text) { name = text; }
    void SetLayoutName(const std::wstring& text) { layoutName = text; }
    void SetCaption(const std::wstring& text) { caption = text; }

    // Moves the component to another parent (see Container::AddChild for the add).
    void SetParent(Container* newParent, bool removeFromOld, bool addToNew, bool storeFractions, bool updateColors);
    void CenterOnScreen();
    void StoreRelPos();
    void StoreRelSize();
    // The reference rectangle: the parent's pixel rectangle, else (0, 0, screen size).
    PixelRect GetReferenceRect() const;

    // Colours, each channel clamped to 0..1.
    void SetColor(float r, float g, float b, float a, bool update);
    void SetColors(const GuiColor& color, const GuiColor& addColor, const GuiColor& backgroundColor);

    // Takes ownership; a controller already in the list is not added twice.
    void AddController(Controller* controller);
    // The controller part of Update: clears the per-step flags, runs the manager's highlight
    // controllers when they belong here, then every controller in list order.
    void UpdateControllers();
    // Restarts every controller of the component (not those of its children), so a component
    // that keeps its controllers across uses animates as with new ones.
    void RestartControllers();

    void BringToFront();
    bool IsForemost() const;
    void SetStepDone() { stepDone = true; }
    bool IsStepDone() const { return stepDone; }
    // The columns and rows a "_Vector" layout row gave this component; false for any other.
    bool GetVectorIndex(std::int32_t& x, std::int32_t& y) const;

    // Hot keys and navigation (arrow keys 37 left, 38 up, 39 right, 40 down).
    void AddHotKey(std::uint16_t key) { hotKeys.push_back(key); }
    void SetLeftNeighbour(Component* neighbour);
    void SetRightNeighbour(Component* neighbour);
    void SetUpNeighbour(Component* neighbour);
    void SetDownNeighbour(Component* neighbour);
    bool IsHotKey(std::uint16_t key) const;
    bool IsKeyHeld(std::uint16_t key) const;
    void SetFocus();

    // Handlers: the component owns the callback from then on; a null callback is ignored.
    GuiEventHandlerEntry* AddEventHandler(GuiEventId eventId, Callback<void>* callback);
    GuiSenderEventHandlerEntry* AddEventHandlerWithSender(GuiEventId eventId,
                                                          Callback1Param<void, Component*>* callback);
    // Queues the event in the manager's queue.
    void PostEvent(GuiEventId eventId);
    // Delivers at once: the plain handlers of the id in list order, then those with the sender.
    // Handlers added meanwhile wait for the next event; handlers released meanwhile are still
    // called for this one. When a handler deletes this component the delivery ends there.
    void FireEvent(GuiEventId eventId);
    // Takes the id of the first plain handler and removes every handler of that id from both
    // lists, until no plain handler is left; sender handlers of other ids stay.
    void RemoveEventHandlers();
    std::int32_t CountEventHandlers() const;

    // Condition queries (controller conditions and screens).
    bool IsDisabled() const { return !enabled; }
    bool IsVisible() const { return visible; }
    bool IsMouseOver() const { return mouseOver; }
    bool IsPressed() const { return pressedLeft; }
    bool IsPressedOver() const { return mouseOver && pressedLeft; }
    bool HasFocus() const;
    bool HasFocusAndEnterHeld() const;
    bool IsActive() const { return active; }

    GuiTypeId typeId;
    std::wstring name;
    std::wstring layoutName;
    std::wstring caption;
    std::wstring toolTip;
    bool hasToolTip = false;
    Container* parent = nullptr;
    bool ownedByParent = true;
    bool visible = true;
    bool enabled = true;
    bool acceptsClicks = true;
    std::int32_t pixelX = 0;
    std::int32_t pixelY = 0;
    std::int32_t pixelWidth = 0;
    std::int32_t pixelHeight = 0;
    float relX = 0.0f;
    float relY = 0.0f;
    float relWidth = 1.0f;
    float relHeight = 1.0f;
    bool keepRelativePosition = true;
    bool keepRelativeSize = true;
    bool consumesMouse = true;
    GuiColor ownColor = kGuiWhite;
    GuiColor effectiveColor = kGuiWhite;
    GuiColor ownAddColor = kGuiTransparentBlack;
    GuiColor effectiveAddColor = kGuiTransparentBlack;
    bool inheritsColor = true;
    GuiColor ownBackgroundColor = kGuiWhite;
    GuiColor effectiveBackgroundColor = kGuiWhite;
    bool drawsBackground = false;
    bool inheritsBackgroundColor = true;
    bool mouseOver = false;
    bool mouseEntering = false;
    bool mouseLeaving = false;
    bool pressedLeft = false;
    bool pressedRight = false;
    std::vector<std::uint16_t> hotKeys;
    std::vector<std::uint16_t> heldKeys;
    bool focusEntry = false;
    std::vector<std::uint16_t> leftKeys;
    std::vector<std::uint16_t> rightKeys;
    std::vector<std::uint16_t> upKeys;
    std::vector<std::uint16_t> downKeys;
    Component* leftNeighbour = nullptr;
    Component* rightNeighbour = nullptr;
    Component* upNeighbour = nullptr;
    Component* downNeighbour = nullptr;
    bool navigable = false;
    bool activating = false;
    bool deactivating = false;
    bool active = false;
    bool raisable = true;
    bool dragging = false;
    std::int32_t dragOffsetX = 0;
    std::int32_t dragOffsetY = 0;
    bool movable = true;
    bool colorSetThisFrame = false;
    bool rectSetThisFrame = false;
    // Owned; updated in list order, so the one added first wins the colour or the rectangle.
    std::vector<Controller*> controllers;
    bool stepDone = false;
    void* userData1 = nullptr;
    void* userData2 = nullptr;
    // Handlers without and with the sender. Shared with the collected lists of a delivery, so a
    // handler released meanwhile stays valid.
    std::vector<std::shared_ptr<GuiEventHandlerEntry>> eventHandlers;
    std::vector<std::shared_ptr<GuiSenderEventHandlerEntry>> senderEventHandlers;
    Component* linked = nullptr;
    std::int32_t vectorSizeX = -1;
    std::int32_t vectorSizeY = -1;
    std::int32_t vectorColumn = -1;
    std::int32_t vectorRow = -1;
    // Siblings are kept in descending order of it (a stable sort at every update).
    std::int32_t sortKey = 0;

    // Tells guards held by code that called out whether this component was deleted meanwhile.
    LifeMark lifeMark;

private:
    // Pixels from fractions against the reference rectangle, without a layout update.
    void ComputePixelPos();
    void ComputePixelSize();
    // The key's neighbour (left, right, up, down lists in that order), or null.
    Component* NeighbourForKey(std::uint16_t key) const;
    bool IsNavigationKey(std::uint16_t key) const;
};

// Pixel positions and sizes as fractions of a container (outputs untouched, or 0, when the
// container's width or height is 0).
void PixelToRelative(std::int32_t x, std::int32_t y, const Container& container, float& fx, float& fy);
float PixelXToRelative(std::int32_t x, const Container& container);
void PixelSizeToRelative(const Container& container, float& fw, float& fh, std::int32_t width, std::int32_t height);
} // namespace gui
