#pragma once
// The settings screen: the options of the options system in three categories (graphics, audio,
// interface), one row per option with a control chosen by the option's kind, and a graphics
// quality preset. Every change is stored and applied at once; Ok writes "config.ini" and offers a
// restart when an option that needs one changed; Cancel and exit go back to "config.ini".
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct OptionDescriptor;

namespace gui
{
class Button;
class Container;
class Picture;
class Radiobutton;
class ScrollBar;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiSettings : public GuiScreen<GuiSettings>
{
public:
    // The option folders of the three categories.
    static constexpr const char* kGraphics = "graphics";
    static constexpr const char* kAudio = "audio";
    static constexpr const char* kInterface = "interface";

    GuiSettings();
    ~GuiSettings() override;

    // Runs the pending preset after the frame's update.
    void Update() override;
    // Forgets the snapshot, then hides.
    void Hide() override;
    // Fails (the screen stays unloaded) without the data object "resolution" of "config" or
    // without the list's scroll thumb.
    bool OnInit() override;
    // Shows the graphics category with a fresh snapshot of the options that need a restart or a
    // shader update; fromGame: a restart asks to confirm and offers to save.
    virtual void Open(bool fromGame);

    void ShowGraphicsSettings();
    void ShowSoundSettings();
    void ShowInterfaceSettings();
    // The rows of the current category.
    void BuildRows();
    // Loads the chosen preset's values (in the frame after the choice).
    void ApplyQualityPreset();

    void OnOk();
    void OnCancel();
    void TogglePresetList();
    void OnPresetChosen(const std::string& preset);
    void OnIncrease(gui::Component* button);
    void OnDecrease(gui::Component* button);
    void OnSwitchOn(gui::Component* button);
    void OnSwitchOff(gui::Component* button);
    void OnSliderChanged(gui::Component* bar);

    const std::string& GetCategory() const { return m_category; }
    bool IsPresetPending() const { return m_presetPending; }
    bool IsRestartNeeded() const { return m_restartNeeded; }
    const std::map<std::string, std::string>& GetSnapshot() const { return m_snapshot; }
    gui::ScrollableContainer* GetList() const { return m_list; }
    gui::Container* GetPresetList() const { return m_presetList; }
    gui::Button* GetPresetButton(const std::string& preset) const;
    // The value text of an Inc/Dec row by its option name; null when the category shows none.
    gui::Text* FindValueText(const std::string& option) const;
    // The options that have a row in the current category, in row order.
    const std::vector<std::string>& GetShownOptions() const { return m_shownOptions; }

private:
    void ShowCategory(const char* folder, const wchar_t* caption);
    void AddRow(OptionDescriptor& option, bool editable);
    void AddIncDecRow(OptionDescriptor& option, bool editable);
    void AddSliderRow(OptionDescriptor& option, bool editable);
    void AddSwitchRow(OptionDescriptor& option, bool editable);
    void AddComboRow(OptionDescriptor& option, bool editable);
    void StepValue(gui::Component* button, int direction);
    // The clicked switch hides, its partner shows; the option takes the value.
    void Switch(gui::Component* button, const char* value);
    void UpdateIncDecButtons(gui::Text* valueText, bool withColors);
    std::wstring ValueCaption(const OptionDescriptor& option) const;
    gui::Component* PlaceInGrid(gui::Component* component);
    void Disable(gui::Component* component) const;
    void StoreValue(OptionDescriptor& option, const std::string& value);

    std::string m_category = kGraphics;
    gui::Radiobutton* m_soundRadio = nullptr;
    gui::Button* m_cancelButton = nullptr;
    gui::Button* m_decreaseTemplate = nullptr;
    gui::Button* m_disableTemplate = nullptr;
    gui::Button* m_enableTemplate = nullptr;
    gui::Button* m_exitButton = nullptr;
    gui::Radiobutton* m_graphicsRadio = nullptr;
    gui::Button* m_increaseTemplate = nullptr;
    gui::Radiobutton* m_interfaceRadio = nullptr;
    gui::Button* m_okButton = nullptr;
    gui::Button* m_popupTemplate = nullptr;
    gui::Text* m_caption = nullptr;
    gui::Picture* m_backgroundTemplate = nullptr;
    gui::ScrollableContainer* m_list = nullptr;
    gui::ScrollBar* m_sliderTemplate = nullptr;
    gui::Button* m_qualityCombo = nullptr;
    std::map<std::string, gui::Button*> m_presetButtons;
    // Owned: it moves into the list at each rebuild and out of it before the list is emptied.
    std::unique_ptr<gui::Container> m_presetListOwner;
    gui::Container* m_presetList = nullptr;
    gui::Text* m_textTemplate = nullptr;
    std::string m_preset;
    bool m_presetPending = false;
    bool m_restartNeeded = false;
    OptionDescriptor* m_quality = nullptr;
    bool m_fromGame = false;
    std::map<std::string, std::string> m_snapshot;
    // Each Inc/Dec row's value text and the value it shows.
    std::map<gui::Text*, std::string> m_values;
    std::vector<std::string> m_shownOptions;
    std::int32_t m_shownCount = 0;
};

GuiSettings* GUISETTINGS();
