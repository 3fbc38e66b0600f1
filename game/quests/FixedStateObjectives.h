#pragma once
// The park level reached ("parklevelreached", judged at every check, so it falls back when the
// level drops) and three objectives of a fixed state: "fullfilled" always fulfilled, "highestparklevel"
// (Locked) never fulfilled though shown as done, so its quest never completes, and "test", fulfilled
// after drawing from the shared random generator (a load on it).
#include "base/quest/DayChange.h"

#include <cstdint>
#include <string>

class ParkLevelReached : public DayChange
{
public:
    static constexpr std::int32_t kKeywordCode = 434;

    ParkLevelReached();

    bool IsFullfilled() override;
    bool HasValue() override { return true; }
    // "value" from 1 to the statistics' highest park level at the time of declaration.
    void DeclareParameters() override;
    void Start() override;
    std::wstring GetText() override;

    static Objective* Create();

    std::int32_t m_value = 0;
};

// The base of the three fixed objectives: routed under its own code, declaring nothing.
class FixedStateObjective : public Objective
{
public:
    explicit FixedStateObjective(std::int32_t code) : Objective(code) { m_keywordCode = code; }

    bool OnEvent(Objective*) override { return false; }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}
};

class Fullfilled : public FixedStateObjective
{
public:
    static constexpr std::int32_t kTypeCode = 451;

    Fullfilled() : FixedStateObjective(kTypeCode) {}

    bool IsFullfilled() override { return true; }

    static Objective* Create();
};

class Locked : public FixedStateObjective
{
public:
    static constexpr std::int32_t kTypeCode = 452;

    Locked() : FixedStateObjective(kTypeCode) {}

    bool IsFullfilled() override { return false; }
    bool IsShownFullfilled() override { return true; }
    // The label's text with its placeholders as they stand.
    std::wstring GetText() override;

    static Objective* Create();
};

class Test : public FixedStateObjective
{
public:
    static constexpr std::int32_t kTypeCode = 453;
    static constexpr int kDraws = 2000;

    Test() : FixedStateObjective(kTypeCode) {}

    // Draws kDraws numbers of 0 to 50 from MTRAND() into a list that is dropped; true.
    bool IsFullfilled() override;

    static Objective* Create();
};
