#pragma once
// What the free-play map selection, the campaign menu and the editor's map selection share on
// the layout "mapselection": the list of levels with one row per level, the detail area of the
// selected level (picture, size, description, start credits, start park level, the start
// options), selection by a press, start by a double click or the continue button, and the back
// button. A subclass says where the levels come from, how the selected one starts and is reset,
// and whether the start values may be changed.
#include "game/screens/GuiAppContainer.h"
#include "game/screens/LevelSettingsRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gui
{
class Button;
class GuiTexture;
class LifeBar;
class Picture;
class ScrollableContainer;
class SpinControlStartCredits;
class Text;
} // namespace gui

class GuiBaseMapSelection : public GuiAppContainer
{
public:
    static constexpr std::uint32_t kNoSelection = 0xFFFFFFFFu;
    // Option flags of an entry: the two start options, then the player's changes.
    static constexpr std::uint32_t kOptionUnlimitedCreditLine = 1u << 0;
    static constexpr std::uint32_t kOptionUnlockedFacilities = 1u << 1;
    static constexpr std::uint32_t kParkLevelChanged = 1u << 10;
    static constexpr std::uint32_t kCreditsChanged = 1u << 11;
    // Row flags (kept for the state icons, which nothing shows yet).
    static constexpr std::uint32_t kRowAvailable = 2;
    static constexpr std::uint32_t kRowSolved = 4;

    struct MapEntry
    {
        // The file title, lower-cased.
        std::wstring name;
        // With its dot; ".loc" when the file name has none.
        std::wstring extension;
        // Empty for missions, which the level access finds in its map folders.
        std::wstring folder;
        std::uint8_t scanFlag1 = 0;
        std::uint8_t scanFlag2 = 0;
        std::int32_t kind = 0;
        std::int32_t itemIndex = 0;
        std::wstring linkedItemText;
        std::uint32_t tileCount = 0;
        std::int64_t startCredits = 0;
        std::int64_t defaultStartCredits = 0;
        std::int32_t startParkLevel = 1;
        std::int32_t defaultStartParkLevel = 1;
        bool headerRead = false;
        std::uint32_t optionFlags = 0;
        bool available = false;
        bool saved = false;
        bool solved = false;
    };

    // One row of the list; its children are clones of the layout's templates.
    class GuiMapSelectionEntry : public gui::Container
    {
    public:
        explicit GuiMapSelectionEntry(gui::Container* parentContainer);
        ~GuiMapSelectionEntry() override;

        std::uint32_t rowFlags = 0;
        gui::Picture* solvedIcon = nullptr;
        gui::Picture* lockedIcon = nullptr;
        gui::Picture* unlockedIcon = nullptr;
        gui::Picture* ownSetIcon = nullptr;
        gui::Picture* localIcon = nullptr;
        gui::Picture* workshopIcon = nullptr;
        gui::Text* nameText = nullptr;
        gui::Picture* highlight = nullptr;
        gui::Picture* background = nullptr;
        std::uint32_t entryIndex = 0;
    };

    GuiBaseMapSelection(gui::Container* parent, const std::wstring& layerName, gui::GuiTypeId typeId);
    ~GuiBaseMapSelection() override;

    bool OnInit() override;
    void OnShow() override;
    void OnHide() override;

    virtual void StartSelectedMap() = 0;
    virtual void LoadSelectedMap() = 0;
    virtual void IncreaseStartLevel() {}
    virtual void DecreaseStartLevel() {}
    // A double click on a row: starts the selected level when continue is enabled or an editor
    // dialog is open.
    virtual void OnStartClicked(gui::Component* row);
    // The enable and disable buttons of the options: a click flips the option.
    virtual void OnOptionToggled(gui::Component* button);
    // Fills the entries.
    virtual void ScanMaps() = 0;

    // Rebuilds the rows from the entries.
    void FillList();
    // Fills the detail area from the selected entry (reading its header on first display).
    void ShowSelectedMap();
    // Reads the header blocks of an entry's level file; false (the entry as it was) when the
    // file cannot be read or is not a level of this game.
    bool ReadMapInfo(std::uint32_t index);
    GuiMapSelectionEntry* CreateEntryRow(const std::wstring& displayName, std::uint32_t index, bool withBackground,
                                         std::int32_t kind);
    void OnBackClicked();
    void OnEntryPressed(gui::Component* row);

    // The entry shown, or null.
    MapEntry* SelectedEntry();
    const std::vector<MapEntry>& GetEntries() const { return m_entries; }
    std::vector<MapEntry>& Entries() { return m_entries; }
    const std::vector<GuiMapSelectionEntry*>& GetRows() const { return m_rows; }
    std::uint32_t GetSelected() const { return m_selected; }
    bool AreAllSettingsFixed() const { return m_allSettingsFixed; }
    bool AreStartValuesFixed() const { return m_startValuesFixed; }
    // The editor's map selection fixes every setting of the levels it lists.
    void SetAllSettingsFixed(bool fixed) { m_allSettingsFixed = fixed; }

    gui::Button* GetContinueButton() const { return m_continueButton; }
    gui::Button* GetBackButton() const { return m_backButton; }
    gui::Button* GetRestartButton() const { return m_restartButton; }
    gui::Button* GetIncreaseLevelButton() const { return m_increaseLevel; }
    gui::Button* GetDecreaseLevelButton() const { return m_decreaseLevel; }
    gui::SpinControlStartCredits* GetCreditsSpin() const { return m_creditsSpin; }
    gui::LifeBar* GetLevelBar() const { return m_levelBar; }
    gui::Picture* GetMapShot() const { return m_mapShot; }
    gui::ScrollableContainer* GetMapList() const { return m_mapList; }
    gui::Text* GetDescriptionText() const { return m_descriptionText; }
    gui::Text* GetSizeText() const { return m_sizeText; }
    gui::Text* GetCreditsText() const { return m_creditsText; }
    const std::vector<gui::Button*>& GetEnableButtons() const { return m_enableButtons; }
    const std::vector<gui::Button*>& GetDisableButtons() const { return m_disableButtons; }
    const std::vector<gui::Picture*>& GetEnablePictures() const { return m_enablePictures; }
    const std::vector<gui::Picture*>& GetDisablePictures() const { return m_disablePictures; }
    const std::vector<gui::Text*>& GetOptionLabels() const { return m_optionLabels; }

protected:
    // The map-shot picture cleared to the layout's own texture before a list is shown.
    void ResetMapShot();
    // Selects the row's entry and shows it (the highlight moves).
    void SelectRow(std::uint32_t index);
    void HideSelectedHighlight();
    // A message box with one Ok button (labels of the folder "messagebox").
    static void ShowOkMessage(const wchar_t* caption, const wchar_t* text);
    // The record of a start: the entry's two options, no locked park level, no global markets,
    // disposal on, no credits and no park level.
    static LevelSettingsRecord StartRecord(const MapEntry& entry);
    // After a start: a started level hides the screen, one that failed (2) says so.
    void FinishStart(int result);
    // After a reset: the list again, the selection and its highlight kept.
    void RefreshKeepingSelection();
    // Entries from scanned file names: title and extension lower-cased, ".loc" without one.
    static MapEntry EntryForFile(const std::wstring& fileName);

    std::vector<MapEntry> m_entries;
    std::vector<GuiMapSelectionEntry*> m_rows;
    std::uint32_t m_selected = kNoSelection;
    bool m_allSettingsFixed = false;
    bool m_startValuesFixed = false;
    bool m_creditsRepeatRunning = false;
    gui::SpinControlStartCredits* m_creditsSpin = nullptr;

private:
    bool FindTemplates();
    bool BindOptionVectors();
    void ShowMapShot(const MapEntry& entry);
    void ShowDescription(const MapEntry& entry);
    void ShowOptions(const MapEntry& entry);
    std::wstring DisplayName(const MapEntry& entry) const;
    // The map-shot texture back to the layout's own one, releasing a loaded one.
    void RestoreDefaultMapShot();

    gui::Button* m_backButton = nullptr;
    gui::Button* m_continueButton = nullptr;
    // Optional: a layout that has it lets the player drop a level's saved game.
    gui::Button* m_restartButton = nullptr;
    gui::Picture* m_editorMode = nullptr;
    gui::Picture* m_solvedTemplate = nullptr;
    gui::Picture* m_lockedTemplate = nullptr;
    gui::Picture* m_unlockedTemplate = nullptr;
    gui::Picture* m_highlightTemplate = nullptr;
    gui::Picture* m_backgroundTemplate = nullptr;
    gui::Text* m_nameTemplate = nullptr;
    gui::Picture* m_ownSetTemplate = nullptr;
    gui::Picture* m_localTemplate = nullptr;
    gui::Picture* m_workshopTemplate = nullptr;
    gui::Button* m_increaseLevel = nullptr;
    gui::Button* m_decreaseLevel = nullptr;
    gui::LifeBar* m_levelBar = nullptr;
    gui::GuiTexture* m_defaultMapShotTexture = nullptr;
    gui::Picture* m_mapShot = nullptr;
    gui::ScrollableContainer* m_mapList = nullptr;
    gui::ScrollableContainer* m_descriptionArea = nullptr;
    gui::Text* m_descriptionText = nullptr;
    gui::Text* m_sizeText = nullptr;
    gui::Text* m_creditsText = nullptr;
    std::vector<gui::Text*> m_optionLabels;
    std::vector<gui::Button*> m_enableButtons;
    std::vector<gui::Picture*> m_enablePictures;
    std::vector<gui::Button*> m_disableButtons;
    std::vector<gui::Picture*> m_disablePictures;
};
