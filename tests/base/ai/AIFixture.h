#pragma once
// The AI framework over a private data folder: "init" holds the types of the controller settings
// and a settings object per test controller. Console, debug and error lines are collected, game
// objects are made through the game-object manager, and every singleton goes after each test.
#include "TempFolder.h"

#include "base/GameObject/GameObjectPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class AIFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes init/<relative>; StartStore then reads the folder afresh.
    void WriteData(const std::string& relative, const std::string& text) const;
    void StartStore();

    // A live object of that id (folder "test"), MOUNTABLE when asked, with a CONTROLLER list
    // when one is given.
    GameObjectPtr MakeObject(std::uint32_t id, bool mountable = false,
                             const std::vector<std::string>* controllers = nullptr);

    static int Count(const std::vector<std::wstring>& lines, const std::wstring& text);
    int CountConsole(const std::wstring& text) const { return Count(console, text); }
    int CountDebug(const std::wstring& text) const { return Count(debug, text); }
    int CountError(const std::wstring& text) const { return Count(errors, text); }
    // The lines, one per row, for failure messages.
    static std::string Lines(const std::vector<std::wstring>& lines);

    testsupport::TempFolder folder;

public:
    // The lines of the running test, as the log hooks got them.
    static std::vector<std::wstring> console;
    static std::vector<std::wstring> debug;
    static std::vector<std::wstring> errors;
};
