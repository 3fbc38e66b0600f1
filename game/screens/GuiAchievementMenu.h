#pragma once
// The achievement menu: the screen that opens the avatar's inventory. It has no controls of its
// own, only two hidden position pictures; while it is open it drives the build options grid in its
// inventory mode and the trade shop information panel, placed at its "setposition_objectinfo". One
// of the front menu's exclusive screens.
#include "game/screens/GuiScreen.h"

namespace gui
{
class Picture;
} // namespace gui

class GuiAchievementMenu : public GuiScreen<GuiAchievementMenu>
{
public:
    GuiAchievementMenu() : GuiScreen(L"inventory") {}

    // Fails without one of the two position pictures.
    bool OnInit() override;
    // Loads a deferred layout; the first show of an opening opens the grid on "inventory" and the
    // information panel, later ones only show the layer again.
    void Show() override;
    // Closes what the opening showed: the grid and the panel, each only when fully shown. The
    // grid's mode stays; whoever opens it next sets its own.
    void Hide() override;

    bool IsOpen() const { return m_open; }
    gui::Picture* GetBuildoptionsMarker() const { return m_buildoptionsMarker; }
    gui::Picture* GetObjectInfoMarker() const { return m_objectInfoMarker; }

private:
    gui::Picture* m_buildoptionsMarker = nullptr;
    gui::Picture* m_objectInfoMarker = nullptr;
    bool m_open = false;
};

GuiAchievementMenu* GUIACHIEVEMENTMENU();
