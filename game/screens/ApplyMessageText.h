#pragma once
// Completes a message record from the language folder "message" and hands it to its screen.
#include <string>

class GuiNotice;
struct GuiNoticeEntry;

// The record's text becomes the text of its name in the language folder "message" (which stays
// selected) with the first "<value>" replaced by the value; the notice screen then shows it in
// its turn.
void ApplyMessageText(GuiNotice& notice, GuiNoticeEntry entry, const std::wstring& value);
