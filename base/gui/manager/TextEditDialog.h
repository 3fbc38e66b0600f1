#pragma once
// A message box with an input line: the player types a name and confirms it with one of up to
// three buttons. Layout "texteditdialog" with the edit "texteditbox" and the draggable background
// "texteditdialogback"; unless empty input is allowed, buttons 1 and 2 stay disabled (and ignore
// their hot keys) while the line is empty. Button 3 always answers.
#include "base/gui/widgets/GuiMessageBox.h"

#include <cstdint>
#include <string>

namespace gui
{
class EditText;

class TextEditDialog : public GuiMessageBox
{
public:
    explicit TextEditDialog(Container* parent);
    ~TextEditDialog() override;

    // The message box's parts, then the edit and the background; false when either is missing.
    bool OnInit() override;
    // Ignored while the input is empty and empty input is not allowed.
    void OnButton1() override;
    void OnButton2() override;

    // Shows the dialog with the text in the edit (cut to the limits; -1: no limit) and the edit
    // active. Modal: waits, puts the typed text into input and answers the kind of the button
    // pressed (11 when none was); otherwise answers 11 at once with the text as shown. A dialog
    // that is not loaded answers 2 and leaves input alone.
    virtual MessageBoxButtonKind ShowTextEdit(std::wstring& input, const std::wstring& captionLabel,
                                              const std::wstring& textLabel, std::int32_t kind1, std::int32_t kind2,
                                              std::int32_t kind3, bool modal, const std::wstring& folder,
                                              std::int32_t maxLines, std::int32_t maxLength, bool allowEmpty);

    // Buttons 1 and 2 enabled exactly while the input is not empty or empty input is allowed.
    void UpdateButtons();
    // Whether buttons 1 and 2 would take the current input.
    bool AcceptsInput() const;

    EditText* editText = nullptr;
    bool allowEmpty = false;
};
} // namespace gui
