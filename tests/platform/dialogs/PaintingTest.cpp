/*
 * Checks what ends up in the pixels of a drawn window. One test fills a dialog with common
 * controls, the other makes a bare pop-up; both paint through GetDC, release the context, then
 * have DrawWindowNow render the window into a vector and look up single pixels. The point shared
 * by both is that content painted through a device context is kept and shows in later drawings.
 * Pixel checks need an SDL window, so without one the first test is skipped and the second leaves
 * them out.
 */
#include "DialogFixture.h"

#include "platform/dialogs/DialogPainting.h"
#include "platform/gdi/GdiText.h"
#include "platform/win32/WindowObject.h"

#include <set>

using namespace dialogtest;

namespace
{
constexpr int kPaintedSwatch = 1011;

class Painting : public DialogTest
{
protected:
    std::uint32_t Pixel(const std::vector<std::uint32_t>& pixels, int width, int x, int y)
    {
        // Rows follow each other without padding, so a pixel sits at y * width + x. The mask drops
        // the top byte, leaving 0xRRGGBB to compare.
        return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
    }
};

TEST_F(Painting, ADialogIsDrawnOffscreenWithItsControlsAndCanvases)
{
    ASSERT_NE(Open(Dialog({Item(L"STATIC", 1, SS_LEFT, 5, 5, 80, 10, L"Min Ambient"),
                           Item(L"BUTTON", 2, BS_PUSHBUTTON, 5, 20, 50, 14, L"Reset"),
                           Item(L"LISTBOX", 3, WS_BORDER | WS_VSCROLL, 100, 5, 90, 60),
                           Item(TRACKBAR_CLASSW, 4, TBS_NOTICKS, 5, 40, 90, 15),
                           Item(L"EDIT", 5, WS_BORDER, 5, 60, 60, 12, L"0.25"),
                           Item(L"COMBOBOX", 6, CBS_DROPDOWNLIST, 100, 70, 90, 50),
                           Item(L"STATIC", kPaintedSwatch, SS_NOTIFY | SS_BLACKFRAME, 5, 80, 30, 15)})),
              nullptr);
    SendDlgItemMessageW(dialog, 3, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Anim"));
    ShowWindow(dialog, SW_SHOWNA);
    if (!dialog->sdlWindow)
    {
        GTEST_SKIP() << "no video driver at all";
    }
    // A swatch painted through its device context, as the colour dialog does every 25 ms.
    HWND swatch = GetDlgItem(dialog, kPaintedSwatch);
    HDC dc = GetDC(swatch);
    ASSERT_NE(dc, nullptr);
    RECT client{};
    GetClientRect(swatch, &client);
    HBRUSH brush = CreateSolidBrush(RGB(16, 32, 48));
    EXPECT_EQ(FillRect(dc, &client, brush), 1);
    EXPECT_TRUE(DeleteObject(brush));
    // The first DeleteObject ends the handle's life, so a second one must report failure rather
    // than succeed again.
    EXPECT_FALSE(DeleteObject(brush)) << "a deleted brush is gone";
    EXPECT_EQ(ReleaseDC(swatch, dc), 1);

    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(dialogs::DrawWindowNow(dialog, pixels, width, height));
    RECT dialogClient{};
    GetClientRect(dialog, &dialogClient);
    EXPECT_EQ(width, dialogClient.right);
    EXPECT_EQ(height, dialogClient.bottom);
    std::set<std::uint32_t> colours;
    for (std::uint32_t pixel : pixels)
    {
        colours.insert(pixel & 0xFFFFFF);
    }
    EXPECT_GT(colours.size(), 8u) << "text, fields, frames and the face all show";
    // The swatch keeps what was drawn on it, whatever the frame drew below.
    POINT centre{client.right / 2, client.bottom / 2};
    ClientToScreen(swatch, &centre);
    ScreenToClient(dialog, &centre);
    // RGB(16, 32, 48) is 0x10, 0x20, 0x30. A COLORREF keeps red in its lowest byte, while the
    // pixels keep it highest, hence 0x102030 and not 0x302010.
    EXPECT_EQ(Pixel(pixels, width, centre.x, centre.y), 0x102030u);
    // A second drawing must show the swatch again although nobody repainted it in between.
    ASSERT_TRUE(dialogs::DrawWindowNow(dialog, pixels, width, height));
    EXPECT_EQ(Pixel(pixels, width, centre.x, centre.y), 0x102030u);
}

TEST_F(Painting, APopUpShowsABitmapThroughAPatternBrush)
{
    // The customizer's preview: a "static" pop-up with a caption, filled from a 32-bit bitmap.
    HWND preview = CreateWindowExW(
        0, L"static", L"Preview", WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 10, 64 + 2 * GetSystemMetrics(SM_CYDLGFRAME),
        64 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION), nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(preview, nullptr);
    RECT client{};
    GetClientRect(preview, &client);
    // The outer size was the 64-pixel client plus a frame on both sides, and a caption in height.
    // Getting 64 by 64 back shows that the window takes off the same metrics.
    EXPECT_EQ(client.right, 64);
    EXPECT_EQ(client.bottom, 64);
    std::vector<std::uint32_t> locked(64 * 64, 0x00C08040); // X8R8G8B8: the alpha byte is not set
    HBITMAP bitmap = CreateBitmap(64, 64, 1, 32, locked.data());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(CreateBitmap(64, 64, 1, 16, locked.data()), nullptr) << "only 32-bit bitmaps are offered";
    HBRUSH pattern = CreatePatternBrush(bitmap);
    ASSERT_NE(pattern, nullptr);
    HDC dc = GetDC(preview);
    EXPECT_EQ(FillRect(dc, &client, pattern), 1);
    EXPECT_TRUE(DeleteObject(pattern));
    // Deleting the pattern brush leaves its bitmap alone, so this first deletion still succeeds.
    // The fill is already on the canvas and needs neither object any more.
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap));
    ReleaseDC(preview, dc);
    // Text drawn with GDI lands on the same canvas.
    HDC text = GetDC(preview);
    SetBkMode(text, TRANSPARENT);
    SetTextColor(text, RGB(255, 255, 255));
    RECT line{0, 0, 64, 20};
    EXPECT_GT(DrawTextW(text, L"MMM", -1, &line, DT_SINGLELINE), 0);
    ReleaseDC(preview, text);
    ShowWindow(preview, SW_SHOW);
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    if (preview->sdlWindow)
    {
        ASSERT_TRUE(dialogs::DrawWindowNow(preview, pixels, width, height));
        // Row 50 lies below the 20-pixel text rectangle, so the bitmap's colour must be there
        // unchanged.
        EXPECT_EQ(Pixel(pixels, width, 32, 50), 0xC08040u);
        // The background's green is 0x80: text is where green is near white.
        bool text = false;
        for (int y = 0; y < 20; ++y)
        {
            for (int x = 0; x < 48; ++x)
            {
                // The threshold 0xC0 lies between the background's 0x80 and white's 0xFF, so
                // softened glyph edges that are mostly white count too.
                text |= ((Pixel(pixels, width, x, y) >> 8) & 0xFF) >= 0xC0;
            }
        }
        EXPECT_TRUE(text) << "the text shows";
    }
    // The pop-up was created without an owner, so the test destroys it itself.
    DestroyWindow(preview);
}
} // namespace
