#pragma once
// The first layer of the actor controllers: a queue of messages posted to their objects, each
// handed to the state machine once the AI tick count reaches its due time.
#include "base/ai/AIController.h"
#include "base/ai/PostedMessage.h"

#include <cstddef>
#include <list>
#include <memory>

class MessageController : public AIController
{
public:
    MessageController() = default;
    // The records still queued go with the controller.
    ~MessageController() override;

    // Queued behind the records already there.
    void PostMessage(const PostedMessage& message);
    // Hands every record whose due time has come (due <= AI tick count) to DeliverMessage, in
    // queue order, and frees it; later records stay queued.
    void DeliverDueMessages();
    // Sends the record to its target as a posted message; marks it delivered when the target's
    // state machine took it. A target that is gone, or in another state, does not get it.
    void DeliverMessage(PostedMessage& record);
    std::size_t GetQueuedMessageCount() const { return m_queue.size(); }

    // The state machine's dispatcher (the actor controller's): true when the message was for
    // the object's state.
    virtual bool SendMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record) = 0;

private:
    std::list<std::unique_ptr<PostedMessage>> m_queue;
    bool m_delivering = false;
};
