#pragma once
// The quest command "setparklevel" (code 107): sets the park level of the statistics, announces
// it and raises the "parklevel" leaderboard when the level is higher than it.
#include "base/quest/Command.h"

#include <cstdint>

class SetParkLevel : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 107;

    SetParkLevel() : Command(kTypeCode) {}

    // Always true: a leaderboard the platform does not know only leaves it untouched.
    bool Execute() override;
    // "value" (short) is required: "Could not load level parameter" without it.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::int16_t m_level = 0;
};
