// Which skills a staff member may use, and the two counts the statistics and the staff list read.
#include "base/GameObject/GameObject.h"

#include "game/ai/StaffSkills.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
struct SkillLists
{
    std::vector<std::string> names;
    std::vector<float> progress;
    std::vector<bool> active;
};

// A staff member with the lists; a list left out stays absent.
GameObjectPtr SkilledStaff(const std::optional<SkillLists>& lists, bool withProgress = true, bool withActive = true)
{
    GameObjectPtr staff(new GameObject(L"keeper", L"staff"));
    if (lists)
    {
        staff->AddStringList("skilllist", lists->names);
        if (withProgress)
        {
            staff->AddFloatList("skillprogresslist", lists->progress);
        }
        if (withActive)
        {
            staff->AddBoolList("skillactivelist", lists->active);
        }
    }
    return staff;
}

TEST(StaffSkillsTest, ASkillIsUsableOnlyWhenLearnedAndSwitchedOn)
{
    struct Case
    {
        const char* what;
        SkillLists lists;
        const char* asked;
        bool usable;
    };
    const Case cases[] = {
        {"learned and on", {{"fodder", "cleanshit"}, {1.0f, 1.0f}, {true, true}}, "cleanshit", true},
        {"progress beyond 1 counts as learned", {{"fodder"}, {1.5f}, {true}}, "fodder", true},
        {"0.999 is not learned", {{"fodder"}, {0.999f}, {true}}, "fodder", false},
        {"learned but switched off", {{"fodder"}, {1.0f}, {false}}, "fodder", false},
        {"names compare case-sensitively", {{"Fodder"}, {1.0f}, {true}}, "fodder", false},
        {"a name the member lacks", {{"fodder"}, {1.0f}, {true}}, "sympathy", false},
        {"a duplicate name: the second entry is usable",
         {{"fodder", "fodder"}, {0.5f, 1.0f}, {true, true}},
         "fodder",
         true},
        {"a duplicate name: the first entry is usable",
         {{"fodder", "fodder"}, {1.0f, 1.0f}, {true, false}},
         "fodder",
         true},
        {"a duplicate name: neither entry is usable",
         {{"fodder", "fodder"}, {1.0f, 0.2f}, {false, true}},
         "fodder",
         false},
        // Lists of unequal length come only from damaged saves: no skill is usable until attach
        // has resized them, not even one whose entries all exist.
        {"fewer progress entries than names", {{"fodder", "milk"}, {1.0f}, {true, true}}, "fodder", false},
        {"more progress entries than names", {{"fodder"}, {1.0f, 1.0f}, {true}}, "fodder", false},
        {"fewer active entries than names", {{"fodder", "milk"}, {1.0f, 1.0f}, {true}}, "fodder", false},
        {"more active entries than names", {{"fodder"}, {1.0f}, {true, true}}, "fodder", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HasActiveSkill(SkilledStaff(c.lists), c.asked), c.usable) << c.what;
    }
    EXPECT_FALSE(HasActiveSkill(SkilledStaff(std::nullopt), "fodder")) << "no skill lists";
    EXPECT_FALSE(HasActiveSkill(SkilledStaff(SkillLists{{"fodder"}, {1.0f}, {true}}, false), "fodder"))
        << "names without progress";
    EXPECT_FALSE(HasActiveSkill(SkilledStaff(SkillLists{{"fodder"}, {1.0f}, {true}}, true, false), "fodder"))
        << "names without switches";
    EXPECT_FALSE(HasActiveSkill(GameObjectPtr(), "fodder"));
}

TEST(StaffSkillsTest, CountsTakeEveryEntryAndCompletedOnlyExactlyOne)
{
    const GameObjectPtr staff = SkilledStaff(
        SkillLists{{"a", "b", "c", "d", "e"}, {1.0f, 0.999f, 1.5f, 0.0f, 1.0f}, {true, true, true, false, false}});
    EXPECT_EQ(CountSkills(staff), 5);
    // Beyond 1.0 is not "completed", and a completed skill that is switched off still counts.
    EXPECT_EQ(CountCompletedSkills(staff), 2);
    EXPECT_EQ(CountSkills(SkilledStaff(std::nullopt)), 0);
    EXPECT_EQ(CountCompletedSkills(SkilledStaff(std::nullopt)), 0);
    EXPECT_EQ(CountSkills(GameObjectPtr()), 0);
}
} // namespace
