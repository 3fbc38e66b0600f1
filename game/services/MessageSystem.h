#pragma once
// The player's message log (newest first) and the local messages of single objects (their
// speech-bubble texts, by object id). Every message takes a running number from one counter of
// the process, also when it is copied, so the screens can tell messages apart. So far it holds
// and clears the messages; the log screen, speech and the saved message log come later.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class MessageSystem
{
public:
    static constexpr std::int32_t kLogMessageKind = 13;

    struct tMessage
    {
        tMessage();
        tMessage(const tMessage& other);
        tMessage& operator=(const tMessage& other);

        std::wstring label;
        std::vector<std::wstring> parameters; // up to three
        std::uint32_t number = 0;
        std::uint32_t objectId = 0;
        bool cameraJump = false;
        std::int32_t kind = kLogMessageKind;
    };

    struct tMessageLocal
    {
        tMessageLocal();
        tMessageLocal(const tMessageLocal& other);
        tMessageLocal& operator=(const tMessageLocal& other);

        std::wstring label;
        std::vector<std::wstring> parameters; // up to three
        std::uint32_t number = 0;
    };

    MessageSystem() = default;
    virtual ~MessageSystem();
    MessageSystem(const MessageSystem&) = delete;
    MessageSystem& operator=(const MessageSystem&) = delete;

    // Puts a message with one parameter at the front of the log.
    void AddMessageWithParams(const std::wstring& label, std::uint32_t objectId, bool cameraJump,
                              const std::wstring& parameter);
    // Appends a local message to the object's list; nothing for object id 0.
    void AddObjectMessage(const std::wstring& label, std::uint32_t objectId);
    void AddObjectMessageWithParams(const std::wstring& label, const std::wstring& parameter, std::uint32_t objectId);
    // Empties the log and every object's list.
    void Clear();

    const std::deque<tMessage>& GetLog() const { return m_log; }
    const std::map<std::uint32_t, std::deque<tMessageLocal>>& GetObjectMessages() const { return m_objectMessages; }

private:
    std::deque<tMessage> m_log;
    std::map<std::uint32_t, std::deque<tMessageLocal>> m_objectMessages;
};

MessageSystem* MESSAGESYSTEM();
