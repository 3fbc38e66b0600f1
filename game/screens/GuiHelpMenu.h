#pragma once
// The help sheet of the focused animal or plant: up to five tabs, each a column of caption texts
// beside a column of value texts (one-column "_Vector" blocks of the layout), filled from the
// object's variables and its data entry. Every show and every refresh rebuilds the sheet.
#include "base/GameObject/GameObjectPtr.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gui
{
class Button;
class Picture;
class Text;
} // namespace gui

// The rows of one tab. The texts are the layout's (not owned).
struct GuiHelpTable
{
    std::vector<gui::Text*> captions;
    std::vector<gui::Text*> values;
    std::uint32_t nextRow = 0;
    bool bound = false;
};

class GuiHelpMenu : public GuiScreen<GuiHelpMenu>
{
public:
    static constexpr std::int32_t kTabCount = 5;
    static constexpr std::int32_t kPictureCount = 8;
    // The tables by their tab (table k is tab k + 1).
    static constexpr std::int32_t kGeneralTable = 0;
    static constexpr std::int32_t kFoodTable = 1;
    static constexpr std::int32_t kMovementTable = 2;
    static constexpr std::int32_t kEnvironmentTable = 3;
    static constexpr std::int32_t kSocialTable = 4;
    static constexpr std::int32_t kOfferTable = 3;
    static constexpr std::int32_t kConditionTable = 4;

    GuiHelpMenu();

    bool OnInit() override;
    void OnShow() override;

    // Binds the value column and the caption column of one tab; false (the table left unbound)
    // when a base is empty or a column is not a one-column block of at least one row.
    bool BindTable(GuiHelpTable& table, const std::wstring& valueBase, const std::wstring& captionBase);
    // The next row of the table; false for an unbound or full table (the row is dropped).
    bool AddRow(std::int32_t table, const std::wstring& caption, const std::wstring& value);
    // Every row hidden, every table filled from its first row again.
    void ClearTables();
    // The sheet of the focused object (hidden for an object that is neither animal nor plant).
    void Refresh();
    void ShowObject(const GameObjectPtr& object);

    void BuildAnimalPages(const GameObjectPtr& object);
    void BuildPlantPages(const GameObjectPtr& object);
    // Ground hardness and temperature: the environment tab of an animal, the condition tab of a
    // plant, nothing for anything else.
    void AddEnvironmentRows(const GameObjectPtr& object);

    const GuiHelpTable& GetTable(std::int32_t index) const { return m_tables[static_cast<std::size_t>(index)]; }
    GuiHelpTable& GetTable(std::int32_t index) { return m_tables[static_cast<std::size_t>(index)]; }
    gui::Text* GetTabCaption(std::int32_t index) const { return m_tabCaptions[static_cast<std::size_t>(index)]; }
    // "general", "fodder", "motion", "socialbehaviour", "environment", "plant_general",
    // "condition", "offer".
    gui::Picture* GetPagePicture(std::int32_t index) const { return m_pictures[static_cast<std::size_t>(index)]; }
    static const wchar_t* PagePictureName(std::int32_t index);

private:
    // The column of a one-column block; false (with the console line) when it is not one.
    bool BindColumn(const std::wstring& base, std::vector<gui::Text*>& column, bool bringToFront);
    void ShowPictures(const std::vector<std::wstring>& visible);
    void SetTabCaption(std::int32_t index, const std::wstring& label, bool visible);

    gui::Button* m_exit = nullptr;
    GuiHelpTable m_tables[kTabCount];
    gui::Text* m_tabCaptions[kTabCount] = {};
    gui::Picture* m_pictures[kPictureCount] = {};
};

GuiHelpMenu* GUIHELPMENU();
