#pragma once
// A layer that behaves like a desktop window: a press anywhere on it brings it to the front,
// its background and title drag it, its close button hides it, and it may centre itself on the
// screen whenever it is shown.
#include "base/gui/layers/Layer.h"

namespace gui
{
class GuiWindow : public Layer
{
public:
    // Without a layer name: nothing is loaded from a table.
    GuiWindow(Container* parent, GuiTypeId type);
    GuiWindow(Container* parent, const std::wstring& name, GuiTypeId type);

    // Reload removes the window's own handlers with the others: the press that raises the
    // window is given back afterwards.
    bool Reload() override;
    // Centred first when centerOnShow is set; then the layer's Show.
    void Show() override;

    // Each part is moved into the window (at the back of its children, fractions stored,
    // colours inherited) and pressing it brings the window to the front; null is ignored.
    // Background and title drag the window while pressed.
    void SetBackground(Component* component);
    void SetTitle(Container* container);
    // A click hides the window.
    void SetCloseButton(Container* container);

    Component* background = nullptr;
    Container* title = nullptr;
    Container* closeButton = nullptr;
    bool centerOnShow = false;

protected:
    // A press on the part starts dragging the window, its release ends it.
    void AddDragHandlers(Component* part);

private:
    void AddRaiseHandler(Component* component);
    void AdoptPart(Component* part);
};
} // namespace gui
