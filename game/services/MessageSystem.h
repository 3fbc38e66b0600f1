#pragma once
// The player's message log (the park's news, newest first) and the local messages of single
// objects (their current status texts, by object id). A message keeps a language label and up
// to three text parameters, and its text is built when it is shown, so it follows a change of
// language. Every construction of a message takes the next running number of one counter of the
// process, so the screens can tell messages apart. Saved games carry the log ("messagesystem");
// local messages are not saved.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

class XMLDocument;

class MessageSystem
{
public:
    // The primary quest kind, which every log message carries unless a quest says otherwise.
    static constexpr std::uint32_t kDefaultQuestKind = 13;
    // The speech's volume.
    static constexpr float kSpeechVolume = 0.4f;

    class tMessageLocal
    {
    public:
        tMessageLocal();
        explicit tMessageLocal(const std::wstring& label);
        tMessageLocal(const tMessageLocal& other);
        // Copies every field, the running number included.
        tMessageLocal& operator=(const tMessageLocal& other) = default;
        virtual ~tMessageLocal() = default;

        // The label's text of the selected language folder with "<value>" replaced by the
        // parameters in order; empty (debug line) for more than three parameters.
        virtual std::wstring GetText() const;
        bool operator==(const tMessageLocal& other) const { return number == other.number; }

        std::wstring label;
        std::vector<std::wstring> parameters;
        std::int32_t number = 0;
    };

    class tMessage : public tMessageLocal
    {
    public:
        tMessage() = default;
        explicit tMessage(const std::wstring& label) : tMessageLocal(label) {}
        tMessage(const tMessage& other) = default;
        tMessage& operator=(const tMessage& other) = default;
        std::wstring GetText() const override;

        // The object the message is about (a quest message: the quest's id); 0 for none.
        std::uint32_t objectId = 0;
        // A click in the news list moves the camera to the object.
        bool cameraJump = false;
        // The message announces a quest; a click opens the quest list there.
        bool questFlag = false;
        std::uint32_t questKind = kDefaultQuestKind;
    };

    using ObjectMessageList = std::deque<tMessageLocal>;

    MessageSystem() = default;
    virtual ~MessageSystem();
    MessageSystem(const MessageSystem&) = delete;
    MessageSystem& operator=(const MessageSystem&) = delete;

    // Each add puts the message at the front of the log and then plays the label's speech.
    void AddMessage(const std::wstring& label);
    void AddMessageWithParams(const std::wstring& label, std::uint32_t objectId, bool cameraJump,
                              const std::vector<std::wstring>& parameters);
    void AddMessageWithParams(const std::wstring& label, std::uint32_t objectId, bool cameraJump,
                              const std::wstring& parameter)
    {
        AddMessageWithParams(label, objectId, cameraJump, std::vector<std::wstring>{parameter});
    }
    void AddQuestMessage(const std::wstring& label, std::uint32_t questId, std::uint32_t questKind);
    // Erases the log message at the position (0: the newest); nothing for a position beyond.
    void RemoveMessage(std::size_t index);
    // The log message of that running number, or null.
    const tMessage* FindMessage(std::int32_t number) const;

    // Appends a local message to the object's list, without speech; nothing for object id 0.
    void AddObjectMessage(const std::wstring& label, std::uint32_t objectId);
    void AddObjectMessageWithParams(const std::wstring& label, const std::wstring& parameter, std::uint32_t objectId);
    void AddObjectMessageWithParams(const std::wstring& label, const std::vector<std::wstring>& parameters,
                                    std::uint32_t objectId);
    // The object's local messages go (its controller posts its current ones again).
    void ClearObjectMessages(std::uint32_t objectId);
    // The object's list, or null when it has none.
    const ObjectMessageList* GetObjectMessageList(std::uint32_t objectId) const;

    // Empties the log and every object's list.
    void Clear();

    // Plays the label's speech (the audio column of its language entry, selected from the
    // folder) as a message sound; nothing while the game runs faster than normal.
    void PlayLabelAudio(const std::wstring& label, const std::wstring& folder);

    // "messagesystem": "size", then per log message from the newest a node "0", "1", ... with
    // "label", "objectid", "camerajump", "size" and the parameters "0", "1", ...
    bool Save(XMLDocument& document) const;
    // Replaces the log with the document's (the local messages are cleared). False when the
    // block, its "size" or an entry's label, camera jump, parameter count or parameter is
    // missing; what was read stays, the rest of the log stays default.
    bool Load(XMLDocument& document);

    const std::deque<tMessage>& GetLog() const { return m_log; }
    std::size_t GetLogCount() const { return m_log.size(); }
    const std::unordered_map<std::uint32_t, ObjectMessageList>& GetObjectMessages() const { return m_objectMessages; }

private:
    void PushFront(const tMessage& message);

    std::deque<tMessage> m_log;
    std::unordered_map<std::uint32_t, ObjectMessageList> m_objectMessages;
};

MessageSystem* MESSAGESYSTEM();

// The display text of a label with parameters: its text in the selected language folder with
// "<value>" replaced by each parameter in turn; empty (debug line) for more than three.
std::wstring BuildMessageText(const std::wstring& label, const std::vector<std::wstring>& parameters);
// Replaces the first "<value>" by the first parameter, the first one left after it by the second,
// and so on; a placeholder without a parameter stays, a parameter without one is dropped.
std::wstring FillValuePlaceholders(std::wstring text, const std::vector<std::wstring>& parameters);
