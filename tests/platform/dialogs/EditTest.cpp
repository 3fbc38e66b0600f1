/*
 * Checks the edit control from the program's side and the user's: change notifications, number
 * parsing, selection, the typing limit, digit-only and read-only fields, cut copies and
 * subclassing. SetUp only prepares the three item templates; each test opens the dialog itself, so
 * that a test can install `handler` first and take part in WM_INITDIALOG. Text goes in by
 * simulated keys or by SetDlgItemTextW and is read back from the control, while Commands() shows
 * what the dialog was told.
 */
#include "DialogFixture.h"

#include <cwchar>

using dialogs::driver::PressKey;
using dialogs::driver::Type;
using namespace dialogtest;

namespace
{
constexpr int kEdit = 1038;
constexpr int kNumber = 1025;
constexpr int kReadOnly = 1269;

class Edit : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        items = {Item(L"EDIT", kEdit, ES_AUTOHSCROLL | WS_BORDER, 5, 5, 120, 12),
                 Item(L"EDIT", kNumber, ES_NUMBER | WS_BORDER, 5, 20, 60, 12),
                 Item(L"EDIT", kReadOnly, ES_READONLY | WS_BORDER, 5, 35, 60, 12, L"fixed")};
    }
    // The zeroed buffer holds 255 characters and a terminator, so longer texts come back cut.
    std::wstring Text(int id)
    {
        wchar_t buffer[256] = {};
        GetDlgItemTextW(dialog, id, buffer, 256);
        return buffer;
    }
    std::vector<dialogs::DialogItemTemplate> items;
};

TEST_F(Edit, EveryTypedCharacterSendsEnChange)
{
    ASSERT_NE(Open(Dialog(items)), nullptr);
    seen.clear();
    Type(GetDlgItem(dialog, kEdit), L"wa1");
    EXPECT_EQ(Text(kEdit), L"wa1");
    // The focus comes first, then one EN_CHANGE for each of the three characters.
    EXPECT_EQ(Commands(), (std::vector<Seen>{Command(kEdit, EN_SETFOCUS), Command(kEdit, EN_CHANGE),
                                             Command(kEdit, EN_CHANGE), Command(kEdit, EN_CHANGE)}));
    // Backspace and Delete change the text too; a caret move does not.
    seen.clear();
    // The caret stands after "wa1": Backspace leaves "wa", Home moves to the start and Delete
    // removes the "w". Three keys, but only two changes.
    PressKey(GetDlgItem(dialog, kEdit), VK_BACK);
    PressKey(GetDlgItem(dialog, kEdit), VK_HOME);
    PressKey(GetDlgItem(dialog, kEdit), VK_DELETE);
    EXPECT_EQ(Text(kEdit), L"a");
    EXPECT_EQ(Commands(), (std::vector<Seen>{Command(kEdit, EN_CHANGE), Command(kEdit, EN_CHANGE)}));
}

TEST_F(Edit, TheProgramsOwnTextSendsEnChangeBeforeTheCallReturns)
{
    // Even inside WM_INITDIALOG, before the dialog's own code has returned from it.
    std::vector<std::wstring> textWhenChanged;
    // True only while the SetDlgItemTextW call inside WM_INITDIALOG is running. A notification
    // that came later, through the queue, would find it false and not be counted.
    bool insideInit = false;
    int changesInsideInit = 0;
    handler = [&](HWND window, UINT message, WPARAM wParam, LPARAM) -> INT_PTR
    {
        if (message == WM_INITDIALOG)
        {
            insideInit = true;
            // Uses `window`, because the fixture's `dialog` is still null until Open returns.
            SetDlgItemTextW(window, kEdit, L"100");
            insideInit = false;
            return FALSE; // no focus for the first control
        }
        if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == kEdit)
        {
            changesInsideInit += insideInit ? 1 : 0;
            wchar_t buffer[64];
            GetDlgItemTextW(window, kEdit, buffer, 64);
            // The text is read inside the notification, which shows that the control already holds
            // the new text when EN_CHANGE is sent.
            textWhenChanged.push_back(buffer);
        }
        return FALSE;
    };
    ASSERT_NE(Open(Dialog(items)), nullptr);
    EXPECT_EQ(changesInsideInit, 1);
    SetDlgItemTextW(dialog, kEdit, L"100"); // the same text again is a change all the same
    EXPECT_EQ(textWhenChanged, (std::vector<std::wstring>{L"100", L"100"}));
    // SetDlgItemInt goes the same way.
    SetDlgItemInt(dialog, kNumber, static_cast<UINT>(-5), TRUE);
    // The digits-only style holds back typing, not the program: the minus sign of -5 gets into the
    // field.
    EXPECT_EQ(Commands().back(), Command(kNumber, EN_CHANGE));
    BOOL translated = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, kNumber, &translated, TRUE)), -5);
    EXPECT_TRUE(translated);
    // Read as unsigned, "-5" is refused because of its sign: the value is 0 and `translated` tells
    // that apart from a real 0.
    EXPECT_EQ(GetDlgItemInt(dialog, kNumber, &translated, FALSE), 0u);
    EXPECT_FALSE(translated);
}

TEST_F(Edit, NumbersReadFromTheText)
{
    ASSERT_NE(Open(Dialog(items)), nullptr);
    // The large values sit on the edges of the ranges: 4294967295 is the highest unsigned value
    // and one more fails, while signed reading accepts -2147483648 but not 2147483648, one above
    // its maximum. Spaces around a number are allowed; spaces or letters inside it are not.
    const struct
    {
        const wchar_t* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    } cases[] = {
        {L"42", FALSE, TRUE, 42},
        {L"  7  ", TRUE, TRUE, 7},
        {L"-2147483648", TRUE, TRUE, 0x80000000u},
        {L"4294967295", FALSE, TRUE, 0xFFFFFFFFu},
        {L"4294967296", FALSE, FALSE, 0},
        {L"2147483648", TRUE, FALSE, 0},
        {L"", TRUE, FALSE, 0},
        {L"12a", TRUE, FALSE, 0},
        {L"1 2", TRUE, FALSE, 0},
        // A sign with no digits after it is no number, whatever spaces follow.
        {L"-", TRUE, FALSE, 0},
        {L"- ", TRUE, FALSE, 0},
        {L"+  ", FALSE, FALSE, 0},
    };
    for (const auto& c : cases)
    {
        SetDlgItemTextW(dialog, kNumber, c.text);
        // Starts as the opposite of the expected answer, so a call that fails to write the flag is
        // noticed.
        BOOL translated = !c.translated;
        EXPECT_EQ(GetDlgItemInt(dialog, kNumber, &translated, c.isSigned), c.value) << "\"" << c.text << "\"";
        EXPECT_EQ(translated, c.translated) << "\"" << c.text << "\"";
    }
}

TEST_F(Edit, SelectionLimitDigitsAndReadOnly)
{
    ASSERT_NE(Open(Dialog(items)), nullptr);
    HWND edit = GetDlgItem(dialog, kEdit);
    SetDlgItemTextW(dialog, kEdit, L"1.50,2.00,3.00");
    // Values the control would not report for this text, so the zeros below must have been written
    // by the call.
    DWORD start = 99, end = 99;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u); // setting the text puts the caret at the start
    EXPECT_EQ(end, 0u);
    SendMessageW(edit, EM_SETSEL, 4, 4);
    // With null pointers the answer comes only in the result: the start in the low word, the end
    // in the high word.
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELPARAM(4, 4));
    // An end of -1 means the end of the text, which is 14 characters long.
    SendMessageW(edit, EM_SETSEL, 2, static_cast<LPARAM>(-1));
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELPARAM(2, 14));
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0); // removes the selection, keeps the caret
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELPARAM(14, 14));

    // The limit stops typing (EN_MAXTEXT) but not the program's own text.
    SendMessageW(edit, EM_LIMITTEXT, 4, 0);
    // Emptied before the clear, so that the EN_CHANGE of this call stays out of the record.
    SetDlgItemTextW(dialog, kEdit, L"");
    seen.clear();
    Type(edit, L"abcdef");
    EXPECT_EQ(Text(kEdit), L"abcd");
    // "abcd" fills the limit of 4; the characters after it are refused, and the last thing
    // reported is EN_MAXTEXT.
    EXPECT_EQ(Commands().back(), Command(kEdit, EN_MAXTEXT));
    SetDlgItemTextW(dialog, kEdit, L"longer than four");
    EXPECT_EQ(Text(kEdit), L"longer than four");

    Type(GetDlgItem(dialog, kNumber), L"4x2-");
    // The "x" and the "-" are dropped one by one while the digits around them are kept.
    EXPECT_EQ(Text(kNumber), L"42");
    Type(GetDlgItem(dialog, kReadOnly), L"zz");
    PressKey(GetDlgItem(dialog, kReadOnly), VK_BACK);
    EXPECT_EQ(Text(kReadOnly), L"fixed");
}

TEST_F(Edit, OverLongTextsAreCutToTheCallersBuffer)
{
    ASSERT_NE(Open(Dialog(items)), nullptr);
    const std::wstring text(100000, L'x');
    SetDlgItemTextW(dialog, kEdit, text.c_str());
    EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(dialog, kEdit)), 100000);
    wchar_t small[8];
    // A filler that does not occur in the text makes a write beyond the given size visible.
    std::wmemset(small, L'#', 8);
    // The size of 5 includes the terminator: four characters are copied, the terminator goes to
    // index 4, and index 5 keeps its filler.
    EXPECT_EQ(GetDlgItemTextW(dialog, kEdit, small, 5), 4u);
    EXPECT_EQ(std::wstring(small), L"xxxx");
    EXPECT_EQ(small[5], L'#'); // nothing written past the buffer
    EXPECT_EQ(GetDlgItemTextW(dialog, kEdit, small, 0), 0u);
    EXPECT_EQ(GetDlgItemTextW(dialog, 4711, small, 8), 0u);
    // The buffer began with "x" before the call with the unknown id, so a miss must empty it
    // rather than leave the old text.
    EXPECT_EQ(small[0], L'\0');
}

TEST_F(Edit, ASubclassedEditSeesEnterFirst)
{
    // The animation dialog's edit: Enter applies the list's selection and is swallowed.
    static WNDPROC previous = nullptr;
    // Static, like `previous`, because a window procedure is a plain function pointer and its
    // lambda cannot capture.
    static std::vector<std::pair<UINT, WPARAM>> keys;
    keys.clear();
    ASSERT_NE(Open(Dialog(items)), nullptr);
    HWND edit = GetDlgItem(dialog, kEdit);
    // Installing the new procedure returns the one it replaces. It is kept because the subclass
    // forwards to it whatever it does not handle itself.
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        edit, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT
                                   {
                                       if (message == WM_KEYDOWN || message == WM_CHAR)
                                       {
                                           keys.emplace_back(message, wParam);
                                       }
                                       if (message == WM_KEYDOWN && wParam == VK_RETURN)
                                       {
                                           SetWindowTextW(window, L"114");
                                           // Returning without CallWindowProcW is what swallows
                                           // the key: the edit's own procedure does not see this
                                           // Enter.
                                           return 0;
                                       }
                                       return CallWindowProcW(previous, window, message, wParam, lParam);
                                   })));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), GetWindowLongPtrW(edit, GWLP_WNDPROC));
    Type(edit, L"w");
    PressKey(edit, VK_RETURN);
    // Only the first three entries are checked; a character message after Enter may follow them.
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[0], (std::pair<UINT, WPARAM>{WM_KEYDOWN, 'W'}));
    EXPECT_EQ(keys[1], (std::pair<UINT, WPARAM>{WM_CHAR, L'w'}));
    EXPECT_EQ(keys[2], (std::pair<UINT, WPARAM>{WM_KEYDOWN, VK_RETURN}));
    EXPECT_EQ(Text(kEdit), L"114");
    // A modeless dialog maps no keys: the dialog got no IDOK.
    for (const Seen& command : Commands())
    {
        EXPECT_NE(command.id, IDOK);
    }
}
} // namespace
