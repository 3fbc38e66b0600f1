#pragma once
// The object actions of the pie menu: observe the object with the camera, open or close it, pick
// it up, give its kind one fee, sterilise an animal, sell, show its goods or upgrades, lay off a
// staff member, send a visitor home. The object information screen runs the fee action on its
// own and the visitor list sends visitors home through DismissVisitor. The inert classes are
// never applicable; they keep the menu's set of factories whole.
#include "game/screens/GuiCommandItem.h"

#include <cstdint>

// Drops the chase of the observed object, else chases the target (at its first mount node).
class GuiPieMenuObserve : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

// Enabled unless the account named by the target's ACCOUNTTYPE is blocked.
class GuiPieMenuOpen : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    bool IsEnabled(GameObjectPtr object) override;
    void Execute() override;
};

class GuiPieMenuClose : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

// Actors only while they have gravity; nothing built into the park's structure.
class GuiCommandPickup : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

// Every object of the target's folder and KIND (without a kind: of its data object name) gets
// the target's FEE; an object whose fee changes loses its guest book.
class GuiPieMenuEqualizePrices : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

// Asks, then makes the animal STERILE and logs "sterilized"; a pregnant animal only gets the
// explanation.
class GuiPieMenuSterilize : public GuiCommandItem
{
public:
    // The animation code of the staff action.
    static constexpr std::int32_t kSterilizeAction = 337;

    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

// Sells what is in focus and what is selected; a young, happy polar bear advances the
// "polarbear_disseminator" statistic until that achievement is unlocked.
class GuiPieMenuSell : public GuiCommandItem
{
public:
    static constexpr std::int32_t kPolarBearBabiesGoal = 10;

    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

class GuiPieMenuGoods : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

class GuiPieMenuUpgrade : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

class GuiPieMenuStaffLayOff : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

class GuiPieMenuDismissVisitor : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

// The inert actions: never applicable, so never shown.
class GuiPieMenuInertAction : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    // Re-tests, which fails.
    void Execute() override;
};

class GuiCommandCustomize : public GuiPieMenuInertAction
{
};

class GuiCommandCleanShitIndirect : public GuiPieMenuInertAction
{
};

class GuiPieMenuIrrigate : public GuiPieMenuInertAction
{
};

class GuiPieMenuEducade : public GuiPieMenuInertAction
{
};

class GuiPieMenuRepairIndirect : public GuiPieMenuInertAction
{
public:
    void Execute() override {}
};

// Sends the visitor home: every visitor home expects one visitor fewer, the selection windows
// close and the visitor leaves the game. False, nothing done, for id 0.
bool DismissVisitor(std::uint32_t visitorId);
