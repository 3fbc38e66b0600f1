// Component GUI events: the two handler lists, queuing through the manager and delivery.
#include "base/gui/components/Component.h"

#include "base/gui/components/Manager.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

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

namespace
{
// The handlers of one event as they are before the first runs (a handler may add or remove
// handlers): a few held in place, so that firing an event allocates nothing in the usual case.
template <class Entry> class EventHandlerSnapshot
{
public:
    EventHandlerSnapshot(const std::vector<std::shared_ptr<Entry>>& list, GuiEventId eventId)
    {
        for (const std::shared_ptr<Entry>& entry : list)
        {
            if (entry->eventId != eventId)
            {
                continue;
            }
            if (m_count < kInPlace)
            {
                m_inPlace[m_count] = entry;
            }
            else
            {
                m_more.push_back(entry);
            }
            ++m_count;
        }
    }
    std::size_t Size() const { return m_count; }
    Entry& At(std::size_t index) const { return index < kInPlace ? *m_inPlace[index] : *m_more[index - kInPlace]; }

private:
    static constexpr std::size_t kInPlace = 8;
    std::array<std::shared_ptr<Entry>, kInPlace> m_inPlace;
    std::vector<std::shared_ptr<Entry>> m_more;
    std::size_t m_count = 0;
};
} // namespace

void Component::FireEvent(GuiEventId eventId)
{
    // Both lists are collected first: handlers added by a handler wait for the next event.
    const EventHandlerSnapshot<GuiEventHandlerEntry> plain(eventHandlers, eventId);
    const EventHandlerSnapshot<GuiSenderEventHandlerEntry> withSender(senderEventHandlers, eventId);
    LifeGuard self(lifeMark);
    for (std::size_t i = 0; i < plain.Size(); ++i)
    {
        plain.At(i).callback->Invoke();
        if (self.Destroyed())
        {
            return;
        }
    }
    for (std::size_t i = 0; i < withSender.Size(); ++i)
    {
        withSender.At(i).callback->Invoke(this);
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
