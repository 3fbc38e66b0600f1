#include "base/gui/Window.h"

namespace gui
{
Window::Window(Container* parentContainer, GuiTypeId type) : Window(parentContainer, std::wstring(), type) {}

Window::Window(Container* parentContainer, const std::wstring& name, GuiTypeId type)
    : Layer(parentContainer, name, type)
{
    AddEventHandler(GuiEventMousePressL, NewCallback<MethodCallback<Component, void>>(this, &Component::BringToFront));
}

void Window::Show()
{
    if (centerOnShow)
    {
        CenterOnScreen();
    }
    Layer::Show();
}

void Window::AdoptPart(Component* part)
{
    AddChild(part, true, false);
    part->AddEventHandler(GuiEventMousePressL,
                          NewCallback<MethodCallback<Component, void>>(this, &Component::BringToFront));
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
