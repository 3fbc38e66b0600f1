/*
 * Keeps the player's news log and the per-object status messages, and turns labels into display
 * text and speech. The log's add methods build a tMessage and pass it to PushFront, which stores a
 * copy and then plays the speech. Object messages go straight into a map of lists keyed by object
 * id and stay silent. Text is not stored: GetText looks the label up and fills the placeholders on
 * each call. The running numbers come from one shared counter, and constructing or copying a
 * message advances it.
 */
#include "game/services/MessageSystem.h"

#include "base/Application/LanguageImpl.h"
#include "base/audio/AudioSystem.h"
#include "base/time/AITime.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

namespace
{
constexpr std::size_t kMaxParameters = 3;
constexpr const wchar_t* kValuePlaceholder = L"<value>";

// One counter for the log's and the objects' messages alike; never reset, saved or loaded.
std::int32_t NextMessageNumber()
{
    static std::int32_t g_counter = 0;
    // Incremented before it is returned, so the first message gets 1 and 0 is not handed out at
    // the start.
    return ++g_counter;
}
} // namespace

MessageSystem* MESSAGESYSTEM()
{
    return AccessSingleton<MessageSystem>();
}

std::wstring BuildMessageText(const std::wstring& label, const std::vector<std::wstring>& parameters)
{
    if (parameters.size() > kMaxParameters)
    {
        LogDebug(LOGSOURCE(), false, L"Messagesystem has more than 3 Parameters!");
        return std::wstring();
    }
    return FillValuePlaceholders(LANGUAGE()->GetText(label).textual, parameters);
}

// Works on its own copy of the text, moving left to right. "<value> of <value>" with "3" and "10"
// first becomes "3 of <value>", the search goes on from position 1, finds the next placeholder at
// 5 and ends with "3 of 10".
std::wstring FillValuePlaceholders(std::wstring text, const std::vector<std::wstring>& parameters)
{
    std::size_t from = 0;
    for (const std::wstring& parameter : parameters)
    {
        const std::size_t at = text.find(kValuePlaceholder, from);
        if (at == std::wstring::npos)
        {
            break;
        }
        text.replace(at, std::char_traits<wchar_t>::length(kValuePlaceholder), parameter);
        // A parameter that itself holds "<value>" is not filled again.
        from = at + parameter.size();
    }
    return text;
}

MessageSystem::tMessageLocal::tMessageLocal() : number(NextMessageNumber()) {}

MessageSystem::tMessageLocal::tMessageLocal(const std::wstring& text) : label(text), number(NextMessageNumber()) {}

// Copies label and parameters but takes a new number, so a copy does not compare equal to its
// source. The defaulted copy constructor of tMessage runs through here as well.
MessageSystem::tMessageLocal::tMessageLocal(const tMessageLocal& other)
    : label(other.label), parameters(other.parameters), number(NextMessageNumber())
{
}

std::wstring MessageSystem::tMessageLocal::GetText() const
{
    return BuildMessageText(label, parameters);
}

std::wstring MessageSystem::tMessage::GetText() const
{
    return BuildMessageText(label, parameters);
}

MessageSystem::~MessageSystem()
{
    Clear();
    ReleaseSingleton(this);
}

void MessageSystem::PushFront(const tMessage& message)
{
    // The stored copy has a different number from the message passed in; code that wants to find
    // it later must take the number from the log entry.
    m_log.push_front(message);
    PlayLabelAudio(message.label, L"message");
}

void MessageSystem::AddMessage(const std::wstring& label)
{
    PushFront(tMessage(label));
}

void MessageSystem::AddMessageWithParams(const std::wstring& label, std::uint32_t objectId, bool cameraJump,
                                         const std::vector<std::wstring>& parameters)
{
    tMessage message(label);
    message.parameters = parameters;
    message.objectId = objectId;
    message.cameraJump = cameraJump;
    PushFront(message);
}

void MessageSystem::AddQuestMessage(const std::wstring& label, std::uint32_t questId, std::uint32_t questKind)
{
    tMessage message(label);
    // The quest id shares the field with object ids, so questFlag has to be checked before the id
    // is interpreted.
    message.objectId = questId;
    message.questFlag = true;
    message.questKind = questKind;
    PushFront(message);
}

void MessageSystem::RemoveMessage(std::size_t index)
{
    if (index < m_log.size())
    {
        // Erasing from a deque shifts neighbours by assignment, which carries the number along, so
        // the remaining messages keep theirs.
        m_log.erase(m_log.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// The pointer leads into the log itself. Adding at the front leaves it valid, but RemoveMessage
// and Clear can invalidate it.
const MessageSystem::tMessage* MessageSystem::FindMessage(std::int32_t number) const
{
    for (const tMessage& message : m_log)
    {
        if (message.number == number)
        {
            return &message;
        }
    }
    return nullptr;
}

void MessageSystem::AddObjectMessage(const std::wstring& label, std::uint32_t objectId)
{
    if (objectId != 0)
    {
        // The map creates the list on the first message, and building the entry in place uses up
        // only one number.
        m_objectMessages[objectId].emplace_back(label);
    }
}

void MessageSystem::AddObjectMessageWithParams(const std::wstring& label, const std::wstring& parameter,
                                               std::uint32_t objectId)
{
    if (objectId == 0)
    {
        return;
    }
    tMessageLocal& message = m_objectMessages[objectId].emplace_back(label);
    message.parameters.push_back(parameter);
}

void MessageSystem::AddObjectMessageWithParams(const std::wstring& label, const std::vector<std::wstring>& parameters,
                                               std::uint32_t objectId)
{
    if (objectId != 0)
    {
        m_objectMessages[objectId].emplace_back(label).parameters = parameters;
    }
}

void MessageSystem::ClearObjectMessages(std::uint32_t objectId)
{
    m_objectMessages.erase(objectId);
}

// A list that is found holds at least one message, because lists are created by an append and
// erased whole. The pointer must not be kept across ClearObjectMessages or Clear.
const MessageSystem::ObjectMessageList* MessageSystem::GetObjectMessageList(std::uint32_t objectId) const
{
    const auto found = m_objectMessages.find(objectId);
    return found == m_objectMessages.end() ? nullptr : &found->second;
}

void MessageSystem::Clear()
{
    m_log.clear();
    m_objectMessages.clear();
}

void MessageSystem::PlayLabelAudio(const std::wstring& label, const std::wstring& folder)
{
    // Speech at a faster speed would pile up behind the news.
    if (AITIME()->m_Speed > 1)
    {
        return;
    }
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(folder);
    const std::wstring audio = language->GetText(label).audio;
    // A label without an audio entry, or a game running without an audio system, simply stays
    // silent.
    if (audio.empty() || !SingletonExists<AudioSystem>())
    {
        return;
    }
    AUDIOSYSTEM()->PlaySoundPath(audio, AudioSystem::kSoundFileMessage, kSpeechVolume);
}
