#include "game/services/MessageSystem.h"

#include "base/utils/Singleton.h"

namespace
{
// One counter for the log's and the objects' messages alike.
std::uint32_t NextMessageNumber()
{
    static std::uint32_t g_counter = 0;
    return ++g_counter;
}
} // namespace

MessageSystem* MESSAGESYSTEM()
{
    return AccessSingleton<MessageSystem>();
}

MessageSystem::tMessage::tMessage() : number(NextMessageNumber()) {}

MessageSystem::tMessage::tMessage(const tMessage& other)
    : label(other.label), parameters(other.parameters), number(NextMessageNumber()), objectId(other.objectId),
      cameraJump(other.cameraJump), kind(other.kind)
{
}

MessageSystem::tMessage& MessageSystem::tMessage::operator=(const tMessage& other)
{
    label = other.label;
    parameters = other.parameters;
    number = NextMessageNumber();
    objectId = other.objectId;
    cameraJump = other.cameraJump;
    kind = other.kind;
    return *this;
}

MessageSystem::tMessageLocal::tMessageLocal() : number(NextMessageNumber()) {}

MessageSystem::tMessageLocal::tMessageLocal(const tMessageLocal& other)
    : label(other.label), parameters(other.parameters), number(NextMessageNumber())
{
}

MessageSystem::tMessageLocal& MessageSystem::tMessageLocal::operator=(const tMessageLocal& other)
{
    label = other.label;
    parameters = other.parameters;
    number = NextMessageNumber();
    return *this;
}

MessageSystem::~MessageSystem()
{
    ReleaseSingleton(this);
}

void MessageSystem::AddMessageWithParams(const std::wstring& label, std::uint32_t objectId, bool cameraJump,
                                         const std::wstring& parameter)
{
    tMessage message;
    message.label = label;
    message.parameters.push_back(parameter);
    message.objectId = objectId;
    message.cameraJump = cameraJump;
    m_log.push_front(message);
}

void MessageSystem::AddObjectMessage(const std::wstring& label, std::uint32_t objectId)
{
    if (objectId == 0)
    {
        return;
    }
    tMessageLocal message;
    message.label = label;
    m_objectMessages[objectId].push_back(message);
}

void MessageSystem::AddObjectMessageWithParams(const std::wstring& label, const std::wstring& parameter,
                                               std::uint32_t objectId)
{
    if (objectId == 0)
    {
        return;
    }
    tMessageLocal message;
    message.label = label;
    message.parameters.push_back(parameter);
    m_objectMessages[objectId].push_back(message);
}

void MessageSystem::Clear()
{
    m_log.clear();
    m_objectMessages.clear();
}
