// Container show states and the modal loop.
#include "base/gui/components/Container.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/gui/components/Manager.h"
#include "base/utils/LogFormat.h"

namespace gui
{
namespace container_show
{
constexpr std::uint16_t kModalBlockingLevel = 3;

// The manager's mouse-move pass at the current mouse position, so the hover states match what is
// shown now.
void RefreshHover()
{
    EventData event;
    event.type = evtMouseMove;
    GUIMANAGER()->MouseMove(event);
}
} // namespace container_show

void Container::Show()
{
    // A second call while the container is showing or shown must not queue another event or add
    // another foreground entry. One that is still hiding passes, because Hide cleared both flags.
    if (showing || shown)
    {
        return;
    }
    PostEvent(GuiEventShow);
    showing = true;
    shown = false;
    hiding = false;
    hidden = false;
    visible = true;
    LoseFocus();
    Manager* manager = GUIMANAGER();
    // The manager is itself a container, so it is kept from becoming its own child here.
    if (showOnTop && manager != this)
    {
        if (!parent)
        {
            manager->AddChild(this, true, true);
        }
        if (raisable && parent)
        {
            parent->BringChildToFront(this);
        }
    }
    if (modal)
    {
        manager->AddForeground(this);
    }
    // Update may delete this container, so no member may be touched after it until the guard has
    // been asked.
    LifeGuard self(lifeMark);
    Update();
    if (self.Destroyed())
    {
        return;
    }
    if (modal)
    {
        // Returns only when the wait is over, so for a modal container NotifyShown runs after the
        // loop and not when it appears.
        RunModalLoop();
        if (self.Destroyed())
        {
            return;
        }
    }
    GUIMANAGER()->NotifyShown(this);
}

void Container::FinishShow()
{
    showing = false;
    shown = true;
    hiding = false;
    hidden = false;
    visible = true;
    PostEvent(GuiEventShowFinished);
    container_show::RefreshHover();
}

void Container::Hide()
{
    PostEvent(GuiEventHide);
    showing = false;
    shown = false;
    // visible is left as it is until FinishHide clears it, so hiding and visible can both be true
    // in between.
    hiding = true;
    hidden = false;
    Manager* manager = GUIMANAGER();
    // Drops the focus of the whole GUI, whichever component holds it.
    manager->focused = nullptr;
    manager->pendingFocus = nullptr;
    manager->RemoveForeground(this);
    // A hidden container never keeps its nested loop running.
    EndModalLoop();
    manager->NotifyHidden(this);
}

void Container::FinishHide()
{
    visible = false;
    showing = false;
    shown = false;
    hiding = false;
    hidden = true;
    PostEvent(GuiEventHideFinished);
    container_show::RefreshHover();
}

void Container::RunModalLoop()
{
    if (modalLoopRunning)
    {
        return;
    }
    modalLoopRunning = true;
    EventSystem* events = EVENTSYSTEM();
    // Kept in locals, as is the event system, so the level can be put back even after this
    // container is deleted. A loop nested in another restores the outer loop's level.
    const std::uint16_t savedLevel = events->GetCallbackLevel();
    events->SetCallbackLevel(container_show::kModalBlockingLevel);
    LifeGuard self(lifeMark);
    while (!self.Destroyed() && modalLoopRunning)
    {
        Manager* manager = GUIMANAGER();
        if (!manager->processMessages && !manager->updateFrame)
        {
            // Without the application's callbacks nothing could ever end the wait.
            LogDebugFormat(LOGSOURCE(), L"Modal container [#] shown without the application's loop callbacks", name);
            break;
        }
        const bool messageHandled = manager->processMessages && manager->processMessages->Invoke();
        // A frame runs only when no message was handled, so pending messages go first. The other
        // conditions are asked again because the message may have ended the loop or deleted the
        // container.
        if (!messageHandled && !self.Destroyed() && modalLoopRunning && manager->updateFrame)
        {
            manager->updateFrame->Invoke();
        }
    }
    if (!self.Destroyed())
    {
        // Needed after the break above, where the flag is still set and would make the next
        // RunModalLoop return at once.
        modalLoopRunning = false;
    }
    events->SetCallbackLevel(savedLevel);
}
} // namespace gui
