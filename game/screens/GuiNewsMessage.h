#pragma once
// One message of the player's log as the news screens read it: its running number, what a click
// on it leads to, and its text in the language folder selected when it was read.
#include <cstdint>
#include <string>

struct GuiNewsMessage
{
    std::int32_t number = 0;
    // The object the message is about (a quest message: the quest's id); 0 for none.
    std::uint32_t objectId = 0;
    bool cameraJump = false;
    bool questFlag = false;
    std::int32_t questKind = 13;
    std::wstring text;
};
