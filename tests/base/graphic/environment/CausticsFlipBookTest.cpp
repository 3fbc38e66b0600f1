// The caustics flip-book: frames loaded from the graphic data by name, stepped on the game clock,
// and a missing frame logged with the frames before it kept.
#include "base/graphic/environment/CausticsFlipBook.h"
#include "GraphicDataFixture.h"
#include "base/time/AITime.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "tools/scenegen/TgaFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Writes small TGA frames and their labels into a temporary graphic data folder, loads them
// through the flip-book singleton and moves the game clock by hand to see which frame shows.
// Errors go through a hook into this list, so a test can tell a logged failure from a silent one.
// The list is global because the hook is a plain function, and each SetUp empties it.
std::vector<std::wstring> g_causticsErrors;

void RecordCausticsError(std::wstring line)
{
    g_causticsErrors.push_back(std::move(line));
}

class CausticsFlipBookTest : public GraphicDataFixture
{
protected:
    void SetUp() override
    {
        GraphicDataFixture::SetUp();
        g_causticsErrors.clear();
        ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordCausticsError));
    }
    void TearDown() override
    {
        // The hook comes off first, so nothing logged during the rest of the teardown lands in the
        // list.
        ERROR()->SetErrorHook(nullptr);
        DeleteSingleton<CausticsFlipBook>();
        DeleteSingleton<AITime>();
        GraphicDataFixture::TearDown();
    }

    // Frames 0 .. count - 1 below cast1/environment, leaving out `missing`.
    void WriteFrames(std::int32_t count, std::int32_t missing = -1)
    {
        std::vector<std::pair<std::wstring, std::wstring>> labels;
        RgbaImage image(4, 4, false);
        const std::vector<std::uint8_t> bytes = EncodeTga(image);
        for (std::int32_t i = 0; i < count; ++i)
        {
            // A missing frame gets neither a file nor a label, while later frames are still
            // written.
            if (i == missing)
            {
                continue;
            }
            const std::wstring name = CausticsFlipBook::FrameName(i);
            Write("cast1/environment/" + std::string(name.begin(), name.end()) + ".tga",
                  std::string(bytes.begin(), bytes.end()));
            labels.emplace_back(L"environment", name);
        }
        // The labels have to be on disk before Start, which opens the data they belong to.
        WriteLabels(labels);
        Start(false);
    }
};
} // namespace

TEST_F(CausticsFlipBookTest, FramesFollowTheGameClock)
{
    WriteFrames(16);
    CausticsFlipBook* book = CAUSTICSFLIPBOOK();
    ASSERT_TRUE(book->Load(16, 1.0f));
    EXPECT_EQ(book->GetFrameCount(), 16);
    EXPECT_NE(book->GetCurrentTexture(), nullptr);

    struct Step
    {
        std::int64_t ticks;
        std::int32_t frame;
        bool changed;
    };
    // One tick is 0.02 s: half a second plays half of the loop, a whole second all of it.
    const Step steps[] = {{0, 0, false}, {25, 8, true}, {25, 8, false}, {50, 0, true}, {51, 0, false}, {54, 1, true}};
    // Sixteen frames last one second. Tick 51 is 1.02 s, and 0.02 x 16 = 0.32 is still frame 0;
    // tick 54 is 1.08 s, and 0.08 x 16 = 1.28 is frame 1. The repeated 25 shows that an unchanged
    // frame reports no change.
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.ticks);
        AITIME()->m_Count = step.ticks;
        EXPECT_EQ(book->Advance(), step.changed);
        EXPECT_EQ(book->GetCurrentFrame(), step.frame);
    }
    EXPECT_TRUE(g_causticsErrors.empty());
}

TEST_F(CausticsFlipBookTest, MissingFrameIsLoggedAndEarlierFramesStay)
{
    WriteFrames(3, 1);
    CausticsFlipBook* book = CAUSTICSFLIPBOOK();
    EXPECT_FALSE(book->Load(3, 1.0f));
    // Loading stops at the gap: frame 2 exists but is not taken, so the count stays an unbroken
    // run from frame 0.
    EXPECT_EQ(book->GetFrameCount(), 1);
    ASSERT_EQ(g_causticsErrors.size(), 1u);
    EXPECT_NE(g_causticsErrors[0].find(L"Failed to load texture caust01."), std::wstring::npos);
    // A single frame never changes.
    AITIME()->m_Count = 37;
    EXPECT_FALSE(book->Advance());

    // Asking for no frames is a success that empties the book, dropping the frame kept from the
    // failed load.
    EXPECT_TRUE(book->Load(0, 1.0f));
    EXPECT_EQ(book->GetCurrentTexture(), nullptr);
    EXPECT_FALSE(book->Advance());
}

TEST(CausticsFlipBookNames, TwoDigitsAtLeast)
{
    EXPECT_EQ(CausticsFlipBook::FrameName(0), L"caust00");
    EXPECT_EQ(CausticsFlipBook::FrameName(99), L"caust99");
    EXPECT_EQ(CausticsFlipBook::FrameName(100), L"caust100");
}
