/*
 * Turns the local time of day into a fraction of the dial and writes it to TIME on each update;
 * attaching runs the same update.
 */
#include "game/ai/SystemTimeAnimController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/LogFormat.h"
#include "platform/win32/CalendarTime.h"

#include <ctime>
#include <string>

bool SystemTimeAnimController::AttachObject(const GameObjectPtr& object)
{
    UpdateObject(object);
    return true;
}

float SystemTimeAnimController::DialPosition(int hour, int minute, int second)
{
    int seconds = hour * 3600 + minute * 60 + second;
    // Noon itself is not wrapped: 12:00:00 is 43200 seconds and gives about 1.0, and one second
    // later the dial starts again near 0. 15:30:00 is 55800, less 43200 leaves 12600, about 0.29.
    if (seconds > 43200)
    {
        seconds -= 43200;
    }
    return static_cast<float>(seconds) * kSecondOfDial;
}

void SystemTimeAnimController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    const __time64_t now = _time64(nullptr);
    std::tm local{};
    if (now < 0 || _localtime64_s(&local, &now) != 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"SystemTimeAnim: the local time could not be read (#), object # keeps its time",
                         std::to_wstring(now), object->GetId());
        return;
    }
    *object->FloatAt(TIME) = DialPosition(local.tm_hour, local.tm_min, local.tm_sec);
}
