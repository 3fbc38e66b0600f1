/*
 * Checks how list boxes in a dialog answer LB_ messages, clicks, keys and scrolling. Before each
 * test the fixture opens one dialog with two lists: a sorted one that notifies and scrolls, and a
 * plain one with only a border, so styled behaviour can be set against bare behaviour. Tests fill
 * the lists with SendMessageW and judge the replies directly. What the dialog was told is read
 * back through Commands(), and the click test clears `seen` before each step so that only that
 * step's notifications are compared.
 */
#include "DialogFixture.h"

using dialogs::driver::ClickListItem;
using dialogs::driver::DoubleClickListItem;
using namespace dialogtest;

namespace
{
constexpr int kList = 1112;
constexpr int kPlain = 1113;

class ListBox : public DialogTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run before Open, and the handles can be fetched only once Open
        // has created the controls.
        DialogTest::SetUp();
        ASSERT_NE(Open(Dialog({Item(L"LISTBOX", kList, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 5, 5, 90, 60),
                               Item(L"LISTBOX", kPlain, WS_BORDER, 100, 5, 90, 60)})),
                  nullptr);
        list = GetDlgItem(dialog, kList);
        plain = GetDlgItem(dialog, kPlain);
    }
    LRESULT Add(HWND window, const wchar_t* text)
    {
        return SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Asks for the length first, then has LB_GETTEXT write into a buffer with one extra character
    // for the terminating zero. pop_back drops that zero, so the result compares equal to a plain
    // literal: for "ai" the buffer holds 3 characters and the returned string 2.
    std::wstring Text(HWND window, int index)
    {
        std::wstring text(static_cast<std::size_t>(SendMessageW(window, LB_GETTEXTLEN, index, 0)) + 1, L'\0');
        SendMessageW(window, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        text.pop_back();
        return text;
    }
    HWND list = nullptr;
    HWND plain = nullptr;
};

TEST_F(ListBox, SortedInsertionOrdersTextWithoutRegardToCase)
{
    // Entries sort as text: "12,…" before "3,…", "10-…" before "2-…"; case does not count.
    for (const wchar_t* text : {L"3,Bench", L"12,Lamp", L"2-7", L"10-44", L"walk", L"Anim", L"ai"})
    {
        Add(list, text);
    }
    // A sort by character code would put "Anim" before "ai", because 'A' has a lower code than
    // 'a'. With case ignored the second letters decide, and 'i' comes before 'n'.
    const std::vector<std::wstring> expected{L"10-44", L"12,Lamp", L"2-7", L"3,Bench", L"ai", L"Anim", L"walk"};
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(Text(list, static_cast<int>(i)), expected[i]);
    }
    // Without LBS_SORT entries keep their order; LB_INSERTSTRING puts one where it is asked to.
    Add(plain, L"b");
    Add(plain, L"a");
    // "b" and "a" stand at 0 and 1. Inserting at 1 answers with that index and pushes "a" down to
    // 2.
    EXPECT_EQ(SendMessageW(plain, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(L"c")), 1);
    EXPECT_EQ(Text(plain, 0), L"b");
    EXPECT_EQ(Text(plain, 1), L"c");
    EXPECT_EQ(Text(plain, 2), L"a");
}

TEST_F(ListBox, FindsByPrefixAndWholeTextWithoutRegardToCase)
{
    // The list sorts these to "jump animation (146)" at 0, "stand (110)" at 1, "walk (114)" at 2
    // and "Wave (20)" at 3. The expected indexes below are positions in that order, not in this
    // one.
    for (const wchar_t* text : {L"walk (114)", L"Wave (20)", L"stand (110)", L"jump animation (146)"})
    {
        Add(list, text);
    }
    struct Case
    {
        UINT message;
        // The search starts at the entry after this index; -1 starts it at the first entry.
        int after;
        const wchar_t* text;
        LRESULT expected;
    };
    const Case cases[] = {
        {LB_FINDSTRING, -1, L"wa", 2},    // "walk (114)" sorts after "jump…" and "stand…"
        {LB_FINDSTRING, 2, L"wa", 3},     // searching on after entry 2
        {LB_FINDSTRING, 3, L"wa", 2},     // wraps around to the top
        {LB_FINDSTRING, -1, L"STAND", 1}, // case does not count
        {LB_FINDSTRING, -1, L"x", LB_ERR},
        {LB_FINDSTRINGEXACT, -1, L"WAVE (20)", 3},
        {LB_FINDSTRINGEXACT, -1, L"wave", LB_ERR},
        {LB_SELECTSTRING, -1, L"j", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SendMessageW(list, c.message, static_cast<WPARAM>(c.after), reinterpret_cast<LPARAM>(c.text)),
                  c.expected)
            << "message 0x" << std::hex << c.message << " for " << std::string(c.text, c.text + wcslen(c.text));
    }
    // LB_SELECTSTRING is kept as the last case because it is the one that moves the selection: its
    // match on "j" leaves entry 0 selected.
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(ListBox, ItemDataHoldsPointersAndErrorsAreAnswered)
{
    // The list stores only the address, so the payload has to outlive the checks that read it
    // back.
    std::wstring payload = L"bone";
    const LRESULT at = Add(list, L"Bip01");
    ASSERT_EQ(SendMessageW(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(&payload)), LB_OKAY);
    EXPECT_EQ(reinterpret_cast<std::wstring*>(SendMessageW(list, LB_GETITEMDATA, at, 0)), &payload);
    // Item data stays with its entry when sorted insertion moves it.
    Add(list, L"Aardvark");
    // "Aardvark" sorts to index 0 and pushes "Bip01" to 1, so the pointer must now be found there.
    EXPECT_EQ(reinterpret_cast<std::wstring*>(SendMessageW(list, LB_GETITEMDATA, 1, 0)), &payload);

    // Adding entries selects nothing. The list holds two entries here, so index 7 is out of range
    // for each message that follows.
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 7, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_SETITEMDATA, 7, 1), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 7, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 7, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 7, 0), LB_ERR);
    // A null text is refused and adds nothing: the deletion further down still finds two entries
    // and reports one left.
    EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR); // clears, and says LB_ERR
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 1);
    EXPECT_EQ(SendMessageW(list, LB_RESETCONTENT, 0, 0), LB_OKAY);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
    // The program's own selection sends no notification.
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ListBox, ClicksNotifyAsTheyWould)
{
    for (const wchar_t* text : {L"Anim", L"Audio", L"Color"})
    {
        Add(list, text);
        Add(plain, text);
    }
    // Drops what opening the dialog recorded, so the comparison sees the double click alone.
    seen.clear();
    DoubleClickListItem(list, 1);
    // The focus first, then the selection on the first press, then the double click.
    EXPECT_EQ(Commands(), (std::vector<Seen>{Command(kList, LBN_SETFOCUS), Command(kList, LBN_SELCHANGE),
                                             Command(kList, LBN_DBLCLK)}));
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);

    seen.clear();
    ClickListItem(list, 1); // the same entry again: no change, no notification
    ClickListItem(list, 2);
    // The list already has the focus from the double click, so no LBN_SETFOCUS appears, and the
    // two clicks together leave the single change from 1 to 2.
    EXPECT_EQ(Commands(), (std::vector<Seen>{Command(kList, LBN_SELCHANGE)}));

    // Without LBS_NOTIFY only the focus is told.
    seen.clear();
    DoubleClickListItem(plain, 0);
    EXPECT_EQ(Commands(), (std::vector<Seen>{Command(kList, LBN_KILLFOCUS), Command(kPlain, LBN_SETFOCUS)}));
    // The selection moves in the plain list as well; only the report of it is missing.
    EXPECT_EQ(SendMessageW(plain, LB_GETCURSEL, 0, 0), 0);

    // Keys move the selection of the focused list and notify like clicks.
    seen.clear();
    dialogs::driver::PressKey(list, VK_UP);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    // Only the last notification is compared, so focus changes that come before it do not matter.
    EXPECT_EQ(Commands().back(), Command(kList, LBN_SELCHANGE));
}

TEST_F(ListBox, ScrollsToShowEntriesAndAScrollBarSendsWmVscrollToTheList)
{
    for (int i = 0; i < 40; ++i)
    {
        // Counting from 100 gives every text three digits, so the sorted order equals the numeric
        // one and index 30 is "130-entry".
        Add(list, (std::to_wstring(100 + i) + L"-entry").c_str());
    }
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
    SendMessageW(list, LB_SETCURSEL, 30, 0);
    const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    EXPECT_GT(top, 0);
    RECT row{};
    ASSERT_EQ(SendMessageW(list, LB_GETITEMRECT, 30, reinterpret_cast<LPARAM>(&row)), LB_OKAY);
    RECT client{};
    GetClientRect(list, &client);
    // Selecting an entry below the visible part must scroll far enough to show the whole row, not
    // just its top edge.
    EXPECT_GE(row.top, 0);
    EXPECT_LE(row.bottom, client.bottom);

    // A click on the scroll bar's down arrow scrolls through the list's own procedure, so a
    // procedure put in front of it sees WM_VSCROLL.
    static std::vector<UINT> scrolls;
    // A window procedure is a plain function pointer, so the lambda may not capture; what it
    // shares with the test has to be static. The clear() below is needed because statics keep
    // their contents when the test is repeated in one process.
    static WNDPROC previous = nullptr;
    scrolls.clear();
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        list, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT
                                   {
                                       if (message == WM_VSCROLL)
                                       {
                                           scrolls.push_back(LOWORD(wParam));
                                       }
                                       // Passing the message on is what makes the list scroll;
                                       // recording it alone would leave the top index where it
                                       // was.
                                       return CallWindowProcW(previous, window, message, wParam, lParam);
                                   })));
    dialogs::driver::ClickAt(list, client.right - 4, client.bottom - 4);
    // Exactly one WM_VSCROLL is expected, so a closing SB_ENDSCROLL would fail this check. One
    // SB_LINEDOWN moves the top by one entry.
    EXPECT_EQ(scrolls, (std::vector<UINT>{SB_LINEDOWN}));
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), top + 1);
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
}
} // namespace
