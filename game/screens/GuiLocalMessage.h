#pragma once
// One local message of a game object as the screens read it: its label, its parameters and its
// text in the language folder selected when it was read.
#include <string>
#include <vector>

struct GuiLocalMessage
{
    std::wstring label;
    std::vector<std::wstring> parameters;
    std::wstring text;
};
