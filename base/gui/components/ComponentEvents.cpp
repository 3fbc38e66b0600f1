// Component GUI events: the two handler lists, queuing through the manager and delivery.
#include "base/gui/components/Component.h"

#include "base/gui/components/Manager.h"

#include <algorithm>
#include <iterator>

namespace gui
{
GuiEventHandlerEntry* Component::AddEventHandler(GuiEventId eventId, Callback<void>* callback)
{
    if (!callback)
    {
        return nullptr;
    }
    OwnedCallback<Callback<void>> owned(callback);
    auto entry = std::make_shared<GuiEventHandlerEntry>();
    entry->eventId = eventId;
    entry->callback = std::move(owned);
    eventHandlers.push_back(entry);
    return entry.get();
}

GuiSenderEventHandlerEntry* Component::AddEventHandlerWithSender(GuiEventId eventId,
                                                                 Callback1Param<void, Component*>* callback)
{
    if (!callback)
    {
        return nullptr;
    }
    OwnedCallback<Callback1Param<void, Component*>> owned(callback);
    auto entry = std::make_shared<GuiSenderEventHandlerEntry>();
    entry->eventId = eventId;
    entry->callback = std::move(owned);
    senderEventHandlers.push_back(entry);
    return entry.get();
}

void Component::PostEvent(GuiEventId eventId)
{
    GUIMANAGER()->eventQueue.push_back({this, eventId});
}

void Component::FireEvent(GuiEventId eventId)
{
    // Both lists are collected first: handlers added by a handler wait for the next event.
    std::vector<std::shared_ptr<GuiEventHandlerEntry>> plain;
    std::copy_if(eventHandlers.begin(), eventHandlers.end(), std::back_inserter(plain),
                 [eventId](const auto& entry) { return entry->eventId == eventId; });
    std::vector<std::shared_ptr<GuiSenderEventHandlerEntry>> withSender;
    std::copy_if(senderEventHandlers.begin(), senderEventHandlers.end(), std::back_inserter(withSender),
                 [eventId](const auto& entry) { return entry->eventId == eventId; });
    LifeGuard self(lifeMark);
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
        entry->callback->Invoke(this);
        if (self.Destroyed())
        {
            return;
        }
    }
}

void Component::RemoveEventHandlers()
{
    while (!eventHandlers.empty())
    {
        const GuiEventId eventId = eventHandlers.front()->eventId;
        std::erase_if(eventHandlers, [eventId](const auto& entry) { return entry->eventId == eventId; });
        std::erase_if(senderEventHandlers, [eventId](const auto& entry) { return entry->eventId == eventId; });
    }
}

std::int32_t Component::CountEventHandlers() const
{
    return static_cast<std::int32_t>(eventHandlers.size() + senderEventHandlers.size());
}
} // namespace gui
