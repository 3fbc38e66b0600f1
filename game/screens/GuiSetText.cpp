/*
 * Compares before setting, so an unchanged or null text stays untouched.
 */
#include "game/screens/GuiSetText.h"

#include "base/gui/controls/Text.h"

void GuiSetTextIfChanged(gui::Text* text, const std::wstring& value)
{
    if (text && text->GetText() != value)
    {
        text->SetText(value, true);
    }
}
