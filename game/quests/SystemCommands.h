#pragma once
// The commands with which a quest changes the player's quest list and settings of the running
// park: quests taken away and given, the park level and the largest park level, a mission made
// available, the build categories hidden. Every Execute answers true: a missing user, quest,
// mission, leaderboard or screen only leaves its step undone.
#include "base/quest/Command.h"

#include <cstdint>
#include <string>
#include <vector>

class SystemDeleteQuest : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 101;

    SystemDeleteQuest() : Command(kTypeCode) {}

    // The user's last quest of exactly that name leaves list and quest system; an empty name
    // removes every quest of the user.
    bool Execute() override;
    // "questname", required.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::wstring m_questName;
};

class SystemGiveQuest : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 102;

    SystemGiveQuest() : Command(kTypeCode) {}

    // Gives the quest to the user; with assign location, the user's quest of that name (given
    // now or held before) is assigned to the quest system's location.
    bool Execute() override;
    // "questname" required, "assignlocation" optional.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::wstring m_questName;
    bool m_assignLocation = false;
};

class SetParkLevel : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 107;

    SetParkLevel() : Command(kTypeCode) {}

    // Sets and announces the park level (sign kept) and raises the "parklevel" leaderboard when
    // the level is above it, showing the progress from the leaderboard's old value.
    bool Execute() override;
    // "value" (short), required.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::int16_t m_level = 0;
};

class SetMaxParkLevel : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 108;

    SetMaxParkLevel() : Command(kTypeCode) {}

    // Changes nothing: the game has no largest park level to set.
    bool Execute() override { return true; }
    // "value" (short), required.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::int16_t m_level = 0;
};

class SetMissionAvailable : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 109;

    SetMissionAvailable() : Command(kTypeCode) {}

    // Flags the mission available in the user's level-access table; a name the table does not
    // list changes nothing.
    bool Execute() override;
    // "location", required.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::string m_missionName;
};

class SetCategories : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 118;

    SetCategories() : Command(kTypeCode) {}

    // The hidden build categories become these, and the build options show the rest.
    bool Execute() override;
    // "categories" (a list of names), required.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::vector<std::string> m_categories;
};
