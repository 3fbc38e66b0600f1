#pragma once
// A game whose saving is watched: the user folders below a temporary HOME (removed with the
// test's folder), the states "mainmenu", "ingame" and "editor", and a recording double for the
// save window, the questions and the load-save system.
#include "QuestFixture.h"
#include "TemporaryHome.h"

#include "base/Application/LocationState.h"
#include "game/shell/Game.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

struct SaveRecorder
{
    struct Ask
    {
        std::wstring folder;
        std::wstring extension;
        std::wstring caption;
        std::wstring defaultName;
    };
    struct Save
    {
        std::wstring name;
        std::wstring folder;
        bool withQuests;
    };
    // The save window's answers in turn: a name, or nullptr for a cancel. Asked beyond the
    // list it cancels.
    std::deque<const wchar_t*> names;
    // The load-save system's results in turn (beyond the list: true).
    std::deque<bool> results;
    // The questions' answers in turn (beyond the list: no).
    std::deque<int> answers;

    std::vector<Ask> asks;
    std::vector<Save> saves;
    std::vector<std::wstring> questions;

    GameSaveServices Services();
};

class IngameState : public LocationState
{
public:
    IngameState() : LocationState("ingame") {}
};

class GameSaveFixture : public QuestFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh game with the three states and the recorder's services (the start flags are only
    // ever added, so developer mode needs a game of its own).
    void MakeGame(bool developer);
    // Makes the state current as the state machine would.
    void Be(const std::string& name);
    // The user's folder as the user manager gives it.
    std::wstring UserFolder() const;
    // The notices queued, as "name:parameter".
    std::vector<std::wstring> Notices() const;

    std::unique_ptr<testsupport::TemporaryHome> home;
    IngameState ingame;
    std::unique_ptr<Game> game;
    SaveRecorder recorder;
};
