#pragma once
// The quest engine over a private data folder ("<temp>\data", so quest files go to
// "<temp>\data\quest"), with the test classes registered, the log lines collected and every
// singleton gone after each test.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class QuestHandle;

class QuestFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes data/quest/<relative> (".qst" is added when the name has no extension).
    void WriteQuest(const std::string& relative, const std::string& body) const;
    // The folder as the program names it.
    std::wstring DataFolder() const { return folder.ProgramPath() + L"\\data"; }
    // Initialises the quest system on the data folder.
    void StartQuestSystem(bool rescan = false);
    // The active quest of that id (fails the test when there is none).
    QuestHandle Active(std::int32_t id) const;

    static int Count(const std::vector<std::wstring>& lines, const std::wstring& text);
    int CountConsole(const std::wstring& text) const { return Count(console, text); }
    int CountDebug(const std::wstring& text) const { return Count(debug, text); }
    int CountError(const std::wstring& text) const { return Count(errors, text); }

    testsupport::TempFolder folder;

public:
    static std::vector<std::wstring> console;
    static std::vector<std::wstring> debug;
    static std::vector<std::wstring> errors;
};

// Quest-file text helpers: a command element, an objective element, a list.
std::string CommandXml(const std::string& element, const std::string& tag, const std::string& action = "",
                       bool onLoad = false);
std::string ObjectiveXml(const std::string& element, const std::string& extra = "");
std::string ListXml(const std::string& name, std::uint32_t count, const std::string& elements);
std::string QuestXml(const std::string& body);
