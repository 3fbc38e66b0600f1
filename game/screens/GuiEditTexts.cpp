/*
 * Creates an edit field that takes over the look and place of a text component; the out parameter
 * is cleared first, so a caller that gets false is not left with an old pointer.
 */
#include "game/screens/GuiEditTexts.h"

#include "base/gui/components/Container.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/EditText.h"

bool GuiCreateEditText(gui::Container* container, const gui::Text* templateText, gui::EditText*& edit)
{
    edit = nullptr;
    if (!container || !templateText)
    {
        return false;
    }
    edit = new gui::EditText(container);
    edit->SetFontIndex(templateText->font);
    edit->SetRectFrom(templateText, true);
    edit->StoreRelRect(false);
    edit->SetTextColors(templateText->ownColor, {0.0f, 0.0f, 0.0f, 1.0f});
    edit->CreateBlinkingCaret(gui::GUIMANAGER()->fillTexture);
    return true;
}
