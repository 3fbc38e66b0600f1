#pragma once
// Replaces a text only when it differs: the render thread may be drawing the old one, and an
// unchanged text need not be laid out again.
#include <string>

namespace gui
{
class Text;
}

void GuiSetTextIfChanged(gui::Text* text, const std::wstring& value);
