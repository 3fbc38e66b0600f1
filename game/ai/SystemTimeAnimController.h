#pragma once
// The computer's local clock time on a 12-hour dial as an object's animation position
// ("systemtimeanim"), for example the hands of a clock: TIME runs from 0 at midnight to 1.0 at noon
// and again to just below 1 before midnight. Set at attach too.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class SystemTimeAnimController : public AIController
{
public:
    // One second of the dial: 1 / 43200 in single precision.
    static constexpr float kSecondOfDial = 2.3148148e-05f;

    // The update at once; true.
    bool AttachObject(const GameObjectPtr& object) override;
    // A clock that cannot be read leaves TIME as it was, with a console line.
    void UpdateObject(const GameObjectPtr& object) override;

    // The dial position of a local time of day.
    static float DialPosition(int hour, int minute, int second);
};
