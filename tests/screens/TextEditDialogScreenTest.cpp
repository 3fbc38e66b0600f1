// The manager's text-edit dialog from the bundled layout, as the save window asks for a name:
// typed text and an editing key through the keyboard's road, then the Ok button clicked.
#include "ScreenHarness.h"

#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/manager/TextEditDialog.h"
#include "base/gui/widgets/EditText.h"
#include "base/utils/Callback.h"

namespace
{
struct PressCount
{
    void Count() { ++presses; }
    int presses = 0;
};

using TextEditDialogScreenTest = ScreenHarness;
} // namespace

TEST_F(TextEditDialogScreenTest, TypedKeysEditTheNameAndOkConfirmsIt)
{
    auto* dialog = new gui::TextEditDialog(gui::GUIMANAGER());
    ASSERT_TRUE(dialog->Init(false));
    dialog->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
    PressCount ok;
    dialog->AddEventHandler(gui::GuiEventMessageBoxButton1,
                            NewCallback<MethodCallback<PressCount, void>>(&ok, &PressCount::Count));
    std::wstring input;
    dialog->ShowTextEdit(input, L"savegame", L"", 0, 2, 11, false, L"global", 1, 32, false);
    Tick(50);
    EXPECT_FALSE(dialog->button1->enabled) << "no name, no Ok";

    TypeText("Sunny Parx");
    TapKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    TypeText("k");
    Tick(2);
    EXPECT_EQ(dialog->editText->text, L"Sunny Park");
    EXPECT_TRUE(dialog->button1->enabled);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "texteditdialog_typed"));

    ClickOn(dialog->button1);
    Tick(2);
    EXPECT_EQ(ok.presses, 1);
    EXPECT_EQ(dialog->editText->text, L"Sunny Park");
}
