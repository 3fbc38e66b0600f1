#pragma once
// The AI hub over a private data folder: "init" holds the typed parameters the hub reads and the
// test's data objects; the code tables are built, log lines collected, the calendar runs 500
// ticks a day from 1 January 2012, and every singleton goes after each test.
#include "TempFolder.h"

#include "base/GameObject/GameObjectPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class HubFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes init/<relative>; StartStore then reads the folder afresh.
    void WriteData(const std::string& relative, const std::string& text) const;
    void StartStore();
    // A live game object of that id (folder "test").
    GameObjectPtr MakeObject(std::uint32_t id);

    static int Count(const std::vector<std::wstring>& lines, const std::wstring& text);
    int CountDebug(const std::wstring& text) const { return Count(debug, text); }
    int CountError(const std::wstring& text) const { return Count(errors, text); }

    testsupport::TempFolder folder;

public:
    static std::vector<std::wstring> console;
    static std::vector<std::wstring> debug;
    static std::vector<std::wstring> errors;
};
