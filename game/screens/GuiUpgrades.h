#pragma once
// The upgrades of the selected ride or building: one row per installed upgrade item (an item of
// its INVENTORYLIST with a MAINTENANCE) with its running costs, its attractiveness and an on/off
// switch. A switch goes into the object's UPGRADEOPENLIST at once; "ok" makes the items' OPEN
// follow (warning when added vehicles do not fit on a rail track), every other way of closing
// the screen puts the list back as it was when the screen opened.
#include "base/gui/components/Container.h"
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <vector>

class GameObjectPtr;

namespace gui
{
class Button;
class LifeBar;
class Picture;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiUpgrades : public GuiScreen<GuiUpgrades>
{
public:
    class GuiUpgradesEntry : public gui::Container
    {
    public:
        GuiUpgradesEntry();

        // "enable" shows while on, "disable" while off.
        void ShowSwitch();
        void SetSwitchEnabled(bool enabled);

        std::int32_t index = 0;
        std::int32_t costs = 0;
        float attractiveness = 0.0f;
        bool on = false;
        gui::Picture* background = nullptr;
        gui::Button* enableButton = nullptr;
        gui::Button* disableButton = nullptr;
        gui::Text* costsText = nullptr;
        gui::Text* nameText = nullptr;
        gui::Picture* costsPicture = nullptr;
        gui::LifeBar* attractivenessBar = nullptr;
    };

    GuiUpgrades();
    ~GuiUpgrades() override;

    bool OnInit() override;
    // Collects the upgrades of the focused object, takes the snapshots and builds the rows.
    void OnShow() override;
    // Puts back uncommitted switches, deletes the rows and forgets the object.
    void OnHide() override;

    // "ok": the items' OPEN follow the switches; the guest book and the minimal speed scale are
    // reset when anything changed; then the screen hides.
    void Commit();
    // "cancel": the snapshots written back, then the screen hides.
    void Restore();
    // A row's switch: on and off, then the availability pass.
    void Toggle(gui::Component* sender);
    // The rows' switches into the object's UPGRADEOPENLIST.
    void StoreSwitches();
    // The click handler form of StoreSwitches.
    void StoreSwitchesOf(gui::Component* sender);
    // Enables the switches whose next lower attractiveness level has an upgrade on.
    void UpdateAvailability();

    std::uint32_t GetObjectId() const { return objectId; }
    const std::vector<std::uint32_t>& GetUpgradeIds() const { return upgradeIds; }
    const std::vector<GuiUpgradesEntry*>& GetRows() const { return rows; }
    const std::vector<bool>& GetOpenSnapshot() const { return openSnapshot; }
    gui::ScrollableContainer* GetList() const { return upgradesList; }

private:
    void CollectUpgrades();
    void BuildRows();
    GuiUpgradesEntry* CreateRow(std::int32_t index, float attractiveness, std::int32_t costs, bool on, bool odd,
                                bool enabled, const std::wstring& name);
    void DeleteRows();
    // Writes the snapshots back where the object's lists differ from them; false without the
    // object.
    bool RestoreSnapshots(bool withInventory);
    GameObjectPtr GetUpgradedObject() const;

    std::uint32_t objectId = 0;
    std::vector<bool> openSnapshot;
    std::vector<std::uint32_t> inventorySnapshot;
    std::vector<std::uint32_t> upgradeIds;
    // Set while the snapshots hold what a hide other than a commit must put back.
    bool snapshotPending = false;
    gui::Button* cancelButton = nullptr;
    gui::Button* okButton = nullptr;
    gui::Text* captionText = nullptr;
    gui::Picture* backTemplate = nullptr;
    gui::Button* disableTemplate = nullptr;
    gui::Button* enableTemplate = nullptr;
    gui::Picture* costsTemplate = nullptr;
    gui::Text* nameTemplate = nullptr;
    gui::Text* valueTemplate = nullptr;
    gui::LifeBar* barTemplate = nullptr;
    // Where the bar's frame lay in the layout.
    std::int32_t barRect[4] = {0, 0, 0, 0};
    gui::ScrollableContainer* upgradesList = nullptr;
    std::vector<GuiUpgradesEntry*> rows;
};

GuiUpgrades* GUIUPGRADES();
