// Pictures of the graphic data named by the indication entries: loaded once into the icon
// container, handed out as copies, and the life bars made of them.
#include "ScreenTest.h"

#include "base/graphic/data/GraphicData.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/layers/Layer.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiGraphicPictures.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiLifeBars.h"

#include <map>

namespace
{
// Each test starts with loaded icons, a fresh indication system and an empty screenLayer to
// receive the pictures. The entries added in SetUp cover the ways a request can succeed or fail,
// and the tests reach them by entry name alone.
class GuiGraphicPicturesTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        WriteIconSizes();
        ASSERT_TRUE(GuiLoadGameIcons());
        // Replaces the whole system, so no entry of an earlier test can answer a request here.
        GRAPHICSYSTEM()->indications = std::make_unique<IndicationSystem>();
        IndicationSystem& indications = *GRAPHICSYSTEM()->indications;
        indications.AddIndicationEntry({L"hungry", true, true, L"indication", L"hungry_full", L"hungry_empty"});
        indications.AddIndicationEntry({L"sleep", false, true, L"indication", L"sleep_full", L""});
        // Same folder and picture name as "hungry", so the third value, false here, is what makes
        // a request for "plain" give nothing.
        indications.AddIndicationEntry({L"plain", false, false, L"indication", L"hungry_full", L""});
        indications.AddIndicationEntry({L"nofolder", false, true, L"", L"hungry_full", L""});
        // No graphic data entry is ever added under the name "unregistered", so the lookup fails
        // after the indication entry itself was found.
        indications.AddIndicationEntry({L"nofile", false, true, L"indication", L"unregistered", L""});
        for (const char* name : {"hungry_full", "hungry_empty", "sleep_full"})
        {
            // The stored path is what TextureOf is compared with later. The graphic data entry is
            // added under the same bare name that the indication entries use, which links the two.
            files[name] = AddPicture(std::string("cast/indication/") + name + ".tga", 16, 64);
            ASSERT_TRUE(GRAPHICDATA()->AddEntry(files[name], L"indication", ToWide(name), L"TGA", 0));
        }
        screenLayer = std::make_unique<gui::Layer>(nullptr, L"status", gui::GuiTypeContainer);
    }
    void TearDown() override
    {
        // The layer goes first, while the icon container and the base fixture its pictures were
        // made under are still there.
        screenLayer.reset();
        GuiReleaseGameIcons();
        ScreenTest::TearDown();
    }

    std::map<std::string, std::wstring> files;
    std::unique_ptr<gui::Layer> screenLayer;
};
} // namespace

TEST_F(GuiGraphicPicturesTest, EntriesGiveCopiesOfTheirPictures)
{
    const struct
    {
        const wchar_t* entry;
        bool alternative;
        // Null means that the request must give no picture.
        const char* file;
    } cases[] = {
        {L"hungry", false, "hungry_full"},
        {L"hungry", true, "hungry_empty"},
        // No alternative: the normal picture.
        {L"sleep", true, "sleep_full"},
        {L"plain", false, nullptr},
        {L"nofolder", false, nullptr},
        {L"nofile", false, nullptr},
        {L"unknown", false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.entry)) + (c.alternative ? " alternative" : ""));
        gui::Picture* picture = GuiGetGraphicPicture(c.entry, c.alternative, screenLayer.get());
        if (!c.file)
        {
            EXPECT_EQ(picture, nullptr);
            continue;
        }
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(TextureOf(picture), files[c.file]);
        EXPECT_EQ(picture->parent, screenLayer.get());
        // A new copy is appended, so it is the last child of the layer right after the call.
        EXPECT_EQ(screenLayer->children.back(), picture);
    }
    // "hungry" worked above, so the missing parent alone is the reason for the null.
    EXPECT_EQ(GuiGetGraphicPicture(L"hungry", false, nullptr), nullptr);
}

TEST_F(GuiGraphicPicturesTest, PicturesLoadOnceAndAgainAfterTheIconsReload)
{
    // Counted before the first request, because a picture is loaded only when it is first asked
    // for.
    const std::size_t iconChildren = GuiGetIconContainer()->children.size();
    gui::Picture* first = GuiGetGraphicPicture(L"hungry", false, screenLayer.get());
    gui::Picture* second = GuiGetGraphicPicture(L"hungry", true, screenLayer.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The normal and the alternative picture are two files, so the container grows by two. The
    // copies handed out are children of screenLayer and do not count here.
    EXPECT_EQ(GuiGetIconContainer()->children.size(), iconChildren + 2);

    // The loaded pictures go with the icon container; the next request loads them anew.
    GuiReleaseGameIcons();
    // The request fails without a container instead of creating one, so the icons must be loaded
    // before pictures are asked for.
    EXPECT_EQ(GuiGetGraphicPicture(L"hungry", false, screenLayer.get()), nullptr) << "no icon container";
    ASSERT_TRUE(GuiLoadGameIcons());
    gui::Picture* again = GuiGetGraphicPicture(L"hungry", false, screenLayer.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TextureOf(again), files["hungry_full"]);
}

TEST_F(GuiGraphicPicturesTest, IndicationBarFillsFromTheBottom)
{
    gui::LifeBar* bar = GuiCreateGraphicLifeBar(L"hungry", screenLayer.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parent, screenLayer.get());
    // The two names cross over: fillPicture shows the entry's normal picture "hungry_full", while
    // fullPicture shows the alternative, "hungry_empty".
    EXPECT_EQ(TextureOf(bar->fillPicture), files["hungry_full"]);
    EXPECT_EQ(TextureOf(bar->fullPicture), files["hungry_empty"]);
    EXPECT_TRUE(bar->fillPicture->visible);
    EXPECT_TRUE(bar->valueToolTip);
    EXPECT_EQ(bar->growthSide, gui::LifeBar::kFromBottom);

    gui::LifeBar* single = GuiCreateGraphicLifeBar(L"sleep", screenLayer.get());
    ASSERT_NE(single, nullptr);
    // Without an alternative both parts of the bar use the normal picture, but as two separate
    // copies, so changing one part leaves the other alone.
    EXPECT_EQ(TextureOf(single->fullPicture), files["sleep_full"]);
    EXPECT_NE(single->fullPicture, single->fillPicture);

    // No bar is made when the entry gives no picture, when no entry has the name, or when there is
    // no parent.
    EXPECT_EQ(GuiCreateGraphicLifeBar(L"plain", screenLayer.get()), nullptr);
    EXPECT_EQ(GuiCreateGraphicLifeBar(L"", screenLayer.get()), nullptr);
    EXPECT_EQ(GuiCreateGraphicLifeBar(L"hungry", nullptr), nullptr);
}
