#pragma once
// A data store over a private folder tree: "init" is its one data folder, and the debug and
// error lines written while a test runs are collected.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class DataImpl;

class DataStoreFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes init/<relative>.
    void WriteData(const std::string& relative, const std::string& text) const;
    // A fresh store over the tree (Init already run).
    DataImpl* StartStore();

    int CountDebug(const std::wstring& text) const;
    int CountErrors(const std::wstring& text) const;
    const std::vector<std::wstring>& ErrorLines() const;
    void ClearLogs();

    testsupport::TempFolder folder;
};
