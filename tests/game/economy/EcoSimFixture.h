#pragma once
// A bank with the account types of a small park, the block notices' texts in the language
// tables, and the console lines and notices recorded.
#include "TempFolder.h"

#include "game/economy/EcoSimImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class EcoSimFixture : public ::testing::Test
{
public:
    static std::vector<std::wstring> console;

protected:
    void SetUp() override;
    void TearDown() override;

    // The names of the queued notices, in order, then the queue emptied.
    std::vector<std::wstring> TakeNotices();
    // Console lines that hold the text.
    int CountConsole(const std::wstring& text) const;
    // Moves the deposit by an unforced income or expense on no account type.
    void MoveDepositTo(std::int64_t deposit);

    testsupport::TempFolder folder;
    EcoSimImpl* economy = nullptr;
};
