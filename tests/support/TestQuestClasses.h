#pragma once
// Objective and command classes of the quest tests, and their create functions.
//  - TestObjective ("timeacceleration", 450, a code no game class takes, so the game's classes
//    and the test classes can be registered together): one parameter of every value type (p0 ..
//    p10, in type order), "defonly" (definitions only), "stateonly" (state only), "opt"
//    (optional) and "dbg" (debug-only); an event of its code sets its fulfilled flag to the
//    event's.
//  - TestCommand ("setmusiclist", 110): reads "tag" (required) and "action" (optional); Execute
//    records the tag and performs the action: "give:<name>" gives that quest to the owner "u",
//    "remove:<name>" removes the active quest of that name, "has:<name>" records "has:<name> yes"
//    or "has:<name> no" as the quest is active or not, "fail" answers false.
#include "base/quest/Command.h"
#include "base/quest/Objective.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::int32_t kTestObjectiveCode = 450;
inline constexpr std::int32_t kTestCommandCode = 110;

class TestObjective : public Objective
{
public:
    explicit TestObjective(std::int32_t code = kTestObjectiveCode) : Objective(code) { ++alive; }
    ~TestObjective() override
    {
        ++destroyed;
        --alive;
    }

    bool OnEvent(Objective* event) override;
    bool HasValue() override { return false; }
    void DeclareParameters() override;
    void Start() override { ++started; }

    void SetFullfilled(bool value) { m_fullfilled = value; }
    void SetKeywordCode(std::int32_t code) { m_keywordCode = code; }

    std::int16_t p0 = 0;
    std::int32_t p1 = 0;
    std::int32_t p2 = 0;
    std::int64_t p3 = 0;
    std::uint16_t p4 = 0;
    std::uint32_t p5 = 0;
    float p6 = 0.0f;
    double p7 = 0.0;
    bool p8 = false;
    std::wstring p9;
    std::string p10;
    std::int32_t defOnly = 0;
    std::int32_t stateOnly = 0;
    std::int32_t opt = 0;
    std::int32_t dbg = 0;
    std::int32_t events = 0;

    static inline int destroyed = 0;
    static inline int alive = 0;
    static inline int started = 0;
};

class TestCommand : public Command
{
public:
    TestCommand() : Command(kTestCommandCode) { ++alive; }
    ~TestCommand() override
    {
        ++destroyed;
        --alive;
    }

    bool Execute() override;
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    std::string tag;
    std::string action;

    // The tags of the commands run, in order.
    static inline std::vector<std::string> executed;
    static inline int destroyed = 0;
    static inline int alive = 0;
};

Objective* CreateTestObjective();
Command* CreateTestCommand(XMLDocument* document);
// Registers both create functions.
void RegisterTestCreators();
