#pragma once
// What the guest-book page shows of a guest book object: its entries from the highest list
// position down, with their bar values, and the average satisfaction. The five lists are read
// only as far as all of them (and BLOGSIZE) reach, so lists of different lengths never make a
// read past one of them.
#include <string>
#include <vector>

class GameObject;

struct GuiGuestBookLine
{
    std::wstring author;
    // The message's label in the language folder "blogmessage".
    std::string label;
    // As written (it counts so in the average) and as the bar shows it, 0 to 1.
    float satisfaction = 0.0f;
    float satisfactionBar = 0.0f;
    // The level × 0.2, 0 to 1; a negative level (stored unsigned) is a full bar.
    float levelBar = 0.0f;
};

struct GuiGuestBookContent
{
    std::vector<GuiGuestBookLine> lines;
    // The average satisfaction, 0 to 1; 0 without lines.
    float averageBar = 0.0f;
};

// False, content untouched, when the object has no BLOGSIZE.
bool GuiStatisticReadGuestBook(GameObject& book, GuiGuestBookContent& content);
