#pragma once
// The building actions of the pie menu: resize a staff member's rectangular work area, stamp
// (build another object of the clicked object's kind), continue a fence from a fence piece,
// continue a rail from its end. The circular-area resizers and the vehicle, rail and station
// selectors are placeholders the menu never shows.
#include "game/screens/GuiCommandItem.h"

#include <cstdint>
#include <string>

// A side of the rectangular work area grows or shrinks by one step (two terrain cells) onto the
// middle of a step; the radius follows the larger side.
class GuiPieMenuAreaResizer : public GuiCommandItem
{
public:
    GuiPieMenuAreaResizer(bool width, bool grow) : m_width(width), m_grow(grow) {}

    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;

    // The new length of a side: grown up to the limit or shrunk down to one cell, then snapped to
    // the middle of its step. step must be positive.
    static float ResizedSide(float side, float limit, std::int32_t step, bool grow);
    // Twice the terrain's cell size (its size over its grid points per side less one, truncated);
    // 0 without a terrain or with fewer than two points per side.
    static std::int32_t AreaStep();

private:
    bool m_width;
    bool m_grow;
};

class GuiPieMenuIncreaseAreaX : public GuiPieMenuAreaResizer
{
public:
    GuiPieMenuIncreaseAreaX() : GuiPieMenuAreaResizer(true, true) {}
};

class GuiPieMenuDecreaseAreaX : public GuiPieMenuAreaResizer
{
public:
    GuiPieMenuDecreaseAreaX() : GuiPieMenuAreaResizer(true, false) {}
};

class GuiPieMenuIncreaseAreaY : public GuiPieMenuAreaResizer
{
public:
    GuiPieMenuIncreaseAreaY() : GuiPieMenuAreaResizer(false, true) {}
};

class GuiPieMenuDecreaseAreaY : public GuiPieMenuAreaResizer
{
public:
    GuiPieMenuDecreaseAreaY() : GuiPieMenuAreaResizer(false, false) {}
};

// Shown for what the player may build again; enabled while the park level allows its
// attractiveness and, for an animal, while it is grown. An open editor dialog lifts both.
class GuiPieMenuStamp : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    bool IsEnabled(GameObjectPtr object) override;
    void Execute() override;
};

// Continues a fence from a fence or jamb piece whose base data object may be built.
class GuiPieMenuAddFence : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    bool IsEnabled(GameObjectPtr object) override;
    void Execute() override;
};

// Continues the object's rail from its end, when that end lies inside the build area.
class GuiPieMenuAddRail : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

// Never applicable.
class GuiPieMenuIncreaseArea : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

class GuiPieMenuDecreaseArea : public GuiPieMenuIncreaseArea
{
};

// Never applicable; a click only writes "Not implemented!" to the debug log.
class GuiPieMenuPlaceholder : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

class GuiPieMenuNextVehicle : public GuiPieMenuPlaceholder
{
};

class GuiPieMenuPreviousVehicle : public GuiPieMenuPlaceholder
{
};

class GuiPieMenuNextRail : public GuiPieMenuPlaceholder
{
};

class GuiPieMenuPreviousRail : public GuiPieMenuPlaceholder
{
};

class GuiPieMenuStation : public GuiPieMenuPlaceholder
{
};

// The last piece of the rail the object belongs to (a rail piece, a building with a rail, a
// catwalk's building, fence or jamb); empty when it has none.
GameObjectPtr FindRailEndForObject(const GameObjectPtr& object);
// The data object name of a fence or jamb piece: cut before the last occurrence of the suffix,
// whole when the suffix does not occur.
std::wstring CutPieceSuffix(const std::wstring& name, const std::wstring& suffix);
