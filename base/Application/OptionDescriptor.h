#pragma once
// One user setting: its descriptor from "options.ini" and its current and accepted values.
#include <cstdint>
#include <string>
#include <vector>

struct DisplayMode;

struct OptionDescriptor
{
    std::string name;
    std::string folder;
    std::string value;
    std::string acceptedValue;
    std::vector<std::string> values;
    std::string guiElement;
    std::int32_t rangeMinimum = 0;
    std::int32_t rangeMaximum = 0;
    std::int32_t sortIndex = 0;
    // "ScreenResolution" only: the accepted display mode whose text equals the value.
    const DisplayMode* currentDisplayMode = nullptr;
    bool needRestart = false;
    bool needShaderUpdate = false;
};

// Value forms of option texts. A flag is set only by the text 1; a number that does not read
// is 0; a count keeps the low 16 bits of an unsigned number; a word is lower-cased.
bool OptionFlag(const std::string& text);
double OptionNumber(const std::string& text);
std::uint16_t OptionCount(const std::string& text);
std::string OptionWord(const std::string& text);
