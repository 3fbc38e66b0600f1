/*
 * A layer that comes to the front when it or one of its parts is pressed. The setters for
 * background, title and close button remember the part, attach its handlers and adopt it as a
 * child. The handlers are bound to the window, so a press on a part raises, drags or hides the
 * whole window.
 */
#include "base/gui/Window.h"

namespace gui
{
Window::Window(Container* parentContainer, GuiTypeId type) : Window(parentContainer, std::wstring(), type) {}

Window::Window(Container* parentContainer, const std::wstring& name, GuiTypeId type)
    : Layer(parentContainer, name, type)
{
    AddRaiseHandler(this);
}

void Window::AddRaiseHandler(Component* component)
{
    component->AddEventHandler(GuiEventMousePressL,
                               NewCallback<MethodCallback<Component, void>>(this, &Component::BringToFront));
}

bool Window::Reload()
{
    // Only a loaded layer's Reload removes handlers.
    const bool wasLoaded = loaded;
    LifeGuard self(lifeMark);
    const bool result = Layer::Reload();
    // The reload can destroy this window; the guard lives on the stack and tells so without
    // touching members.
    if (wasLoaded && !self.Destroyed())
    {
        AddRaiseHandler(this);
    }
    return result;
}

void Window::Show()
{
    // Centred before the layer is shown, so it does not first appear at its old place.
    if (centerOnShow)
    {
        CenterOnScreen();
    }
    Layer::Show();
}

void Window::AdoptPart(Component* part)
{
    AddChild(part, true, false);
    AddRaiseHandler(part);
}

void Window::AddDragHandlers(Component* part)
{
    part->AddEventHandler(GuiEventMousePressL,
                          NewCallback<MethodCallback<Component, void>>(this, &Component::StartDrag));
    part->AddEventHandler(GuiEventMouseReleaseL,
                          NewCallback<MethodCallback<Component, void>>(this, &Component::StopDrag));
}

void Window::SetBackground(Component* component)
{
    if (!component)
    {
        return;
    }
    background = component;
    AddDragHandlers(component);
    AdoptPart(component);
}

void Window::SetTitle(Container* container)
{
    if (!container)
    {
        return;
    }
    title = container;
    AddDragHandlers(container);
    AdoptPart(container);
}

void Window::SetCloseButton(Container* container)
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
