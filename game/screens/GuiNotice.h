#pragma once
// The notice screen: short messages to the player, one at a time in the order requested, each
// for the display time of its notice style or until clicked away, with an optional icon instead
// of the text and an optional spoken text. A notice is named by its label in the language folder
// "message" and its style (ScreensHooks' FindNoticeStyle).
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace gui
{
class Button;
class GuiTexture;
class Picture;
class Text;
} // namespace gui

struct GuiNoticeEntry
{
    GuiNoticeEntry() = default;
    GuiNoticeEntry(const char* noticeName) : name(noticeName) {}
    GuiNoticeEntry(std::string noticeName) : name(std::move(noticeName)) {}

    // The key of the style and the label of the texts.
    std::string name;
    std::wstring text;
    // Below "\menu\icon\"; both empty for no icon.
    std::wstring iconFolder;
    std::wstring iconName;
};

class GuiNotice : public GuiScreen<GuiNotice>
{
public:
    GuiNotice();
    ~GuiNotice() override;

    void Update() override;
    // With notices waiting, the next one replaces the current one without hiding the screen;
    // otherwise the current notice and its speech end and the screen hides. Loaded screens only.
    void Hide() override;
    bool OnInit() override;
    // Only a fade in and out over the layer's moving times.
    void CreateDefaultControllers() override;

    // Shows the first waiting notice, or hides the screen when none waits.
    virtual void Open();
    // Queues an entry whose text the caller filled.
    virtual void Enqueue(const GuiNoticeEntry& entry);

    // The entry's text becomes the text of its name in the language folder "message" (which
    // stays selected); then Enqueue.
    void Add(GuiNoticeEntry entry);
    // Drops every waiting notice and the current one, then hides.
    void Clear();
    // False while the screen is neither shown nor showing; then, for an empty name, whether a
    // notice is current, else whether that notice is current.
    bool IsShowing(const std::string& name) const;
    using GuiAppContainer::IsShowing;

    const std::deque<GuiNoticeEntry>& GetQueue() const { return m_queue; }
    // The notice on screen (empty name when none) and those waiting, current first.
    const GuiNoticeEntry& GetCurrent() const { return m_current; }
    std::vector<GuiNoticeEntry> GetRequested() const;
    bool IsTimed() const { return m_timed; }
    std::uint16_t GetTicksToShow() const { return m_ticksToShow; }
    std::uint32_t GetCurrentSpeech() const { return m_currentSpeech; }
    gui::Text* GetTextComponent() const { return m_text; }
    gui::Picture* GetIcon() const { return m_icon; }

    // The deferred layout loaded on the first request; false while it cannot be loaded.
    bool LoadOnDemand();

private:
    void ShowIcon(const GuiNoticeEntry& entry);
    void StartSpeech();
    void EndCurrent();

    std::uint32_t m_currentSpeech = 0;
    std::deque<GuiNoticeEntry> m_queue;
    // Its name is the current name: empty while no notice is shown.
    GuiNoticeEntry m_current;
    bool m_timed = false;
    std::uint16_t m_tickCount = 0;
    std::uint16_t m_ticksToShow = 0;
    gui::Picture* m_background = nullptr;
    gui::Picture* m_icon = nullptr;
    gui::GuiTexture* m_defaultIconTexture = nullptr;
    float m_defaultIconU = 1.0f;
    float m_defaultIconV = 1.0f;
    gui::Text* m_text = nullptr;
    gui::Button* m_exitButton = nullptr;
};

GuiNotice* GUINOTICE();

// Selects the language folder "message", takes the text of the entry's notice, replaces its
// first "<value>" by the first value and the next one after it by the second (a "<value>"
// inside a value stays as it is), and queues the entry.
void ShowNoticeWithParameters(GuiNotice& notice, GuiNoticeEntry& entry, const std::wstring& first,
                              const std::wstring& second);
