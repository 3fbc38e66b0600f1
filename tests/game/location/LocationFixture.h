#pragma once
// The terrain layer over a private data folder: sixteen ground surfaces (the indices the game
// writes: 5 plain ground, 6 grass with the stages 7 and 8, 9 and 10 paths, 11 mud, 12 rock, 15
// wet ground; "wet", "mud", "earth" and "grass" soluble), a 10 x 10 terrain and the log lines
// collected; every singleton goes after each test.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class AppTerrain;
struct SurfaceData;

class LocationFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a derived fixture's own files into the data folder before the store reads it.
    virtual void WriteData() {}
    // Lines the derived fixture adds to datatypes.ini.
    virtual std::string ExtraTypes() const { return {}; }

    // Sizes the terrain to n x n points; false when it cannot.
    bool MakeTerrain(std::int32_t n);
    // APPTERRAIN() with its cell layer set up over the terrain.
    AppTerrain* SetUpCells(bool resetIrrigation = true);
    static SurfaceData& Cell(std::int32_t index);
    static int Count(const std::vector<std::wstring>& lines, const std::wstring& text);
    int CountConsole(const std::wstring& text) const { return Count(console, text); }
    int CountDebug(const std::wstring& text) const { return Count(debug, text); }

    testsupport::TempFolder folder;

public:
    static std::vector<std::wstring> console;
    static std::vector<std::wstring> debug;
};
