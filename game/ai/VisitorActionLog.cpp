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
    if (!visitor || !On())
    {
        return;
    }
    EVENTSYSTEM()->LogAction("visitor " + std::to_string(visitor->GetId()) + ": " + what);
}

std::string Named(const GameObjectPtr& object)
{
    if (!object)
    {
        return "none";
    }
    return ToNarrow(object->GetFolder() + L"\\" + object->GetName()) + " " + std::to_string(object->GetId());
}
} // namespace visitor_log
