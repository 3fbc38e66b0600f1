#pragma once
// The commands that end a mission from a quest: "restartmission" asks whether to play the level
// again or go to the main menu; "nextmission" flags the current mission as completed and offers
// the next mission and/or the player's home park. Before the player leaves the park they ask
// "save & exit", "exit" or "cancel"; a save that wrote nothing keeps the player in the park.
#include "base/quest/Command.h"

#include <cstdint>
#include <functional>
#include <string>

// The modal question of the two commands: caption and text labels, three button kinds (8 to 10
// show the three custom labels, 11 leaves the place empty) and the custom labels; answers the
// kind pressed.
using MissionQuestion = std::function<int(const std::wstring& caption, const std::wstring& text, std::int32_t kind1,
                                          std::int32_t kind2, std::int32_t kind3, const std::wstring& label1,
                                          const std::wstring& label2, const std::wstring& label3)>;
// Replaces the question (empty: the GUI manager's message box); for scripted answers.
void SetMissionQuestion(MissionQuestion question);

class RestartMission : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 116;

    RestartMission() : Command(kTypeCode) {}

    // "restart" starts the current mission or free map again with the current settings (a
    // level that is neither is logged and the player stays); "mainmenu" opens the campaign menu
    // of the main menu. Always true.
    bool Execute() override;
    // "text" and "caption", required.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::wstring m_caption;
    std::wstring m_text;
    std::wstring m_textFolder = L"quest";
};

class NextMission : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 117;

    NextMission() : Command(kTypeCode) {}

    // Flags the current mission completed, then offers the buttons asked for. False only when the
    // player chose the next mission and it could not be started.
    bool Execute() override;
    // "text", "caption", "name", "homepark", "nextmissionbutton", "homeparkbutton", all required.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    // The leave-park question, then the next mission if it is available; true when it started
    // or the player stayed.
    bool StartNextMission();
    // The leave-park question, then the home park (an available mission, or a free map), the main
    // menu when it cannot be started.
    bool GoHomePark();

    static Command* Create(XMLDocument* document);

    std::wstring m_caption;
    std::wstring m_text;
    std::wstring m_textFolder = L"quest";
    std::string m_nextMission;
    std::string m_homePark;
    bool m_nextMissionButton = false;
    bool m_homeParkButton = false;

private:
    // Asks "save & exit", "exit" or "cancel"; false when the player stays in the park (cancel,
    // or a save that wrote nothing).
    static bool LeavePark();
};
