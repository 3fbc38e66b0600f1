// The generated cursors read back through LoadImageW, the reader's rules for sizes, hot spots and
// animation steps, damaged files (every cut and a table of broken fields; run under
// AddressSanitizer this also shows that no read leaves the buffer), and the cursor calls.
#include "TempFolder.h"
#include "platform/win32/CursorApi.h"
#include "platform/win32/CursorFileReader.h"
#include "platform/win32/ImageLoader.h"
#include "platform/win32/ImageObjects.h"
#include "tools/cursorgen/CursorFileWriter.h"
#include "tools/cursorgen/CursorPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace
{
// Checks cursor files from writer to reader, mostly in memory. Picture and TwoFrameAnimation
// supply small images, the encoder turns them into bytes, and Read passes those bytes to the
// reader and owns the result through ReadCursor. For damaged input, Find locates a chunk and Put32
// overwrites a field in a copy of a good file. The tests of the Win32 calls write the bytes to a
// temporary folder instead and load them by path; the handles they get are ended with
// DestroyCursor or DestroyIcon, not by CursorDeleter.
struct CursorDeleter
{
    void operator()(HICON__* cursor) const { delete cursor; }
};
using ReadCursor = std::unique_ptr<HICON__, CursorDeleter>;

// Holds every read to one rule: a null cursor comes with an error text, and a cursor comes with
// none. Callers that only compare the result with null therefore check the reason too.
ReadCursor Read(const std::vector<std::uint8_t>& bytes, int width = 0, int height = 0, bool defaultSize = false)
{
    std::string error;
    ReadCursor cursor(win32::ReadCursorFile(bytes.data(), bytes.size(), width, height, defaultSize, error));
    EXPECT_EQ(cursor == nullptr, !error.empty()) << error;
    return cursor;
}

// Makes a square picture of one ARGB colour. The size must be at least 1, because pixel 0 is
// overwritten afterwards.
CursorImage Picture(std::uint32_t size, std::uint32_t hotX, std::uint32_t hotY, std::uint32_t colour)
{
    CursorImage image;
    image.width = size;
    image.height = size;
    image.hotSpotX = hotX;
    image.hotSpotY = hotY;
    image.pixels.assign(size * size, colour);
    image.pixels[0] = 0; // one transparent corner
    return image;
}

// Each step is a frame index and its jiffies. The order starts with frame 1 and uses it twice, so
// a reader that ignored the order and played the frames as stored would be noticed.
std::vector<std::uint8_t> TwoFrameAnimation()
{
    return EncodeAnimatedCursorFile({Picture(32, 1, 2, 0xFFFF0000u), Picture(32, 3, 4, 0xFF00FF00u)},
                                    {{1, 10}, {0, 5}, {1, 20}}, 7);
}

// Writes the value low byte first, as the file formats store it: 0x10000 becomes 00 00 01 00.
// There is no bounds check, so four bytes must exist from the given position.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Compares at every byte offset and returns the first match, which is the start of the chunk's id;
// its size follows at +4 and its data at +8. A miss fails the test but still returns 0, so the
// caller carries on.
std::size_t Find(const std::vector<std::uint8_t>& bytes, const char* id)
{
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
    {
        if (std::memcmp(&bytes[i], id, 4) == 0)
        {
            return i;
        }
    }
    ADD_FAILURE() << id << " not found";
    return 0;
}
} // namespace

TEST(CursorFiles, EveryGeneratedCursorLoadsThroughLoadImage)
{
    testsupport::TempFolder folder;
    const std::vector<GeneratedCursor> set = BuildCursorSet();
    ASSERT_EQ(set.size(), 18u) << "one file per named id, 2 to 19";
    for (const GeneratedCursor& generated : set)
    {
        folder.Write(generated.fileName, std::string(generated.bytes.begin(), generated.bytes.end()));
        const std::wstring path =
            folder.ProgramPath() + L"\\" + std::wstring(generated.fileName.begin(), generated.fileName.end());
        auto* cursor = static_cast<HCURSOR>(
            LoadImageW(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
        ASSERT_NE(cursor, nullptr) << generated.fileName << ": " << win32::LastImageLoadReason();
        EXPECT_TRUE(cursor->cursor);
        EXPECT_EQ(cursor->width, 32);
        EXPECT_EQ(cursor->height, 32);
        EXPECT_EQ(cursor->pixels.size(), 32u * 32u);
        // Both sides are truth values: load.ani must have several steps, and every other file at
        // most one.
        EXPECT_EQ(cursor->steps.size() > 1, generated.fileName == "load.ani") << generated.fileName;
        EXPECT_TRUE(DestroyCursor(cursor));
    }
    const RgbaImage picture = BuildRenderCursorPicture();
    EXPECT_EQ(picture.Width(), 32u);
    EXPECT_TRUE(picture.HasAlpha());
    EXPECT_GT(picture.At(0, 0).a, 0) << "the arrow's tip is the hot spot";
    EXPECT_EQ(picture.At(31, 31).a, 0);
}

TEST(CursorFiles, TheNearestImageIsTakenAndStretchedWithItsHotSpot)
{
    // The two hot spots differ in proportion, so the scaled result tells which picture was used.
    // Stretched to 32, the 16 picture gives (8, 12), while the 48 one would give 8 for y.
    const std::vector<std::uint8_t> bytes =
        EncodeCursorFile({Picture(16, 4, 6, 0xFF102030u), Picture(48, 10, 12, 0xFF405060u)});
    struct Case
    {
        int width;
        int height;
        bool defaultSize;
        int expectWidth;
        int expectHotX;
        int expectHotY;
    };
    const Case cases[] = {
        {0, 0, false, 48, 10, 12}, // its own size: the largest image
        {0, 0, true, 32, 8, 12},   // the system size: 16 and 48 are as near, the first wins
        {16, 16, false, 16, 4, 6},
        {24, 24, false, 24, 6, 9},
    };
    for (const Case& c : cases)
    {
        // At 24 the 16 picture is 8 away and the 48 one 24 away, so the smaller is enlarged by 1.5
        // and its hot spot (4, 6) becomes (6, 9).
        ReadCursor cursor = Read(bytes, c.width, c.height, c.defaultSize);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->width, c.expectWidth) << c.width;
        // The pictures and the requested sizes are square, so one expected value serves both
        // sides.
        EXPECT_EQ(cursor->height, c.expectWidth) << c.width;
        EXPECT_EQ(cursor->hotSpotX, c.expectHotX) << c.width;
        EXPECT_EQ(cursor->hotSpotY, c.expectHotY) << c.width;
    }
    // The mask makes the corner transparent; the rest is opaque.
    ReadCursor own = Read(bytes);
    // The clear corner must come back at index 0; with the rows upside down an opaque pixel would
    // be here.
    EXPECT_EQ(own->pixels[0], 0u);
    EXPECT_EQ(own->pixels[1], 0xFF405060u);
}

TEST(CursorFiles, AnAnimatedCursorKeepsItsFramesOrderAndRates)
{
    ReadCursor cursor = Read(TwoFrameAnimation());
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->frames.size(), 2u);
    ASSERT_EQ(cursor->steps.size(), 3u);
    EXPECT_EQ(cursor->steps[0].frame, 1u);
    EXPECT_EQ(cursor->steps[2].jiffies, 20u);
    // The handle shows the first step's frame.
    EXPECT_EQ(cursor->hotSpotX, 3);
    EXPECT_EQ(cursor->pixels[1], 0xFF00FF00u);
    // 35 jiffies a cycle: 10 of step 0, 5 of step 1, 20 of step 2.
    const std::pair<std::uint64_t, std::size_t> times[] = {{0, 0},   {150, 0}, {167, 1}, {250, 2},
                                                           {583, 2}, {584, 0}, {600, 0}};
    // A jiffy is a sixtieth of a second, so the times sit close to the step borders at 10, 15 and
    // 35 jiffies. 167 ms is 10.02 jiffies and falls in step 1, 250 ms is exactly 15 and starts
    // step 2, 583 ms is 34.98 and still in it, and 584 ms is 35.04, which wraps round to step 0.
    for (const auto& [ms, step] : times)
    {
        EXPECT_EQ(win32::CursorStepAt(*cursor, ms), step) << ms << " ms";
    }
}

TEST(CursorFiles, DamagedFilesAreRefusedWithAReason)
{
    const std::vector<std::uint8_t> still = EncodeCursorFile({Picture(32, 5, 5, 0xFF808080u)});
    const std::vector<std::uint8_t> animated = TwoFrameAnimation();
    // Every cut of either file is refused (the RIFF size no longer fits what is there).
    for (std::size_t size = 0; size < still.size(); ++size)
    {
        EXPECT_EQ(Read({still.begin(), still.begin() + static_cast<std::ptrdiff_t>(size)}), nullptr) << size;
    }
    std::size_t acceptedCuts = 0;
    for (std::size_t size = 0; size < animated.size(); ++size)
    {
        acceptedCuts += Read({animated.begin(), animated.begin() + static_cast<std::ptrdiff_t>(size)}) ? 1 : 0;
    }
    EXPECT_EQ(acceptedCuts, 0u);

    struct Case
    {
        const char* what;
        bool animatedFile;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // Skips the chunk's id and size, so header is the start of the animation header's data: frame
    // count at +4, step count at +8, flags at +32. Offsets found in the undamaged file also hold
    // in the copies, since damage never changes the length.
    const std::size_t header = Find(animated, "anih") + 8;
    // In the still file the directory takes 6 bytes and its single entry 16, so the entry's fields
    // are written as 6 + n and those of the DIB header as 22 + n.
    const Case cases[] = {
        {"type 3", false, [](auto& b) { b[2] = 3; }},
        {"no images", false, [](auto& b) { b[4] = 0; }},
        {"image offset past the end", false, [](auto& b) { Put32(b, 6 + 12, 0xFFFFFFF0u); }},
        {"image size past the end", false, [](auto& b) { Put32(b, 6 + 8, 0x7FFFFFFFu); }},
        {"hot spot outside", false, [](auto& b) { b[6 + 4] = 40; }},
        {"huge DIB width", false, [](auto& b) { Put32(b, 22 + 4, 0x40000000u); }},
        {"DIB bits 7", false, [](auto& b) { b[22 + 14] = 7; }},
        {"palette count huge", false,
         [](auto& b)
         {
             // An 8-bit picture has a colour table, which brings the count written next into play.
             b[22 + 14] = 8;
             Put32(b, 22 + 32, 0xFFFFFFFFu);
         }},
        {"frame count 0", true, [header](auto& b) { Put32(b, header + 4, 0); }},
        {"frame count above the frames", true, [header](auto& b) { Put32(b, header + 4, 3); }},
        {"frame count huge", true, [header](auto& b) { Put32(b, header + 4, 0xFFFFFFFFu); }},
        {"step count above the order", true, [header](auto& b) { Put32(b, header + 8, 4); }},
        {"frames not cursor files", true, [header](auto& b) { Put32(b, header + 32, 2); }},
        {"order names frame 9", true, [&animated](auto& b) { Put32(b, Find(animated, "seq ") + 8, 9); }},
        {"chunk longer than the file", true, [&animated](auto& b) { Put32(b, Find(animated, "rate") + 4, 0x10000); }},
        {"frame chunk longer than its list", true,
         [&animated](auto& b) { Put32(b, Find(animated, "icon") + 4, 0xFFFFFF); }},
        {"frame damaged", true, [&animated](auto& b) { b[Find(animated, "icon") + 8 + 2] = 9; }},
        {"no header", true, [header](auto& b) { std::memcpy(&b[header - 8], "xxxx", 4); }},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh copy, so a refusal comes from its own damage alone.
        std::vector<std::uint8_t> bytes = c.animatedFile ? animated : still;
        c.damage(bytes);
        std::string error;
        // Calls the reader directly rather than through Read, so that a failure names the case.
        ReadCursor cursor(win32::ReadCursorFile(bytes.data(), bytes.size(), 0, 0, true, error));
        EXPECT_EQ(cursor, nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(CursorFiles, SetGetAndDestroyFollowTheLiveCursors)
{
    testsupport::TempFolder folder;
    const std::vector<std::uint8_t> bytes = EncodeCursorFile({Picture(32, 1, 1, 0xFF000000u)});
    folder.Write("a.cur", std::string(bytes.begin(), bytes.end()));
    folder.Write("broken.cur", "not a cursor");
    const std::wstring path = folder.ProgramPath() + L"\\a.cur";
    // Loads the same file twice to have two live handles, which the replace and destroy checks
    // below need.
    auto* first = static_cast<HCURSOR>(LoadImageW(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    auto* second = static_cast<HCURSOR>(LoadImageW(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(
        LoadImageW(nullptr, (folder.ProgramPath() + L"\\missing.cur").c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(
        LoadImageW(nullptr, (folder.ProgramPath() + L"\\broken.cur").c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE),
        nullptr);
    EXPECT_EQ(GetLastError(), 13u);
    EXPECT_EQ(win32::LastImageLoadReason(), "not a cursor file");

    // Clears whatever cursor was current before, so that the next call has null to return as the
    // previous one.
    SetCursor(nullptr);
    EXPECT_EQ(SetCursor(first), nullptr);
    EXPECT_EQ(SetCursor(second), first);
    EXPECT_EQ(GetCursor(), second);
    HICON__ stranger;
    EXPECT_EQ(SetCursor(&stranger), nullptr) << "not a live cursor";
    // A null result alone could also mean that no cursor was set before; the unchanged current
    // cursor shows that the unknown handle was refused.
    EXPECT_EQ(GetCursor(), second);

    EXPECT_TRUE(DestroyCursor(second));
    EXPECT_EQ(GetCursor(), nullptr) << "the destroyed current cursor is gone";
    // A handle can be ended once; a second call reports failure, as null does.
    EXPECT_FALSE(DestroyCursor(second));
    EXPECT_FALSE(DestroyCursor(nullptr));
    EXPECT_EQ(SetCursor(second), nullptr);
    EXPECT_TRUE(DestroyIcon(first)) << "an icon call on a cursor ends it as a cursor";
    EXPECT_FALSE(DestroyCursor(first));
}
