/*
 * Turns a layer into a window by registering mouse handlers on the window and on the parts given
 * to it. The handlers are bound to this window, so a press on the background or title, or a click
 * on the close button, acts on the whole window and not on the part. Each adopted part also gets
 * the raise handler, and Reload registers the window's own one again.
 */
#include "base/gui/widgets/GuiWindow.h"

namespace gui
{
GuiWindow::GuiWindow(Container* parentContainer, GuiTypeId type) : GuiWindow(parentContainer, std::wstring(), type) {}

GuiWindow::GuiWindow(Container* parentContainer, const std::wstring& name, GuiTypeId type)
    : Layer(parentContainer, name, type)
{
    AddRaiseHandler(this);
}

void GuiWindow::AddRaiseHandler(Component* component)
{
    component->AddEventHandler(GuiEventMousePressL,
                               NewCallback<MethodCallback<Component, void>>(this, &Component::BringToFront));
}

bool GuiWindow::Reload()
{
    // Only a loaded layer's Reload removes handlers.
    const bool wasLoaded = loaded;
    // Tells whether the window was destroyed while Layer::Reload ran; in that case only the local
    // result may still be used.
    LifeGuard self(lifeMark);
    const bool result = Layer::Reload();
    if (wasLoaded && !self.Destroyed())
    {
        AddRaiseHandler(this);
    }
    return result;
}

void GuiWindow::Show()
{
    if (centerOnShow)
    {
        CenterOnScreen();
    }
    Layer::Show();
}

void GuiWindow::AdoptPart(Component* part)
{
    // The part becomes a child and needs its own raise handler, as the one from the constructor
    // sits on the window alone.
    AddChild(part, true, false);
    AddRaiseHandler(part);
}

void GuiWindow::AddDragHandlers(Component* part)
{
    part->AddEventHandler(GuiEventMousePressL,
                          NewCallback<MethodCallback<Component, void>>(this, &Component::StartDrag));
    part->AddEventHandler(GuiEventMouseReleaseL,
                          NewCallback<MethodCallback<Component, void>>(this, &Component::StopDrag));
}

void GuiWindow::SetBackground(Component* component)
{
    if (!component)
    {
        return;
    }
    background = component;
    AddDragHandlers(component);
    AdoptPart(component);
}

void GuiWindow::SetTitle(Container* container)
{
    if (!container)
    {
        return;
    }
    title = container;
    AddDragHandlers(container);
    AdoptPart(container);
}

void GuiWindow::SetCloseButton(Container* container)
{
    if (!container)
    {
        return;
    }
    closeButton = container;
    container->AddEventHandler(GuiEventClicked, NewCallback<MethodCallback<Container, void>>(this, &Container::Hide));
    AdoptPart(container);
}
} // namespace gui
