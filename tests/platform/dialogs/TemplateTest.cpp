/*
 * Checks that dialog templates are read from raw bytes, written back and run. TemplateWriter lays
 * out a classic template byte by byte, and DisplayDeviceTemplate uses it to build the sample that
 * three of the tests share. That sample is parsed into a DialogTemplate and encoded again, run
 * modally with DisplayDeviceProc, and cut or altered to make bad input. The last test takes an
 * extended template through encoding and parsing instead. Layout matters throughout, because the
 * tests rely on fixed byte offsets and on item order.
 */
#include "DialogFixture.h"

#include "platform/win32/TextEncoding.h"

#include <cstring>

using namespace dialogtest;

namespace
{
// Writes an in-memory template the way the display-device dialog builds its own: a zeroed
// 900-byte buffer, a classic DLGTEMPLATE, texts converted from the ANSI code page to UTF-16,
// every item aligned to 4 bytes, classes given by name, no creation data.
class TemplateWriter
{
public:
    // The buffer never grows, so everything written has to fit into 900 bytes. Its zeros also
    // serve as padding wherever Align skips ahead.
    TemplateWriter() : m_bytes(900, 0) {}

    void Word(WORD value)
    {
        // Low byte first, as Windows templates store their words: 200 is written as C8 00.
        m_bytes[m_at++] = static_cast<std::uint8_t>(value & 0xFF);
        m_bytes[m_at++] = static_cast<std::uint8_t>(value >> 8);
    }
    void Dword(DWORD value)
    {
        Word(static_cast<WORD>(value & 0xFFFF));
        Word(static_cast<WORD>(value >> 16));
    }
    void Text(const char* ansi)
    {
        for (wchar_t ch : win32::Cp1252ToWide(ansi))
        {
            // Each character of the ANSI code page maps to a code below 0x10000, so one word per
            // character is enough here and no surrogate pairs arise.
            Word(static_cast<WORD>(ch));
        }
        Word(0);
    }
    // Rounds the offset up to the next multiple of 4 and leaves a multiple alone. In the sample
    // the header, title and font end at 98, so the first item starts at 100.
    void Align() { m_at = (m_at + 3) & ~std::size_t{3}; }
    void Item(const char* windowClass, WORD id, const char* text, DWORD style, short x, short y, short cx, short cy)
    {
        // Alignment comes before the item, not after it, so the used length ends right behind the
        // last item's creation-data word.
        Align();
        Dword(style);
        Dword(0);
        // Coordinates are signed; the cast keeps their 16 bits as they are.
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(id);
        Text(windowClass);
        Text(text);
        Word(0);
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::size_t Used() const { return m_at; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// The order of the calls is the file format: fixed header, menu, class, title, font, then the
// items. The fixed header takes 18 bytes, with the item count at offset 8; the menu and class
// words follow, and the title starts at 22.
TemplateWriter DisplayDeviceTemplate()
{
    TemplateWriter out;
    out.Dword(0x90C80BC4);
    out.Dword(0);
    // Has to equal the number of Item calls below, since a reader has no other way to know where
    // the items end.
    out.Word(11);
    out.Word(0);
    out.Word(0);
    out.Word(200);
    out.Word(140);
    out.Word(0); // no menu
    out.Word(0); // the default class
    out.Text("Select Desired DirectX9 Device");
    out.Word(8);
    out.Text("Arial");
    out.Item("COMBOBOX", 1001, "", 0x50210003, 55, 5, 133, 45);
    // The labels all carry the id 0xFFFF, so an id lookup cannot tell them apart; the procedure
    // below addresses only controls with ids of their own.
    out.Item("STATIC", 0xFFFF, "Mode:", 0x50000000, 5, 5, 41, 13);
    out.Item("COMBOBOX", 1000, "", 0x50210003, 55, 27, 133, 45);
    out.Item("STATIC", 0xFFFF, "Adapter:", 0x50000000, 5, 27, 41, 13);
    out.Item("COMBOBOX", 1002, "", 0x50210003, 55, 49, 133, 45);
    out.Item("STATIC", 0xFFFF, "Resolution:", 0x50000000, 5, 49, 41, 13);
    out.Item("BUTTON", 1003, "Use 24/32-bit ZBuffer if available", 0x50010003, 40, 66, 120, 14);
    out.Item("COMBOBOX", 1004, "", 0x50210003, 55, 88, 133, 45);
    out.Item("STATIC", 0xFFFF, "MultiSample:", 0x50000000, 5, 88, 41, 13);
    out.Item("BUTTON", 2, "CANCEL", 0x50010000, 123, 110, 51, 14);
    out.Item("BUTTON", 1, "OK", 0x50010000, 40, 110, 51, 14);
    return out;
}

// The display-device dialog's procedure, cut to what the template needs.
INT_PTR DisplayDeviceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message)
    {
    case WM_INITDIALOG:
        // Replaces the title that came from the template, which lets the modal test tell that this
        // message was handled.
        SetWindowTextW(dialog, L"Select DX9 Display Device");
        for (const wchar_t* mode : {L"Windowed", L"Fullscreen"})
        {
            SendDlgItemMessageW(dialog, 1001, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode));
        }
        SendDlgItemMessageW(dialog, 1001, CB_SETCURSEL, 0, 0);
        CheckDlgButton(dialog, 1003, BST_CHECKED);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == 1)
        {
            const LRESULT mode = SendDlgItemMessageW(dialog, 1001, CB_GETCURSEL, 0, 0);
            const UINT deep = IsDlgButtonChecked(dialog, 1003);
            // Packs both choices into one result: the mode in the tens, the check box in the
            // units. Accepting the initial state gives 100 + 0 * 10 + 1 = 101. The 100 keeps an
            // accepted result apart from the 0 of a cancelled one.
            EndDialog(dialog, 100 + mode * 10 + static_cast<INT_PTR>(deep));
            return TRUE;
        }
        if (LOWORD(wParam) == 2)
        {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

class Template : public DialogTest
{
};

TEST_F(Template, TheDisplayDeviceTemplateIsReadFromItsBytes)
{
    const TemplateWriter writer = DisplayDeviceTemplate();
    dialogs::DialogTemplate parsed;
    std::string reason;
    // The parser gets all 900 bytes, so it must stop after the counted items and accept the zeros
    // behind them.
    ASSERT_TRUE(dialogs::ParseDialogTemplate(writer.Bytes().data(), writer.Bytes().size(), parsed, &reason)) << reason;
    EXPECT_FALSE(parsed.extended);
    EXPECT_EQ(parsed.style, 0x90C80BC4u);
    EXPECT_EQ(parsed.cx, 200);
    EXPECT_EQ(parsed.cy, 140);
    EXPECT_EQ(parsed.title, L"Select Desired DirectX9 Device");
    EXPECT_EQ(parsed.pointSize, 8);
    EXPECT_EQ(parsed.typeface, L"Arial");
    ASSERT_EQ(parsed.items.size(), 11u);
    EXPECT_EQ(parsed.items[0].windowClass.name, L"COMBOBOX");
    EXPECT_EQ(parsed.items[0].id, 1001u);
    EXPECT_EQ(parsed.items[0].style, 0x50210003u);
    EXPECT_EQ(parsed.items[6].text.name, L"Use 24/32-bit ZBuffer if available");
    EXPECT_EQ(parsed.items[10].id, 1u);
    EXPECT_EQ(parsed.items[10].x, 40);
    EXPECT_EQ(parsed.items[10].cy, 14);
    // Written again from the model, it reads back the same.
    const std::vector<std::uint8_t> again = dialogs::EncodeDialogTemplate(parsed);
    // Only the length of the new encoding is compared, because the writer's buffer runs on with
    // unused zeros.
    EXPECT_TRUE(std::equal(again.begin(), again.end(), writer.Bytes().begin()));
    dialogs::DialogTemplate reread;
    ASSERT_TRUE(dialogs::ParseDialogTemplate(again.data(), again.size(), reread));
    EXPECT_EQ(reread, parsed);
}

TEST_F(Template, TheDisplayDeviceDialogRunsModallyFromItsBytes)
{
    const TemplateWriter writer = DisplayDeviceTemplate();
    const auto* data = reinterpret_cast<const DLGTEMPLATE*>(writer.Bytes().data());
    // No display, nobody to answer: cancelled.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, data, writer.Bytes().size(), nullptr, &DisplayDeviceProc, 0), 0);
    std::wstring title;
    // The script stands in for the user while the modal call blocks. It picks "Fullscreen", clears
    // the check box set during WM_INITDIALOG and presses OK, which makes 100 + 1 * 10 + 0 = 110.
    dialogs::driver::SetModalScript(
        [&](HWND modal)
        {
            wchar_t buffer[64] = {};
            GetWindowTextW(modal, buffer, 64);
            title = buffer;
            dialogs::driver::SelectComboItem(GetDlgItem(modal, 1001), 1);
            dialogs::driver::Click(GetDlgItem(modal, 1003));
            dialogs::driver::Click(GetDlgItem(modal, 1));
        });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, data, writer.Bytes().size(), nullptr, &DisplayDeviceProc, 0), 110);
    EXPECT_EQ(title, L"Select DX9 Display Device");
}

TEST_F(Template, TruncatedOrLyingTemplatesAreRefused)
{
    const TemplateWriter writer = DisplayDeviceTemplate();
    // Trimmed to the used length, since cutting three bytes off the padded buffer would remove
    // only zeros and leave the template whole.
    const std::vector<std::uint8_t> good(writer.Bytes().begin(), writer.Bytes().begin() + writer.Used());
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut in the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)});
    cases.push_back({"cut in the title", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)});
    // Takes the last item's creation-data word and half of the zero that ends its text.
    cases.push_back({"cut in the last item", std::vector<std::uint8_t>(good.begin(), good.end() - 3)});
    std::vector<std::uint8_t> lying = good;
    lying[8] = 0xFF; // 65535 items claimed
    lying[9] = 0xFF;
    cases.push_back({"more items than bytes", lying});
    std::vector<std::uint8_t> unterminated(good.begin(), good.begin() + 24);
    for (std::uint8_t& byte : unterminated)
    {
        // With every zero byte replaced, no terminating zero word is left, so the first string
        // read after the fixed header runs to the end of the 24 bytes.
        byte = byte == 0 ? 'x' : byte;
    }
    cases.push_back({"a title without its end", unterminated});
    std::vector<std::uint8_t> extended = dialogs::EncodeDialogTemplate(Dialog({Item(L"EDIT", 5, 0, 1, 1, 10, 10)}));
    extended[0] = 2; // unknown version
    cases.push_back({"an extended template of version 2", extended});
    std::vector<std::uint8_t> creation = dialogs::EncodeDialogTemplate(Dialog({Item(L"EDIT", 5, 0, 1, 1, 10, 10)}));
    // The encoding ends with the creation-data size of its only item, low byte first, so this is
    // that word's low byte.
    creation[creation.size() - 2] = 0x40; // 64 bytes of creation data that are not there
    cases.push_back({"creation data past the end", creation});
    for (const Case& c : cases)
    {
        dialogs::DialogTemplate parsed;
        parsed.title = L"untouched";
        std::string reason;
        EXPECT_FALSE(dialogs::ParseDialogTemplate(c.bytes.data(), c.bytes.size(), parsed, &reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
        // A refused template must leave the caller's object as it was, not half filled.
        EXPECT_EQ(parsed.title, L"untouched") << c.what;
        testing::internal::CaptureStderr();
        EXPECT_EQ(CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(c.bytes.data()),
                                             c.bytes.size(), nullptr, &DialogTest::Procedure, 0),
                  nullptr)
            << c.what;
        // A refusal answers -1, which a caller can tell from the 0 of a cancelled dialog.
        EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(c.bytes.data()), c.bytes.size(),
                                          nullptr, &DialogTest::Procedure, 0),
                  -1)
            << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("refused"), std::string::npos) << c.what;
    }
    // The size is not zero, so the null pointer itself has to be refused; the reason argument may
    // be left out.
    EXPECT_FALSE(dialogs::ParseDialogTemplate(nullptr, 100, *std::make_unique<dialogs::DialogTemplate>()));
}

TEST_F(Template, ExtendedTemplatesKeepEverythingTheyHold)
{
    // The id 70000 does not fit into 16 bits, so it survives only if the encoder writes a 32-bit
    // id.
    dialogs::DialogTemplate dialogTemplate = Dialog(
        {Item(L"BUTTON", 70000, BS_AUTOCHECKBOX, 1, 2, 3, 4, L"Save On Leave"), Item(L"STATIC", 7, 0, 5, 6, 7, 8)});
    dialogTemplate.items[1].windowClass = {L"", 0x82, true};
    dialogTemplate.items[1].text = {L"", 32512, true};
    // Five bytes is an odd length, so the size has to be kept exactly and not rounded to words.
    dialogTemplate.items[1].creationData = {1, 2, 3, 4, 5};
    dialogTemplate.items[0].helpId = 99;
    dialogTemplate.weight = 700;
    dialogTemplate.italic = 1;
    // The last character lies outside the 16-bit range, so in UTF-16 it takes two words, D83D
    // DC0D, which must come back as the same text.
    dialogTemplate.title = L"Itemlist for DS (un-/locked items) \U0001F40D";
    const std::vector<std::uint8_t> bytes = dialogs::EncodeDialogTemplate(dialogTemplate);
    dialogs::DialogTemplate parsed;
    ASSERT_TRUE(dialogs::ParseDialogTemplate(bytes.data(), bytes.size(), parsed));
    EXPECT_EQ(parsed, dialogTemplate);
}
} // namespace
