#pragma once
// The game's message box: a window loaded from the layout "messagebox" with a caption, a text
// and up to three buttons whose captions come from a fixed set of button kinds (labels of the
// "global" language folder). Shown modal, ShowMessage waits and answers the kind of the button
// pressed; otherwise it answers 11 at once and the press is told by GuiEventMessageBoxButton1 to
// 3. Enter and Escape press the buttons the kinds give them, and only those: each question
// assigns the hot keys afresh.
#include "base/gui/widgets/GuiWindow.h"

#include <cstdint>
#include <string>

namespace gui
{
class Button;
class Text;

// The button kinds ShowMessage takes and answers.
enum MessageBoxButtonKind : std::int32_t
{
    kMessageBoxOk = 0,
    kMessageBoxIgnore = 1,
    kMessageBoxCancel = 2,
    kMessageBoxYes = 3,
    kMessageBoxNo = 4,
    kMessageBoxRetry = 5,
    kMessageBoxAbort = 6,
    kMessageBoxNext = 7,
    // Labelled by customLabel1 to customLabel3.
    kMessageBoxCustom1 = 8,
    kMessageBoxCustom2 = 9,
    kMessageBoxCustom3 = 10,
    // No button: it stays hidden.
    kMessageBoxNoButton = 11,
};

class GuiMessageBox : public GuiWindow
{
public:
    static constexpr std::uint16_t kEnterKey = 13;
    static constexpr std::uint16_t kEscapeKey = 27;

    // Modal and centred on show, layout "messagebox".
    explicit GuiMessageBox(Container* parent);
    // The same with another layout, as a text-edit dialog.
    GuiMessageBox(Container* parent, const std::wstring& name);

    // Stops the voice this box started unless another speech took over since, then hides.
    void Hide() override;
    // Finds (or, missing, makes placeholders for) the buttons, their captions, the close button,
    // the text and the caption; false when a part cannot be had.
    bool OnInit() override;

    // Texts from the language folder (empty: "messagebox"; "notrans": the labels as they
    // stand), a button for each kind other than 11. Modal: the kind of the button pressed (11
    // when none was); otherwise 11 at once. A box that is not loaded answers 2 and shows nothing.
    virtual MessageBoxButtonKind ShowMessage(const std::wstring& captionLabel, const std::wstring& textLabel,
                                             std::int32_t kind1, std::int32_t kind2, std::int32_t kind3, bool modal,
                                             const std::wstring& folder);
    // Record the answer, queue GuiEventMessageBoxButton1 (2, 3) for the box, hide.
    virtual void OnButton1();
    virtual void OnButton2();
    virtual void OnButton3();

    // The kind's label looked up in the folder ("global" when empty) as the caption's text; the
    // folder "messagebox" is selected again afterwards.
    void SetButtonText(Text* caption, const std::wstring& folder, std::int32_t kind);
    // "Ok" ... "Next", the custom labels for 8 to 10, "nobutton!" for any other kind.
    std::wstring ButtonLabel(std::int32_t kind) const;

    // The audio system's handle of the speech this box started; 0 when none.
    std::uint32_t voiceSound = 0;
    // The voice file of the last question ("<folder>\<name>" from the text label's audio name),
    // empty when it had none. The box plays it as the audio system's speech.
    std::wstring voiceFile;
    Button* button1 = nullptr;
    Text* button1Text = nullptr;
    Button* button2 = nullptr;
    Text* button2Text = nullptr;
    Button* button3 = nullptr;
    Text* button3Text = nullptr;
    Text* text = nullptr;
    Text* captionText = nullptr;
    std::wstring customLabel1;
    std::wstring customLabel2;
    std::wstring customLabel3;
    // Index 0 to 2 of the button pressed, -1 while none.
    std::int32_t result = -1;

protected:
    // Caption and message from the folder as ShowMessage finds them (empty: "messagebox";
    // "notrans": the labels as they stand), with voiceFile from the text label's audio name.
    void SetQuestionTexts(const std::wstring& captionLabel, const std::wstring& textLabel, const std::wstring& folder);
    // Takes Enter and Escape out of the button's hot and held keys (each question gives them out
    // afresh).
    static void ClearAnswerKeys(Component* button);
    // Every button hidden and its answer keys cleared; then the buttons of the kinds other than
    // kMessageBoxNoButton shown with their captions from the folder ("" = the global labels) and
    // their hot keys (0 = none).
    void SetUpButtons(const std::int32_t (&kinds)[3], const std::uint16_t (&keys)[3], const std::wstring& folder);
    // After Show: the kind of the button pressed in a modal question; kMessageBoxNoButton (and
    // the result reset) when not modal, and when none was pressed.
    MessageBoxButtonKind AnswerOf(const std::int32_t (&kinds)[3]);

private:
    GuiMessageBox(Container* parent, const std::wstring& name, GuiTypeId type);
    // The button and its caption text, wired to the handler.
    bool InitButton(const wchar_t* buttonName, const wchar_t* textName, const wchar_t* defaultText,
                    void (GuiMessageBox::*handler)(), Button*& button, Text*& caption);
    void Answer(std::int32_t index, GuiEventId eventId);
    // Plays voiceFile as the audio system's speech (the previous speech stops) and keeps its
    // handle in voiceSound; 0 without a voice.
    void PlayVoice();
};
} // namespace gui
