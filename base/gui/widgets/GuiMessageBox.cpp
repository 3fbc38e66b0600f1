/*
 * Asks a question in a window with up to three buttons and reports which one was chosen. OnInit
 * binds the buttons and texts by name; each ShowMessage then fills in the texts, the speech, the
 * buttons and their keys before it calls Show. A click stores the button's index in result, posts
 * an event and hides the box, and ShowMessage turns the index back into the kind it was given.
 * Only a modal box returns its answer this way; for others the posted events carry it. Texts are
 * looked up in the language object's currently selected folder, which is shared state, so a folder
 * has to be selected before each group of lookups.
 */
#include "base/gui/widgets/GuiMessageBox.h"

#include "base/Application/LanguageImpl.h"
#include "base/audio/AudioSystem.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"

#include <algorithm>
#include <array>

namespace gui
{
namespace message_box
{
// Serves both as the default window name and as the language folder for questions that name no
// folder.
constexpr wchar_t kLayerName[] = L"messagebox";
constexpr wchar_t kButtonFolder[] = L"global";
constexpr float kHoverFadeAlpha = 0.9f;
constexpr std::uint32_t kCaptionAlignment = kAlignCenter | kAlignMiddle;

// The label's text in the selected folder; without loaded tables the label stands for it.
std::wstring Textual(const std::wstring& label)
{
    LanguageImpl* language = LANGUAGE();
    // Looks in whatever folder is selected at that moment, so callers must call SelectFolder
    // first.
    return language->IsLoaded() ? language->GetText(label).textual : label;
}
} // namespace message_box

GuiMessageBox::GuiMessageBox(Container* parentContainer)
    : GuiMessageBox(parentContainer, message_box::kLayerName, GuiTypeMessageBox)
{
}

// A box created with its own name also gets a different type id, GuiTypeTextEditDialog; both
// public forms end in the constructor below.
GuiMessageBox::GuiMessageBox(Container* parentContainer, const std::wstring& name)
    : GuiMessageBox(parentContainer, name, GuiTypeTextEditDialog)
{
}

GuiMessageBox::GuiMessageBox(Container* parentContainer, const std::wstring& name, GuiTypeId type)
    : GuiWindow(parentContainer, name, type)
{
    centerOnShow = true;
    // Only a starting value: ShowMessage overwrites it with its modalFlag.
    modal = true;
}

void GuiMessageBox::Hide()
{
    // A later speech (another box, a notice) took over: that one plays on.
    if (voiceSound != 0 && voiceSound == AUDIOSYSTEM()->speechHandle)
    {
        AUDIOSYSTEM()->StopSound(voiceSound);
    }
    // Forgetting the handle keeps a second Hide from stopping a sound this box no longer owns.
    voiceSound = 0;
    GuiWindow::Hide();
}

// Finds a button and its caption by name and type and connects them. A missing or differently
// typed component gives null from the cast and makes the whole OnInit fail.
bool GuiMessageBox::InitButton(const wchar_t* buttonName, const wchar_t* textName, const wchar_t* defaultText,
                               void (GuiMessageBox::*handler)(), Button*& button, Text*& caption)
{
    button = dynamic_cast<Button*>(FindChild(buttonName, GuiTypeButton, true, true));
    caption = dynamic_cast<Text*>(FindChild(textName, GuiTypeText, true, true));
    if (!button || !caption)
    {
        return false;
    }
    AddStandardButtonControllers(button);
    caption->SetText(defaultText, false);
    // Adds the fit flag to the alignment the caption already has, whereas OnInit replaces the
    // alignment of the message and the caption line.
    caption->SetAlignmentFlags(caption->alignment | kAlignFit);
    button->SetTextComponent(caption);
    button->AddEventHandler(GuiEventClicked, NewCallback<MethodCallback<GuiMessageBox, void>>(this, handler));
    return true;
}

bool GuiMessageBox::OnInit()
{
    if (!InitButton(L"button1", L"button1text", L"Yes", &GuiMessageBox::OnButton1, button1, button1Text) ||
        !InitButton(L"button2", L"button2text", L"No", &GuiMessageBox::OnButton2, button2, button2Text) ||
        !InitButton(L"button3", L"button3text", L"Cancel", &GuiMessageBox::OnButton3, button3, button3Text))
    {
        return false;
    }
    auto* exit = dynamic_cast<Button*>(FindChild(L"exit", GuiTypeButton, true, true));
    text = dynamic_cast<Text*>(FindChild(L"text", GuiTypeText, true, true));
    captionText = dynamic_cast<Text*>(FindChild(L"captiontext", GuiTypeText, true, true));
    if (!exit || !text || !captionText)
    {
        return false;
    }
    SetCloseButton(exit);
    AddStandardButtonControllers(exit);

    // Placeholder texts; SetQuestionTexts replaces both for each question.
    text->SetText(L"This is the text.", false);
    text->SetAlignmentFlags(kAlignFit);
    captionText->SetText(L"This is the label.", false);
    captionText->SetAlignmentFlags(message_box::kCaptionAlignment);
    for (Text* part : {text, captionText})
    {
        AddDragHandlers(part);
        if (part->parent)
        {
            // The message text goes first and the caption second, so under a common parent the
            // caption ends up in front.
            part->parent->BringChildToFront(part);
        }
    }

    AddDimWhenNotForemostController(this);
    AddHoverFadeControllers(this, message_box::kHoverFadeAlpha);
    return true;
}

std::wstring GuiMessageBox::ButtonLabel(std::int32_t kind) const
{
    // Indexed directly by the kind, so the order here must match the order of the kinds from
    // kMessageBoxOk to kMessageBoxNext.
    static constexpr std::array<const wchar_t*, 8> kLabels = {L"Ok", L"Ignore", L"Cancel", L"Yes",
                                                              L"No", L"Retry",  L"Abort",  L"Next"};
    if (kind >= kMessageBoxOk && kind <= kMessageBoxNext)
    {
        return kLabels[static_cast<std::size_t>(kind)];
    }
    switch (kind)
    {
    case kMessageBoxCustom1:
        // Custom labels are looked up like the fixed ones, since SetButtonText passes either
        // through Textual.
        return customLabel1;
    case kMessageBoxCustom2:
        return customLabel2;
    case kMessageBoxCustom3:
        return customLabel3;
    default:
        return L"nobutton!";
    }
}

void GuiMessageBox::SetButtonText(Text* caption, const std::wstring& folder, std::int32_t kind)
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(folder.empty() ? std::wstring(message_box::kButtonFolder) : folder);
    if (caption)
    {
        caption->SetText(message_box::Textual(ButtonLabel(kind)), true);
    }
    // Goes back to the box's own folder, not to the one selected before the call.
    language->SelectFolder(message_box::kLayerName);
}

// The kinds belong to the three buttons by position, and kMessageBoxNoButton leaves a button out.
// An unloaded box shows nothing and answers kMessageBoxCancel.
MessageBoxButtonKind GuiMessageBox::ShowMessage(const std::wstring& captionLabel, const std::wstring& textLabel,
                                                std::int32_t kind1, std::int32_t kind2, std::int32_t kind3,
                                                bool modalFlag, const std::wstring& folder)
{
    if (!loaded)
    {
        return kMessageBoxCancel;
    }
    // Clears the previous answer; otherwise a box closed without a button would report the last
    // question's choice.
    result = -1;
    modal = modalFlag;

    const bool untranslated = folder == GuiNoTranslation;
    SetQuestionTexts(captionLabel, textLabel, folder);

    PlayVoice();

    const std::int32_t kinds[3] = {kind1, kind2, kind3};
    // Enter goes to the first button and Escape to the third, but a button standing alone gets
    // Enter. Yes, No, Cancel gives Enter, no key, Escape; a lone second button gets Enter. With
    // Yes and No only, the third key is computed but never assigned, as SetUpButtons skips unused
    // buttons.
    const std::uint16_t keys[3] = {
        kEnterKey,
        kind1 == kMessageBoxNoButton && kind3 == kMessageBoxNoButton ? kEnterKey : std::uint16_t{0},
        kind1 == kMessageBoxNoButton && kind2 == kMessageBoxNoButton ? kEnterKey : kEscapeKey,
    };
    // The no-translation marker is not a folder, so an empty one is passed instead and button
    // labels still come from kButtonFolder.
    SetUpButtons(kinds, keys, untranslated ? std::wstring() : folder);
    Show();
    return AnswerOf(kinds);
}

void GuiMessageBox::PlayVoice()
{
    voiceSound = 0;
    if (voiceFile.empty())
    {
        return;
    }
    // Without audio, or with the file missing, nothing started (0): the speech that plays then is
    // not this box's to stop.
    voiceSound = AUDIOSYSTEM()->PlaySoundPath(voiceFile, AudioSystem::kSoundFileSpeech, 1.0f);
}

// The same three buttons serve every question, so all are first hidden and stripped of their
// answer keys. Without this, a key from the last question would stay on its button and could
// answer the next one.
void GuiMessageBox::SetUpButtons(const std::int32_t (&kinds)[3], const std::uint16_t (&keys)[3],
                                 const std::wstring& folder)
{
    Button* buttons[3] = {button1, button2, button3};
    Text* captions[3] = {button1Text, button2Text, button3Text};
    for (Button* button : buttons)
    {
        button->SetVisible(false);
        ClearAnswerKeys(button);
    }
    for (int i = 0; i < 3; ++i)
    {
        if (kinds[i] == kMessageBoxNoButton)
        {
            continue;
        }
        buttons[i]->SetVisible(true);
        SetButtonText(captions[i], folder, kinds[i]);
        if (keys[i] != 0)
        {
            buttons[i]->AddHotKey(keys[i]);
        }
    }
}

// For kinds Yes, No and none, the second button leaves result at 1 and the answer is No. A result
// still at -1 means that none of the three was pressed and gives kMessageBoxNoButton.
MessageBoxButtonKind GuiMessageBox::AnswerOf(const std::int32_t (&kinds)[3])
{
    if (!modal)
    {
        result = -1;
        return kMessageBoxNoButton;
    }
    if (result >= 0 && result <= 2)
    {
        return static_cast<MessageBoxButtonKind>(kinds[result]);
    }
    return kMessageBoxNoButton;
}

void GuiMessageBox::SetQuestionTexts(const std::wstring& captionLabel, const std::wstring& textLabel,
                                     const std::wstring& folder)
{
    std::wstring message = textLabel;
    std::wstring caption = captionLabel;
    // Emptied first so that a question without speech, or one shown untranslated, does not repeat
    // the previous question's voice.
    voiceFile.clear();
    if (folder != GuiNoTranslation)
    {
        LanguageImpl* language = LANGUAGE();
        language->SelectFolder(folder.empty() ? std::wstring(message_box::kLayerName) : folder);
        message = message_box::Textual(textLabel);
        caption = message_box::Textual(captionLabel);
        // Only the message label can bring speech; the caption label is used for its text alone.
        if (language->HasText(textLabel))
        {
            voiceFile = language->FindText(textLabel).audio;
        }
    }
    captionText->SetText(caption, true);
    text->SetText(message, true);
}

void GuiMessageBox::ClearAnswerKeys(Component* button)
{
    // Only Enter and Escape are removed, from both key lists; other keys on the button stay.
    for (std::vector<std::uint16_t>* keys : {&button->hotKeys, &button->heldKeys})
    {
        std::erase_if(*keys, [](std::uint16_t key) { return key == kEnterKey || key == kEscapeKey; });
    }
}

// The index is stored before the event is posted, so a listener can already read it, and Hide
// comes last, which also stops the box's own speech.
void GuiMessageBox::Answer(std::int32_t index, GuiEventId eventId)
{
    result = index;
    PostEvent(eventId);
    Hide();
}

// The handlers pass indices 0 to 2, the same positions that kinds has in ShowMessage.
void GuiMessageBox::OnButton1()
{
    Answer(0, GuiEventMessageBoxButton1);
}

void GuiMessageBox::OnButton2()
{
    Answer(1, GuiEventMessageBoxButton2);
}

void GuiMessageBox::OnButton3()
{
    Answer(2, GuiEventMessageBoxButton3);
}
} // namespace gui
