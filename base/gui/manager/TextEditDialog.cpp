/*
 * Asks a question with a line of text on top of the message box's buttons. OnInit has to succeed
 * first: it finds the edit and ties its change event to UpdateButtons. ShowTextEdit then resets
 * the state, fills the edit and buttons, shows the dialog and reads the text and answer back. The
 * edit's text and allowEmpty together decide, through AcceptsInput, both whether the first two
 * buttons are enabled and whether their handlers go on to the message box.
 */
#include "base/gui/manager/TextEditDialog.h"

#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/EditText.h"
#include "base/utils/Callback.h"

namespace gui
{
namespace text_edit_dialog
{
constexpr wchar_t kLayerName[] = L"texteditdialog";
constexpr wchar_t kEditName[] = L"texteditbox";
constexpr wchar_t kBackgroundName[] = L"texteditdialogback";
} // namespace text_edit_dialog

TextEditDialog::TextEditDialog(Container* parentContainer)
    : GuiMessageBox(parentContainer, text_edit_dialog::kLayerName)
{
}

TextEditDialog::~TextEditDialog() = default;

bool TextEditDialog::OnInit()
{
    if (!GuiMessageBox::OnInit())
    {
        return false;
    }
    editText = dynamic_cast<EditText*>(FindChild(text_edit_dialog::kEditName, GuiTypeEditText, false, false));
    auto* back = dynamic_cast<Picture*>(FindChild(text_edit_dialog::kBackgroundName, GuiTypePicture, false, false));
    if (!editText || !back)
    {
        // Clearing the edit even when only the background is missing marks the dialog unusable:
        // ShowTextEdit, AcceptsInput and UpdateButtons all test this pointer.
        editText = nullptr;
        return false;
    }
    editText->AddEventHandler(GuiEventEditChanged,
                              NewCallback<MethodCallback<TextEditDialog, void>>(this, &TextEditDialog::UpdateButtons));
    // The dialog exists for typing: Enter confirms through button 1's hot key, and a refused
    // Enter (empty input) must not take the typing away.
    editText->deactivateOnConfirm = false;
    SetBackground(back);
    // Enter and Escape reach the buttons' hot keys before the active edit swallows them.
    for (Button* button : {button1, button2, button3})
    {
        if (button->parent)
        {
            button->parent->BringChildToFront(button);
        }
    }
    // The message box's OnInit gave the dialog its dim and hover-fade controllers already.
    return true;
}

bool TextEditDialog::AcceptsInput() const
{
    return editText && (allowEmpty || !editText->GetText().empty());
}

void TextEditDialog::OnButton1()
{
    // Asks about the input itself instead of relying on the button's enabled state, so a refused
    // press never reaches the message box's handler.
    if (AcceptsInput())
    {
        GuiMessageBox::OnButton1();
    }
}

void TextEditDialog::OnButton2()
{
    if (AcceptsInput())
    {
        GuiMessageBox::OnButton2();
    }
}

void TextEditDialog::UpdateButtons()
{
    if (!editText)
    {
        return;
    }
    const bool enabled = AcceptsInput();
    button1->SetEnabled(enabled);
    button2->SetEnabled(enabled);
}

MessageBoxButtonKind TextEditDialog::ShowTextEdit(std::wstring& input, const std::wstring& captionLabel,
                                                  const std::wstring& textLabel, std::int32_t kind1, std::int32_t kind2,
                                                  std::int32_t kind3, bool modalFlag, const std::wstring& folder,
                                                  std::int32_t maxLines, std::int32_t maxLength, bool allowEmptyInput)
{
    if (!loaded || !editText)
    {
        return kMessageBoxCancel;
    }
    // Forgets the answer of an earlier question; -1 stands for no button pressed.
    result = -1;
    modal = modalFlag;
    // Set before the edit is filled, because UpdateButtons reads it through AcceptsInput.
    allowEmpty = allowEmptyInput;

    SetQuestionTexts(captionLabel, textLabel, folder);
    voiceFile.clear();
    voiceSound = 0;

    editText->SetMaxLines(maxLines);
    editText->SetText(input);
    // The caret goes behind the last character, index 4 for "save", so typing continues the given
    // text.
    editText->SetCaretIndex(static_cast<std::int32_t>(input.size()));
    editText->SetMaxLength(maxLength);

    // GuiNoTranslation is a marker, not a folder, so the buttons get an empty folder in its place.
    const std::wstring buttonFolder = folder == GuiNoTranslation ? std::wstring() : folder;
    const std::int32_t kinds[3] = {kind1, kind2, kind3};
    // By position: Enter presses button 1, Escape presses button 3, and button 2 has no hot key.
    const std::uint16_t keys[3] = {kEnterKey, 0, kEscapeKey};
    SetUpButtons(kinds, keys, buttonFolder);
    // The confirming buttons start disabled when they wait for a character.
    Button* confirming[2] = {button1, button2};
    for (int i = 0; i < 2; ++i)
    {
        if (kinds[i] != kMessageBoxNoButton && !allowEmpty)
        {
            confirming[i]->SetEnabled(false);
        }
    }
    // Has the last word over the loop above: with input "abc" and empty input refused, both
    // buttons were just disabled and are enabled again here.
    UpdateButtons();
    editText->Activate();

    Show();
    // Copied whatever the answer is, so input changes even when the player cancels; the caller has
    // to look at the returned kind before using it.
    input = editText->GetText();
    return AnswerOf(kinds);
}
} // namespace gui
