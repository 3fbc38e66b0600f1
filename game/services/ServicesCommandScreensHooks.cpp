/*
 * Installs the screen hooks that reach the message log, the level settings and an object's status
 * messages. The lambdas capture nothing and fetch their service when called, so installing them
 * touches no service.
 */
#include "game/services/ServicesCommandScreensHooks.h"

#include "game/screens/ScreensHooks.h"
#include "game/services/LevelSettings.h"
#include "game/services/MessageSystem.h"
#include "game/services/ObjectAction.h"

void AddServicesCommandScreensHooks(ScreensHooks& hooks)
{
    hooks.addObjectMessage = [](const std::wstring& label, std::uint32_t objectId, bool cameraJump,
                                const std::vector<std::wstring>& parameters)
    { MESSAGESYSTEM()->AddMessageWithParams(label, objectId, cameraJump, parameters); };
    hooks.isDisposalEnabled = [] { return LEVELSETTINGS()->disposalEnabled; };
    // The object information screen's status messages.
    hooks.collectLocalMessages = [](std::uint32_t objectId, std::vector<GuiLocalMessage>& out)
    {
        // Null means the object has no list; the output then stays as it was.
        const MessageSystem::ObjectMessageList* messages = MESSAGESYSTEM()->GetObjectMessageList(objectId);
        if (!messages)
        {
            return;
        }
        for (const MessageSystem::tMessageLocal& message : *messages)
        {
            // Entries are appended, each with its label and parameters beside the finished text;
            // the caller empties the vector if it reuses one.
            out.push_back(GuiLocalMessage{message.label, message.parameters, message.GetText()});
        }
    };
    hooks.updateStatusMessages = [](const GameObjectPtr& object) { UpdateObjectStatusMessages(object, 4); };
}
