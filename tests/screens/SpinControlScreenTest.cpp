// A spin control on a screen of its own (layout and pictures written by the test), driven by
// real mouse input: a click is one step, a held button one step per tick of the screen, with the
// value's acceleration and its limit.
#include "ScreenHarness.h"

#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiScreen.h"
#include "game/screens/SpinControlUpdateValue.h"
#include "platform/d3dx9/ImageCodecs.h"

namespace
{
// The owner of the control: it drives the held button from its own update, once per tick.
class SpinScreen : public GuiScreen<SpinScreen>
{
public:
    SpinScreen() : GuiScreen(L"spinscreen") {}

    bool OnInit() override
    {
        auto* value = dynamic_cast<gui::Text*>(FindChild(L"value", gui::GuiTypeText, false, false));
        increase = FindChild(L"increase", gui::GuiTypeButton, false, false);
        decrease = FindChild(L"decrease", gui::GuiTypeButton, false, false);
        if (!value)
        {
            return false;
        }
        spin = new gui::SpinControlUpdateValueLong(this, value, nullptr, 5);
        spin->maximum = 250;
        spin->period = 10;
        spin->factor = 10;
        return GuiAttachSpinButtons(spin, increase, decrease);
    }
    void Update() override
    {
        gui::Container::Update();
        if (loaded && spin)
        {
            spin->ApplyStep();
        }
    }

    gui::SpinControlUpdateValueLong* spin = nullptr;
    gui::Component* increase = nullptr;
    gui::Component* decrease = nullptr;
};

class SpinControlScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        // The buttons lie beside the value's background, not on it.
        Extra().WriteUtf16("menu/spinscreen.txt", L"Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                                  L"Picture|back||back|0.3|0.3|0.25|0.2\n"
                                                  L"Text|value|||0.32|0.33|0.2|0.1\n"
                                                  L"Button|increase||up|0.6|0.32|0.05|0.06\n"
                                                  L"Button|decrease||down|0.6|0.41|0.05|0.06\n");
        WritePicture("back", 0xFF284060u);
        WritePicture("up", 0xFF40C040u);
        WritePicture("down", 0xFFC04040u);
        screen = SpinScreen::Access();
        ASSERT_TRUE(screen->Init(false));
        ASSERT_TRUE(screen->loaded);
        screen->Show();
        Tick(50);
    }

    // A picture of one colour in the screen's picture folder.
    void WritePicture(const std::string& name, std::uint32_t colour)
    {
        d3dx9::ImageLevel level = d3dx9::MakeLevel(8, 8);
        for (std::size_t i = 0; i < level.bgra.size(); i += 4)
        {
            level.bgra[i] = static_cast<std::uint8_t>(colour & 0xFF);
            level.bgra[i + 1] = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
            level.bgra[i + 2] = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
            level.bgra[i + 3] = 0xFF;
        }
        d3dx9::Bytes bytes;
        std::string error;
        ASSERT_TRUE(d3dx9::WriteTga(level, bytes, error)) << error;
        Extra().Write("cast/menu/spinscreen/" + name + ".tga", std::string(bytes.begin(), bytes.end()));
    }

    SpinScreen* screen = nullptr;
};
} // namespace

TEST_F(SpinControlScreenTest, AClickIsOneStepAndAHeldButtonOneStepPerTick)
{
    gui::SpinControlUpdateValueLong* spin = screen->spin;
    // Press and release between two ticks: exactly one step, by the release.
    ClickOn(screen->increase);
    EXPECT_EQ(spin->value, 6);
    Tick(3);
    EXPECT_EQ(spin->value, 6) << "no step after the release";
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "spincontrol_six"));

    // Held for twelve ticks: ten steps of 1, then steps of 10; the release adds none.
    PressOn(screen->increase);
    Tick(12);
    EXPECT_EQ(spin->value, 6 + 10 + 20);
    ReleaseOn(screen->increase);
    Tick(2);
    EXPECT_EQ(spin->value, 36);
    EXPECT_EQ(spin->GetValueText()->text, L"36");

    // Held down to the minimum: the value stops at 0 and the decrease button is disabled.
    PressOn(screen->decrease);
    Tick(40);
    ReleaseOn(screen->decrease);
    EXPECT_EQ(spin->value, 0);
    EXPECT_FALSE(screen->decrease->enabled);
    // A click on the disabled button changes nothing.
    ClickOn(screen->decrease);
    Tick(2);
    EXPECT_EQ(spin->value, 0);
}

TEST_F(SpinControlScreenTest, ReleasingOutsideTheButtonEndsTheHold)
{
    gui::SpinControlUpdateValueLong* spin = screen->spin;
    PressOn(screen->increase);
    Tick(3);
    EXPECT_EQ(spin->value, 8);
    // The pointer leaves the button while held and lets go elsewhere.
    MoveMouse(10, 10);
    ReleaseMouse(10, 10);
    Tick(5);
    EXPECT_EQ(spin->value, 8);
    EXPECT_EQ(spin->GetDirectionFlags(), 0);
}
