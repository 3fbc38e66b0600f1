// Spin controls: a click is one step, a hold one step per owner tick; the fee's and the start
// credits' step sizes, the value controls' acceleration and limits, the minimal speed scale.
#include "ScreenTest.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/SpinControlScaleMinSpeed.h"
#include "game/screens/SpinControlStartCredits.h"
#include "game/screens/SpinControlUpdateFee.h"
#include "game/screens/SpinControlUpdateValue.h"

#include <vector>

namespace
{
// The fixture keeps plain pointers to the buttons and the text it makes on Gui() and never deletes
// them itself. Each test makes its own spin control and ties the two buttons to it where it needs
// them.
class SpinControlTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        increase = new gui::Button(Gui());
        increase->name = L"increase";
        decrease = new gui::Button(Gui());
        decrease->name = L"decrease";
        text = new gui::Text(Gui());
    }

    // Id 0 leaves the numbering to the manager, so callers ask the object for its id. The
    // variables are added by their text keys, and the tests read the fee back through FEE.
    GameObjectPtr MakeFacility(std::int32_t fee, std::int32_t maxFee)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"toilet", L"service", 0);
        object->AddLong("fee", fee);
        object->AddLong("maxfee", maxFee);
        return object;
    }

    // The owner's timer: one ApplyStep per tick while the button is held.
    template <class Control>
    std::vector<std::int64_t> Hold(Control& spin, bool up, int ticks, std::int64_t (*read)(Control&))
    {
        // The value is read after each step and before the release, so the result holds exactly
        // one entry per tick and nothing the release might add.
        up ? spin.StartIncrease() : spin.StartDecrease();
        std::vector<std::int64_t> values;
        for (int i = 0; i < ticks; ++i)
        {
            spin.ApplyStep();
            values.push_back(read(spin));
        }
        up ? spin.StopIncrease() : spin.StopDecrease();
        return values;
    }

    gui::Button* increase = nullptr;
    gui::Button* decrease = nullptr;
    gui::Text* text = nullptr;
};

// A plain function, because Hold takes its reader as a function pointer and derives the control's
// type from it.
std::int64_t LongValue(gui::SpinControlUpdateValueLong& spin)
{
    return spin.value;
}
} // namespace

TEST_F(SpinControlTest, AClickIsOneStepAndTheButtonsDriveTheVirtualOperations)
{
    auto* spin = new gui::SpinControlUpdateValueLong(Gui(), text, nullptr, 5);
    ASSERT_TRUE(GuiAttachSpinButtons(spin, increase, decrease));
    // A missing button is refused. The pair attached before stays in force, as the clicks below
    // still reach the control.
    EXPECT_FALSE(GuiAttachSpinButtons(spin, nullptr, decrease));
    EXPECT_EQ(spin->typeId, gui::GuiTypeSpinControl);

    // Press and release within one tick: the release applies the step.
    increase->FireEvent(gui::GuiEventMousePressL);
    // The pending flag marks a press that no tick has served yet. It is what makes the release
    // below apply the step itself, 5 to 6.
    EXPECT_EQ(spin->GetDirectionFlags(), gui::SpinControl::kIncrease | gui::SpinControl::kPending);
    increase->FireEvent(gui::GuiEventMouseReleaseL);
    EXPECT_EQ(spin->value, 6);
    EXPECT_EQ(text->text, L"6");
    EXPECT_EQ(spin->GetDirectionFlags(), 0);
    EXPECT_EQ(spin->GetStepCount(), 0);

    // A tick between press and release: that tick's step only.
    decrease->FireEvent(gui::GuiEventMousePressL);
    // This tick serves the press, 6 to 5, so leaving the button adds no second step. Leaving also
    // ends the hold: the tick after it changes nothing.
    spin->ApplyStep();
    decrease->FireEvent(gui::GuiEventMouseLeave);
    EXPECT_EQ(spin->value, 5);
    spin->ApplyStep();
    EXPECT_EQ(spin->value, 5);
}

TEST_F(SpinControlTest, FeeStepsOneThenFiveBetweenZeroAndMaxFee)
{
    GameObjectPtr facility = MakeFacility(0, 70);
    auto* spin = new gui::SpinControlUpdateFee(Gui(), text, nullptr);
    ASSERT_TRUE(GuiAttachSpinButtons(spin, increase, decrease));
    spin->SetObjectId(facility->GetId());
    spin->SetVisible(true);
    // The fee starts at 0, the lower limit, so there is nothing to decrease.
    EXPECT_FALSE(decrease->enabled);

    spin->StartIncrease();
    std::vector<std::int32_t> fees;
    for (int tick = 0; tick < 15; ++tick)
    {
        // Setting the same object again on each tick must neither end the press nor restart the
        // step count. If it did, the steps of 5 would never be reached.
        spin->SetObjectId(facility->GetId());
        spin->ApplyStep();
        fees.push_back(*facility->LongAt(FEE));
    }
    EXPECT_EQ(fees, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 35}));
    // Seven steps of 5 lead from 35 to 70; the other three ticks find the limit reached.
    for (int tick = 0; tick < 10; ++tick)
    {
        spin->ApplyStep();
    }
    EXPECT_EQ(*facility->LongAt(FEE), 70);
    EXPECT_FALSE(increase->enabled);
    // At the limit the repeat ends.
    EXPECT_EQ(spin->GetDirectionFlags() & gui::SpinControl::kIncrease, 0);
    EXPECT_FALSE(spin->ApplyStep());
    EXPECT_EQ(text->text, L"70");

    // 3 - 5 is 0, not -2.
    *facility->LongAt(FEE) = 13;
    // The new press counts from the start again: ten steps of 1 lead from 13 to 3, the eleventh
    // tick takes 5 and is cut to 0, and the twelfth changes nothing.
    spin->StartDecrease();
    for (int tick = 0; tick < 12; ++tick)
    {
        spin->ApplyStep();
    }
    EXPECT_EQ(*facility->LongAt(FEE), 0);
    EXPECT_FALSE(decrease->enabled);

    // Without a highest fee the fee rises without a cap (it never falls to 0 on a press).
    GameObjectPtr uncapped;
    GAMEOBJECTMANAGER()->CreateObject(uncapped, L"kiosk", L"building", 0);
    uncapped->AddLong("fee", 40);
    spin->SetObjectId(uncapped->GetId());
    spin->StartIncrease();
    EXPECT_TRUE(spin->ApplyStep());
    EXPECT_EQ(*uncapped->LongAt(FEE), 41);
    EXPECT_TRUE(increase->enabled);

    // A new object stops the press; a missing one changes nothing.
    spin->StartIncrease();
    spin->SetObjectId(0);
    EXPECT_EQ(spin->GetDirectionFlags(), 0);
    EXPECT_FALSE(spin->ApplyStep());
}

TEST_F(SpinControlTest, ValueControlsAccelerateAndStopAtTheirLimits)
{
    // With period 10 and factor 10 the step is multiplied by ten after every ten ticks. A period
    // of -1 or a factor of 0 keeps it at 1.
    const struct
    {
        std::int8_t period;
        std::uint32_t factor;
        std::vector<std::int64_t> steps;
    } cases[] = {
        {10, 10, {1, 10, 100}},
        {-1, 10, {1, 1, 1}},
        {10, 0, {1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.period) << " " << c.factor);
        gui::SpinControlUpdateValueLong spin(nullptr, nullptr, nullptr, 0);
        // Far above what 30 ticks can reach (10 + 100 + 1000 = 1110), so the limit cannot disturb
        // the step sizes.
        spin.maximum = 100000;
        spin.period = c.period;
        spin.factor = c.factor;
        const std::vector<std::int64_t> values = Hold(spin, true, 30, &LongValue);
        // The step of each stage of ten.
        for (std::size_t stage = 0; stage < 3; ++stage)
        {
            // The first step of a stage is measured from the last value of the stage before. In
            // the accelerating case values[9] is 10 and values[10] is 20, a step of 10; values[19]
            // is 110 and values[20] is 210, a step of 100.
            const std::int64_t before = stage == 0 ? 0 : values[stage * 10 - 1];
            EXPECT_EQ(values[stage * 10] - before, c.steps[stage]);
            EXPECT_EQ(values[stage * 10 + 9] - values[stage * 10 + 8], c.steps[stage]);
        }
    }

    auto* spin = new gui::SpinControlUpdateValueDouble(Gui(), text, nullptr, 0.98);
    ASSERT_TRUE(GuiAttachSpinButtons(spin, increase, decrease));
    spin->SetVisible(true);
    spin->StartIncrease();
    spin->ApplyStep();
    spin->ApplyStep();
    spin->ApplyStep();
    // The exact comparison demands the limit itself, not a sum that merely comes close to 1.
    EXPECT_EQ(spin->value, 1.0);
    EXPECT_FALSE(increase->enabled);
    EXPECT_EQ(spin->GetDirectionFlags() & gui::SpinControl::kIncrease, 0);
    EXPECT_EQ(text->text, L"1");
}

TEST_F(SpinControlTest, StartCreditsStepsGrowAfterTenTicks)
{
    gui::SpinControlStartCredits spin(nullptr, nullptr, nullptr);
    spin.StartDecrease();
    std::vector<std::int32_t> steps;
    for (int tick = 0; tick < 12; ++tick)
    {
        spin.ApplyStep();
        steps.push_back(spin.GetStepSize());
    }
    EXPECT_TRUE(spin.IsDecreasing());
    // The size is read after each step: ten reads give 1000, and from the eleventh tick on it is
    // 10000.
    EXPECT_EQ(steps,
              (std::vector<std::int32_t>{1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 10000, 10000}));
    spin.StopDecrease();
    EXPECT_FALSE(spin.IsDecreasing());
}

TEST_F(SpinControlTest, MinimalSpeedScaleIsCutToTheBestOpenItem)
{
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    // Returns only the id, since the inventory list stores ids and not pointers.
    const auto makeItem = [objects](float acceleration, bool open, bool vehicle)
    {
        GameObjectPtr item;
        objects->CreateObject(item, L"car", L"ride", 0);
        item->AddFloat("maxacceleration", acceleration);
        item->AddBool("open", open);
        item->AddBool("vehicle", vehicle);
        return item->GetId();
    };
    GameObjectPtr ride;
    objects->CreateObject(ride, L"coaster", L"ride", 0);
    ride->AddFloat("scaleminspeed", 2.0f);
    ride->AddFloat("maxmountedvelocity", 7.0f);
    // Only the first item counts: the one with 4.0 is not open and the one with 5.0 is a vehicle.
    // The best remaining acceleration, 2.5, becomes the cap.
    ride->AddULongList("inventorylist",
                       {makeItem(2.5f, true, false), makeItem(4.0f, false, false), makeItem(5.0f, true, true)});
    GameObjectPtr plain;
    objects->CreateObject(plain, L"swing", L"ride", 0);
    plain->AddFloat("scaleminspeed", 1.0f);

    gui::SpinControlScaleMinSpeed spin(nullptr, text, nullptr);
    spin.SetObjectId(ride->GetId());
    // The press alone changes the scale here, without an ApplyStep: 2.0 rises and is cut to 2.5.
    spin.StartIncrease();
    EXPECT_FLOAT_EQ(*ride->FloatAt(SCALEMINSPEED), 2.5f);
    EXPECT_EQ(text->text, L"2.5x");
    // Changing the scale also sets the stored velocity of 7 back to 0.
    EXPECT_EQ(*ride->FloatAt(MAXMOUNTEDVELOCITY), 0.0f);
    *ride->FloatAt(SCALEMINSPEED) = 1.5f;
    // The opposite press works without a release in between, and the scale ends at its lower limit
    // of 1.
    spin.StartDecrease();
    EXPECT_FLOAT_EQ(*ride->FloatAt(SCALEMINSPEED), 1.0f);

    // Without an inventory the scale stays at 1.
    spin.SetObjectId(plain->GetId());
    spin.StartIncrease();
    EXPECT_FLOAT_EQ(*plain->FloatAt(SCALEMINSPEED), 1.0f);
    spin.SetObjectId(0);
    EXPECT_FALSE(spin.ApplyStep());
}
