/*
 * Builds the action log's text lines and passes them to the event system; a null actor or a closed
 * log makes a call do nothing.
 */
#include "game/ai/VisitorActionLog.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/utils/StringConvert.h"

namespace visitor_log
{
bool On()
{
    return EVENTSYSTEM()->IsLoggingActions();
}

void Line(const GameObjectPtr& visitor, const std::string& what)
{
    ActorLine("visitor", visitor, what);
}

void ActorLine(const char* kind, const GameObjectPtr& actor, const std::string& what)
{
    if (!actor || !On())
    {
        return;
    }
    EVENTSYSTEM()->LogAction(std::string(kind) + " " + std::to_string(actor->GetId()) + ": " + what);
}

std::string Named(const GameObjectPtr& object)
{
    if (!object)
    {
        return "none";
    }
    // Gives for example "animals\lion 12"; callers test On() first to spare this string work.
    return ToNarrow(object->GetFolder() + L"\\" + object->GetName()) + " " + std::to_string(object->GetId());
}
} // namespace visitor_log
