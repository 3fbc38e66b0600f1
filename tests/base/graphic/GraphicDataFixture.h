#pragma once
// A cast tree in a temporary folder for the graphic-data tests: two cast folders, a text folder
// with the language labels that admit the casts, scene files made with the engine's writer, and
// the console lines the registry writes.
#include "TempFolder.h"
#include "base/graphic/data/GraphicData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GraphicDataFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file below the temporary folder ('/'-separated) and returns its program path.
    std::wstring Write(const std::string& relative, const std::string& bytes);
    // A scene file: a root node "<name>" with a child "position_node" moved by (1, 2, 3).
    static std::string SceneBytes(const char* name);
    // Language labels: (folder, label) pairs written as the English table of the text folder.
    void WriteLabels(const std::vector<std::pair<std::wstring, std::wstring>>& labels);
    // The standard tree of the tests (see GraphicDataFixture.cpp) with its labels.
    void WriteStandardTree();
    // Fresh registry over cast1 and cast2 with the given quality prefix, initialised.
    GraphicData* Start(bool strict, const std::wstring& quality = L"");

    std::wstring CastPath(int index) const;
    // How many console lines carry exactly this text.
    int ConsoleCount(const std::wstring& text) const;
    bool ConsoleHas(const std::wstring& part) const;
    int ConsoleContaining(const std::wstring& part) const;

    testsupport::TempFolder temp;
};
