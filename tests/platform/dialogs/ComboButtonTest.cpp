/*
 * Drives combo boxes, buttons and static controls through window messages and simulated input,
 * then checks the state of the control together with the WM_COMMAND messages that reached the
 * dialog. Two fixtures extend the shared one: their SetUp opens a modeless dialog whose procedure
 * appends to `seen`, and Commands() filters that record. `seen` is emptied at the end of SetUp and
 * between steps, so an expectation covers what happened since the last clear.
 */
#include "DialogFixture.h"

using dialogs::driver::Click;
using dialogs::driver::SelectComboItem;
using dialogs::driver::Type;
using namespace dialogtest;

namespace
{
constexpr int kCamera = 1172;
constexpr int kTarget = 1175;
constexpr int kFilter = 1106;

class Combo : public DialogTest
{
protected:
    void SetUp() override
    {
        // Has to come before Open: it prepares the host video and makes this test the current one,
        // without which the dialog procedure records nothing.
        DialogTest::SetUp();
        ASSERT_NE(Open(Dialog({Item(L"COMBOBOX", kCamera, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 5, 5, 120, 80),
                               Item(L"COMBOBOX", kTarget, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL, 5, 25, 120, 80),
                               Item(L"COMBOBOX", kFilter, CBS_DROPDOWNLIST, 5, 45, 120, 80)})),
                  nullptr);
        camera = GetDlgItem(dialog, kCamera);
        target = GetDlgItem(dialog, kTarget);
        // Added out of order on purpose. CBS_SORT compares as text, not as numbers, so the entries
        // end up as "12,Cam" at 0, "3,Cam" at 1 and "7,Top" at 2; the indices in the tests below
        // are these.
        for (const wchar_t* text : {L"3,Cam", L"12,Cam", L"7,Top"})
        {
            SendMessageW(camera, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            SendMessageW(target, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
        // Drops what creation and filling sent, so that a test can expect an empty record before
        // its own first action.
        seen.clear();
    }
    // Reads at most 63 characters plus the terminator; a longer text would come back cut.
    std::wstring Text(HWND window)
    {
        wchar_t buffer[64] = {};
        GetWindowTextW(window, buffer, 64);
        return buffer;
    }
    HWND camera = nullptr;
    HWND target = nullptr;
};

TEST_F(Combo, SortsSelectsByPrefixAndKeepsItsSelectionOnAMiss)
{
    EXPECT_EQ(SendMessageW(camera, CB_GETCOUNT, 0, 0), 3);
    wchar_t first[16] = {};
    SendMessageW(camera, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(std::wstring(first), L"12,Cam");
    // A start index of -1 searches from the first entry, and a prefix is enough: "7," finds
    // "7,Top" at 2.
    EXPECT_EQ(SendMessageW(camera, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"7,")), 2);
    EXPECT_EQ(Text(camera), L"7,Top");
    // No entry starts with "9". The miss reports CB_ERR and must leave the earlier selection, 2,
    // in place.
    EXPECT_EQ(SendMessageW(camera, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"9")), CB_ERR);
    EXPECT_EQ(SendMessageW(camera, CB_GETCURSEL, 0, 0), 2);
    // The exact search wants the whole string but ignores case, so "3,CAM" finds "3,Cam" at 1.
    EXPECT_EQ(SendMessageW(camera, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"3,CAM")), 1);
    // Index -1 clears the selection. CB_ERR is the regular answer here, not a sign of failure.
    EXPECT_EQ(SendMessageW(camera, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
    EXPECT_EQ(Text(camera), L"");
    EXPECT_EQ(SendMessageW(camera, CB_GETITEMDATA, 9, 0), CB_ERR);
    EXPECT_TRUE(Commands().empty()) << "the program's own selection is not notified";
}

TEST_F(Combo, PickingAnEntryNotifiesTheChangeAndLeavingNotifiesTheFocus)
{
    SelectComboItem(camera, 1);
    EXPECT_EQ(SendMessageW(camera, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(camera), L"3,Cam");
    const std::vector<Seen> commands = Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), Command(kCamera, CBN_SETFOCUS));
    // Searched for rather than expected at a fixed place, since other notifications may come
    // between the focus and the change.
    EXPECT_NE(std::find(commands.begin(), commands.end(), Command(kCamera, CBN_SELCHANGE)), commands.end());
    EXPECT_EQ(SendMessageW(camera, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    // Picking the selected entry again changes nothing.
    seen.clear();
    SelectComboItem(camera, 1);
    const std::vector<Seen> again = Commands();
    // Only the absence of CBN_SELCHANGE is checked; the second pick may still send other
    // notifications.
    EXPECT_EQ(std::find(again.begin(), again.end(), Command(kCamera, CBN_SELCHANGE)), again.end());
    // The focus moving on is told, as the kontor dialog's filter relies on.
    seen.clear();
    // The camera combo still has the focus from the picks above, so clicking the other combo makes
    // it lose the focus before anything else is reported.
    Click(target);
    EXPECT_EQ(Commands().front(), Command(kCamera, CBN_KILLFOCUS));
}

TEST_F(Combo, AnEditableComboTakesTypedText)
{
    Type(target, L"5(none)");
    EXPECT_EQ(Text(target), L"5(none)");
    std::size_t changes = 0;
    for (const Seen& command : Commands())
    {
        changes += command == Command(kTarget, CBN_EDITCHANGE) ? 1 : 0;
    }
    // One CBN_EDITCHANGE for each of the seven characters of "5(none)".
    EXPECT_EQ(changes, 7u);
    // The prefix "12" matches the first sorted entry, and the whole entry replaces the text typed
    // before.
    EXPECT_EQ(SendMessageW(target, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"12")), 0);
    EXPECT_EQ(Text(target), L"12,Cam");
}

// The ids of the first three radio buttons are consecutive because CheckRadioButton works on an id
// range, here 1226 to 1228. kOther, 1229, lies just outside it.
constexpr int kPortal = 1226;
constexpr int kSpawn = 1227;
constexpr int kSpawnAny = 1228;
constexpr int kOther = 1229;
constexpr int kAuto = 1216;
constexpr int kPushLike = 1191;
constexpr int kSwatch = 1011;
constexpr int kGroup = 1400;
constexpr int kPlainText = 1401;

class Buttons : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The order of the items matters more than their ids: WS_GROUP on kPortal opens the first
        // radio group and WS_GROUP on kAuto ends it. Moving kOther above kAuto would put it into
        // the first group.
        ASSERT_NE(Open(Dialog({Item(L"BUTTON", kGroup, BS_GROUPBOX, 2, 2, 190, 100, L"Portal/Spawn"),
                               Item(L"BUTTON", kPortal, BS_AUTORADIOBUTTON | WS_GROUP, 5, 10, 60, 10, L"Portal to"),
                               Item(L"BUTTON", kSpawn, BS_AUTORADIOBUTTON, 5, 22, 60, 10, L"Spawn from"),
                               Item(L"BUTTON", kSpawnAny, BS_AUTORADIOBUTTON, 5, 34, 60, 10, L"Spawn (ANY)"),
                               Item(L"BUTTON", kAuto, BS_AUTOCHECKBOX | WS_GROUP, 5, 46, 60, 10, L"World"),
                               Item(L"BUTTON", kOther, BS_AUTORADIOBUTTON, 5, 58, 60, 10, L"none"),
                               Item(L"BUTTON", kPushLike, BS_AUTOCHECKBOX | BS_PUSHLIKE, 80, 10, 45, 12, L"Itemview"),
                               Item(L"STATIC", kSwatch, SS_NOTIFY | SS_BLACKFRAME, 80, 30, 20, 11),
                               Item(L"STATIC", kPlainText, SS_LEFT, 80, 50, 60, 20, L"just text")})),
                  nullptr);
        seen.clear();
    }
};

TEST_F(Buttons, RadioGroupsRunFromOneWsGroupControlToTheNext)
{
    Click(GetDlgItem(dialog, kSpawn));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kSpawn), BST_CHECKED);
    Click(GetDlgItem(dialog, kSpawnAny));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kSpawn), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kSpawnAny), BST_CHECKED);
    // "none" follows the check box that starts a group of its own: it is not in the first group.
    Click(GetDlgItem(dialog, kOther));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kSpawnAny), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kOther), BST_CHECKED);
    // One BN_CLICKED for each click. The radio button that is unchecked automatically, kSpawn on
    // the second click, reports nothing.
    EXPECT_EQ(Commands(), (std::vector<Seen>{Command(kSpawn, BN_CLICKED), Command(kSpawnAny, BN_CLICKED),
                                             Command(kOther, BN_CLICKED)}));
    // CheckRadioButton sets one of a range and notifies nothing.
    seen.clear();
    CheckRadioButton(dialog, kPortal, kSpawnAny, kPortal);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kPortal), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kSpawnAny), BST_UNCHECKED);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Buttons, CheckBoxesToggleAndStaticsLetClicksThroughUnlessTheyNotify)
{
    Click(GetDlgItem(dialog, kAuto));
    Click(GetDlgItem(dialog, kPushLike));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kAuto), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kPushLike), BST_CHECKED);
    Click(GetDlgItem(dialog, kPushLike));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kPushLike), BST_UNCHECKED);
    // Sets the state directly, whereas a click would toggle it.
    CheckDlgButton(dialog, kAuto, BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kAuto), BST_UNCHECKED);
    // The clicks above were recorded as well; without this they would show up in the comparison
    // below.
    seen.clear();
    Click(GetDlgItem(dialog, kSwatch));
    Click(GetDlgItem(dialog, kPlainText)); // no SS_NOTIFY: the click goes to what lies below
    Click(GetDlgItem(dialog, kGroup));     // a group box takes no clicks either
    // Three clicks but one entry: only the swatch has SS_NOTIFY.
    EXPECT_EQ(Commands(), (std::vector<Seen>{Command(kSwatch, STN_CLICKED)}));
    // A disabled button neither takes clicks nor reports them.
    EnableWindow(GetDlgItem(dialog, kAuto), FALSE);
    seen.clear();
    Click(GetDlgItem(dialog, kAuto));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kAuto), BST_UNCHECKED);
    EXPECT_TRUE(Commands().empty());
}
} // namespace
