/*
 * Installs the hooks through which the screens read and trim the message log. Messages are copied
 * into the screens' own structure, so a screen holds no pointer into the log.
 */
#include "game/services/ServicesNewsScreensHooks.h"

#include "game/screens/ScreensHooks.h"
#include "game/services/LevelSettings.h"
#include "game/services/MessageSystem.h"

namespace
{
// Leaves the text out, because the two readers below treat it differently.
void CopyNewsMessage(const MessageSystem::tMessage& message, GuiNewsMessage& out)
{
    out.number = message.number;
    out.objectId = message.objectId;
    out.cameraJump = message.cameraJump;
    out.questFlag = message.questFlag;
    out.questKind = static_cast<std::int32_t>(message.questKind);
}
} // namespace

void AddServicesNewsScreensHooks(ScreensHooks& hooks)
{
    hooks.getLocationSource = [] { return LEVELSETTINGS()->locationSource; };
    hooks.getMessageLogSize = [] { return MESSAGESYSTEM()->GetLogCount(); };
    hooks.readLogMessage = [](std::size_t index, GuiNewsMessage& out)
    {
        const auto& log = MESSAGESYSTEM()->GetLog();
        // An index past the end is answered with false, leaving the output untouched.
        if (index >= log.size())
        {
            return false;
        }
        CopyNewsMessage(log[index], out);
        out.text = log[index].GetText();
        return true;
    };
    hooks.findLogMessage = [](std::int32_t number, GuiNewsMessage& out)
    {
        const MessageSystem::tMessage* message = MESSAGESYSTEM()->FindMessage(number);
        if (!message)
        {
            return false;
        }
        CopyNewsMessage(*message, out);
        // A lookup by number delivers no text; clearing it keeps the text of an earlier message
        // out of a reused structure.
        out.text.clear();
        return true;
    };
    hooks.removeLogMessage = [](std::size_t index) { MESSAGESYSTEM()->RemoveMessage(index); };
    hooks.clearMessageLog = []
    {
        MessageSystem* messages = MESSAGESYSTEM();
        while (messages->GetLogCount() > 0)
        {
            // Taking the last entry each time keeps the index valid while the log shrinks: three
            // messages go as 2, 1, 0.
            messages->RemoveMessage(messages->GetLogCount() - 1);
        }
    };
}
