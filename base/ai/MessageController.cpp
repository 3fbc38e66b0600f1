#include "base/ai/MessageController.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/time/AITime.h"

MessageController::~MessageController() = default;

void MessageController::PostMessage(const PostedMessage& message)
{
    m_queue.push_back(std::make_unique<PostedMessage>(message));
}

void MessageController::DeliverDueMessages()
{
    // A handler may post new records (they join the walk when due) but must not start a walk
    // of its own over the records this one is passing.
    if (m_delivering)
    {
        return;
    }
    m_delivering = true;
    const std::int64_t now = AITIME()->m_Count;
    for (auto entry = m_queue.begin(); entry != m_queue.end();)
    {
        if ((*entry)->dueTime <= now)
        {
            std::unique_ptr<PostedMessage> record = std::move(*entry);
            entry = m_queue.erase(entry);
            DeliverMessage(*record);
        }
        else
        {
            ++entry;
        }
    }
    m_delivering = false;
}

void MessageController::DeliverMessage(PostedMessage& record)
{
    GameObjectPtr target;
    if (GAMEOBJECTMANAGER()->GetObject(record.targetId, target) && target &&
        SendMessage(target, ActorMessageKind::Posted, &record))
    {
        record.delivered = true;
    }
}
