/*
 * Forwards the screens' questions about quests, the location and the message log to the hooks, one
 * call each and with an empty value as the default answer.
 */
#include "base/quest/QuestHandle.h"
#include "game/screens/ScreensHooks.h"

bool GetScreenUserQuests(std::vector<QuestHandle>& out)
{
    return ScreensHooks::Ask(&ScreensHooks::getUserQuests, false, out);
}

std::wstring GetLevelLocationSource()
{
    return ScreensHooks::Ask(&ScreensHooks::getLocationSource, std::wstring());
}

std::size_t GetMessageLogSize()
{
    // With the default 0 a loop over the log makes no pass at all.
    return ScreensHooks::Ask(&ScreensHooks::getMessageLogSize, std::size_t{0});
}

bool ReadLogMessage(std::size_t index, GuiNewsMessage& out)
{
    // Takes a position in the log, as RemoveLogMessage does, while FindLogMessage looks a message
    // up by its number.
    return ScreensHooks::Ask(&ScreensHooks::readLogMessage, false, index, out);
}

bool FindLogMessage(std::int32_t number, GuiNewsMessage& out)
{
    return ScreensHooks::Ask(&ScreensHooks::findLogMessage, false, number, out);
}

void RemoveLogMessage(std::size_t index)
{
    ScreensHooks::Tell(&ScreensHooks::removeLogMessage, index);
}

void ClearMessageLog()
{
    ScreensHooks::Tell(&ScreensHooks::clearMessageLog);
}
