#pragma once
// A game with the player's states over private folders: level folders "levels_a" and
// "levels_b" below the test's folder, the user folders below a temporary HOME, and the location
// states' services answered and recorded here (which file was loaded from which folder, how often
// the user was saved, the quests given and the master cameras chosen).
#include "QuestFixture.h"
#include "TemporaryHome.h"

#include "game/screens/GuiAppContainer.h"
#include "game/shell/Game.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TestGame : public Game
{
public:
    void SetLevelFolders(std::vector<std::wstring> folders) { m_levelFolders = std::move(folders); }
};

struct StateServices
{
    // (path, folder) of every load asked, and the pairs that load.
    std::vector<std::pair<std::wstring, std::wstring>> loads;
    // The AI speed at each of those loads.
    std::vector<std::int32_t> aiSpeedsAtLoad;
    std::set<std::pair<std::wstring, std::wstring>> loadable;
    int userLoads = 0;
    int userSaves = 0;
    bool userSaveResult = true;
    std::vector<std::wstring> questsGiven;
    std::vector<std::wstring> masterCameras;
    int worldResets = 0;
    // The main menu's first-start question: the answers in turn (name, button), then 12.
    std::vector<std::pair<std::wstring, int>> nameAnswers;
    // The program is closed while the first-start question is up.
    bool quitWhileAsking = false;
    std::vector<std::wstring> messages;
};

class StateFixture : public QuestFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the state current as the machine would (leaving the one before).
    void Be(const std::string& name);
    // The level folders in the program's form.
    std::wstring LevelFolder(char which) const;
    // Writes a file into a level folder ("a" or "b").
    void WriteLevel(char which, const std::string& name) const;
    // A screen registered by its layer name that only notes whether it is shown.
    struct Screen : GuiAppContainer
    {
        explicit Screen(const std::wstring& name);
        void Show() override { shownNow = true; }
        void Hide() override { shownNow = false; }
        bool shownNow = false;
    };
    Screen& AddScreen(const std::wstring& name);
    bool Shown(const std::wstring& name) const;

    std::unique_ptr<testsupport::TemporaryHome> home;
    std::unique_ptr<TestGame> game;
    std::vector<std::unique_ptr<Screen>> screens;

public:
    static StateServices services;
};
