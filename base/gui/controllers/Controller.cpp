/*
 * Ties a controller to its component and delivers its events. The constructor registers the
 * controller with the component, the Add functions wrap callbacks in shared entries, and FireEvent
 * calls the entries whose id matches. A handler may change the lists or delete the controller
 * during delivery, so FireEvent works on copies and checks a life guard after each call.
 */
#include "base/gui/controllers/Controller.h"

#include "base/gui/components/Component.h"

#include <algorithm>
#include <iterator>

namespace gui
{
Controller::Controller(Component* controlled, GuiControllerTypeId controllerKind)
    : component(controlled), kind(controllerKind)
{
    if (controlled)
    {
        // The derived part is not built yet, so a virtual call on this controller made during
        // AddController would reach Controller's own version.
        controlled->AddController(this);
    }
}

Controller::~Controller() = default;

bool Controller::Check()
{
    return component && Condition::Check();
}

ControllerHandlerEntry* Controller::AddFinishedHandler(Callback<void>* callback)
{
    return AddHandler(GuiControllerEventFinished, callback);
}

ControllerHandlerEntry* Controller::AddHandler(GuiControllerEventId eventId, Callback<void>* callback)
{
    if (!callback)
    {
        return nullptr;
    }
    // The owner holds the callback before make_shared and push_back, which can throw.
    OwnedCallback<Callback<void>> owned(callback);
    auto entry = std::make_shared<ControllerHandlerEntry>();
    entry->eventId = eventId;
    entry->callback = std::move(owned);
    handlers.push_back(entry);
    // The pointer stays valid when the vector grows, because that moves the shared pointers and
    // not the entries.
    return entry.get();
}

ControllerSenderHandlerEntry* Controller::AddHandlerWithSender(GuiControllerEventId eventId,
                                                               Callback1Param<void, Component*>* callback)
{
    if (!callback)
    {
        return nullptr;
    }
    OwnedCallback<Callback1Param<void, Component*>> owned(callback);
    auto entry = std::make_shared<ControllerSenderHandlerEntry>();
    entry->eventId = eventId;
    entry->callback = std::move(owned);
    senderHandlers.push_back(entry);
    return entry.get();
}

void Controller::FireEvent(GuiControllerEventId eventId)
{
    // Both selections are made before the first call. A handler can then add or remove entries
    // without disturbing the loops; an added one waits for the next event, and a removed one is
    // still called in this delivery.
    std::vector<std::shared_ptr<ControllerHandlerEntry>> plain;
    std::copy_if(handlers.begin(), handlers.end(), std::back_inserter(plain),
                 [eventId](const auto& entry) { return entry->eventId == eventId; });
    std::vector<std::shared_ptr<ControllerSenderHandlerEntry>> withSender;
    std::copy_if(senderHandlers.begin(), senderHandlers.end(), std::back_inserter(withSender),
                 [eventId](const auto& entry) { return entry->eventId == eventId; });
    // The guard and the sender are locals because no member may be read once a handler has deleted
    // this controller.
    LifeGuard self(lifeMark);
    Component* sender = component;
    for (const auto& entry : plain)
    {
        entry->callback->Invoke();
        if (self.Destroyed())
        {
            return;
        }
    }
    for (const auto& entry : withSender)
    {
        entry->callback->Invoke(sender);
        if (self.Destroyed())
        {
            return;
        }
    }
}
} // namespace gui
