#pragma once
// The instruction panel: a small panel the player may drag, showing the instruction of the
// current quest step (a label of the language folder "quest") with its spoken text, a speaker
// button that plays the speech again and a close button. Quest code shows it; it hides itself
// while no label is set and once the user holds no quest.
#include "game/screens/GuiScreen.h"

#include <string>

struct EventData;

namespace gui
{
class Button;
class Picture;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiInstructionPanel : public GuiScreen<GuiInstructionPanel>
{
public:
    GuiInstructionPanel();
    ~GuiInstructionPanel() override;

    // Marks the panel dragging (when it may be dragged) and keeps the command ring in front.
    void StartDrag() override;
    // Loaded panels only: shown at once, then the command ring and the avatar creation screen
    // brought to the front when they are up.
    void Show() override;
    // Loaded panels only: the label forgotten, the speech stopped, hidden at once.
    void Hide() override;
    // Fails when a part is missing; the panel is then never shown.
    bool OnInit() override;
    // Registers the half-second check for quests once.
    void OnShow() override;
    void OnHide() override;
    // Position controllers only: the panel neither moves in nor dims.
    void CreateDefaultControllers() override;

    // An empty label hides the panel; the label shown already only shows a hidden panel again;
    // another label is shown (with its speech, when it has one) and the panel opened.
    virtual void ShowInstruction(const std::wstring& label);
    // The timer handler: hides a shown panel once the current user holds no quest.
    virtual void UpdatePanel();

    void OnClose();
    void OnSpeaker();
    // Whether the current label's "audio" text names a sound the audio system has.
    bool HasSpeech() const;

    const std::wstring& GetCurrentLabel() const { return m_currentLabel; }
    bool IsClosedByUser() const { return m_closedByUser; }
    bool IsUpdateSubscribed() const { return m_updateSubscribed; }
    gui::Button* GetSpeakerButton() const { return m_speakerButton; }
    gui::Button* GetCloseButton() const { return m_closeButton; }
    gui::Text* GetContentText() const { return m_contentText; }

private:
    void ShowControls();
    // "continue" and "skip" answer nothing yet.
    void OnIgnored() {}
    void Unsubscribe();
    bool OnUpdateTimer(const EventData& event);
    // Plays the "audio" text of the current label as speech unless it is empty or the label.
    void PlaySpeech();

    bool m_closedByUser = false;
    std::wstring m_currentLabel;
    gui::Button* m_closeButton = nullptr;
    gui::Button* m_continueButton = nullptr;
    gui::Button* m_skipButton = nullptr;
    gui::Button* m_speakerButton = nullptr;
    gui::ScrollableContainer* m_content = nullptr;
    gui::Text* m_contentText = nullptr;
    gui::Picture* m_background = nullptr;
    bool m_updateSubscribed = false;
};

GuiInstructionPanel* GUIINSTRUCTIONPANEL();
