// Icons over objects and billboards of far objects, as the billboard renderer receives them.
#include "GraphicSystemFixture.h"

#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/ObjectIconFields.h"
#include "base/graphic/system/SpriteDrawRules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace
{
// Sprites by (folder, name), each at the index given.
class SpriteTable : public SpriteLookup
{
public:
    // The key pairs folder first and name second, the reverse of the parameter order. On a miss
    // the index stays as the caller left it.
    bool FindSprite(std::uint16_t& index, const std::wstring& name, const std::wstring& folder) const override
    {
        const auto found = sprites.find({folder, name});
        if (found == sprites.end())
        {
            return false;
        }
        index = found->second;
        return true;
    }
    std::map<std::pair<std::wstring, std::wstring>, std::uint16_t> sprites;
};

constexpr std::uint16_t kNone = BillboardRenderer::kNoHandle;

class GraphicSystemIconsTest : public GraphicSystemFixture
{
protected:
    void SetUp() override
    {
        GraphicSystemFixture::SetUp();
        GRAPHICCONFIG()->enabledFeatures |= GraphicFeatureBit::Icons;
        // A renderer of its own per test, so that no draws or handles carry over from one test to
        // the next.
        system->billboardRenderer = std::make_unique<BillboardRenderer>();
        system->billboardRenderer->Initialize(&table, 37);
        // Kind k shows sprite 100 + k; kind 0 none.
        system->iconSprites = {0, 101, 102, 103, 104, 105, 106, 107, 108, 109};
        object = MakeObject(L"thing", L"model");
        graphic = Shown(object);
        ASSERT_NE(graphic, nullptr);
        // At 100 of 1000 an icon is well short of the fade, which begins at 800, so tests that
        // leave these distances alone get an alpha of 1.
        graphic->farDistance = 1000.0f;
        graphic->cameraDistance = 100.0f;
        SetIconHandles(*object, kNone, kNone);
    }

    // The defaults suit kinds 1 to 9, whose sprite comes from iconSprites. Only kind 11 takes its
    // sprites and overlay from the entry itself.
    IconListEntry Entry(std::uint32_t kind, std::uint32_t sprite = 0, std::uint32_t second = 0, float overlay = 0.0f)
    {
        return {graphic, object.Get(), kind, sprite, second, overlay};
    }
    // The frame's draws after one icon of the entry.
    const std::vector<BillboardRenderer::SpriteDraw>& Draw(const IconListEntry& entry)
    {
        // Starting a frame empties the list, so the result holds this icon's draws alone. It
        // refers to the renderer's own list and is not a copy: check it before the next call.
        system->billboardRenderer->BeginFrame();
        system->DrawIcon(NiPoint3(1.0f, 2.0f, 3.0f), &entry, nullptr);
        return system->billboardRenderer->GetSpriteDraws();
    }

    SpriteTable table;
    GameObjectPtr object;
    GraphicObject* graphic = nullptr;
};

TEST(SpriteDrawRulesTest, FramesFadeAndSizes)
{
    // The progress times the frame count is cut, not rounded: 4 x 0.99 = 3.96 gives 3 and 4 x 0.6
    // = 2.4 gives 2. A progress of exactly 1 would give 4 and is held at 3.
    EXPECT_EQ(IconFrameIndex(4, 0.99f), 3u) << "close to 1 is the last frame, not one past it";
    EXPECT_EQ(IconFrameIndex(4, 0.6f), 2u);
    EXPECT_EQ(IconFrameIndex(4, 0.0f), 0u);
    EXPECT_EQ(IconFrameIndex(4, 1.0f), 3u);
    EXPECT_EQ(IconFrameIndex(0, 0.5f), 0u) << "no frames";

    // The alpha is whole up to 80 % of the view distance and falls in a straight line over the
    // rest: at 900 of 1000 it is (1000 - 900) / 200 = 0.5.
    EXPECT_FLOAT_EQ(SpriteFadeAlpha(1000.0f, 800.0f), 1.0f);
    EXPECT_NEAR(SpriteFadeAlpha(1000.0f, 900.0f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(SpriteFadeAlpha(1000.0f, 1000.0f), 0.0f);
    EXPECT_FLOAT_EQ(SpriteFadeAlpha(1000.0f, 5000.0f), 0.0f) << "never negative";
    EXPECT_FLOAT_EQ(SpriteFadeAlpha(0.0f, 0.0f), 0.0f) << "a view distance of 0 shows nothing";

    // distance, max size -> size with the scales 2 and 1.5.
    const struct
    {
        float distance;
        float maxSize;
        float size;
    } sizes[] = {{0.0f, -1.0f, 75.0f},
                 {225.0f, -1.0f, 75.0f},
                 {22500.0f, -1.0f, 3000.0f},
                 {22500.0f, 500.0f, 1500.0f},
                 {22500.0f, 0.0f, 3000.0f}};
    for (const auto& c : sizes)
    {
        // The distance is divided by 22.5, held between 25 and the maximum, and only then scaled
        // by 2 x 1.5 = 3. So 225 gives 10, raised to 25, then 75; 22500 gives 1000, cut to 500,
        // then 1500. A maximum of 0 or below sets no limit.
        EXPECT_FLOAT_EQ(IconSize(c.distance, 22.5f, 25.0f, c.maxSize, 2.0f, 1.5f), c.size)
            << c.distance << " " << c.maxSize;
    }
}

TEST_F(GraphicSystemIconsTest, AnIconFadesOutTowardsItsViewDistanceAndIsSizedByDistance)
{
    // The system's scale and the configured one multiply to 3. They differ so that leaving out
    // either one shows in the width.
    system->iconScale = 2.0f;
    GRAPHICCONFIG()->iconScale = 1.5f;
    graphic->cameraDistance = 900.0f;
    const auto& faded = Draw(Entry(3));
    ASSERT_EQ(faded.size(), 1u);
    EXPECT_EQ(faded[0].sprite, 103);
    EXPECT_NEAR(faded[0].colour.a, 0.5f, 1e-5f);
    // 900 / 22.5 = 40 lies above the minimum of 25, so the width is 40 x 3 = 120.
    EXPECT_FLOAT_EQ(faded[0].width, 900.0f / 22.5f * 3.0f);
    EXPECT_FLOAT_EQ(faded[0].height, faded[0].width);
    EXPECT_EQ(faded[0].position, NiPoint3(1.0f, 2.0f, 3.0f));
    // The handle is the place of the instance in the frame's draws, here the first. A kind with
    // one sprite leaves the second handle alone.
    EXPECT_EQ(IconHandleOf(*object, 0), 0);
    EXPECT_EQ(IconHandleOf(*object, 1), kNone);

    graphic->cameraDistance = 1000.0f;
    // Cleared because the draw above stored handle 0; otherwise the check below could not tell an
    // old handle from a new one.
    SetIconHandles(*object, kNone, kNone);
    EXPECT_TRUE(Draw(Entry(3)).empty()) << "at the view distance";
    EXPECT_EQ(IconHandleOf(*object, 0), kNone);

    // With fading off the view distance no longer holds the icon back either: 5000 is five times
    // as far as the graphic is seen, and it is still drawn.
    system->fadeOutIndication = false;
    graphic->cameraDistance = 5000.0f;
    const auto& unfaded = Draw(Entry(3));
    ASSERT_EQ(unfaded.size(), 1u);
    EXPECT_FLOAT_EQ(unfaded[0].colour.a, 1.0f) << "fading off: always whole";

    // 10 / 22.5 is about 0.44, which is raised to the minimum of 25 before the scales apply.
    graphic->cameraDistance = 10.0f;
    const auto& near = Draw(Entry(3));
    ASSERT_EQ(near.size(), 1u);
    EXPECT_FLOAT_EQ(near[0].width, 25.0f * 2.0f * 1.5f) << "never below the minimum times the scales";
}

TEST_F(GraphicSystemIconsTest, TwoLayerIconsBlendByTheOverlay)
{
    // The first layer weighs 1 - overlay and the second weighs overlay; a layer of weight 0 is
    // left out and gets no handle. A second sprite of 0xFFFFFFFF means there is none, and the
    // first then keeps its whole weight whatever the overlay.
    const struct
    {
        float overlay;
        std::uint32_t second;
        std::vector<std::pair<std::uint16_t, float>> draws; // sprite, weight
        bool firstHandle;
        bool secondHandle;
    } cases[] = {
        {0.0f, 52, {{51, 1.0f}}, true, false},
        {0.25f, 52, {{51, 0.75f}, {52, 0.25f}}, true, true},
        {0.5f, 52, {{51, 0.5f}, {52, 0.5f}}, true, true},
        {1.0f, 52, {{52, 1.0f}}, false, true},
        {0.5f, 0xFFFFFFFFu, {{51, 1.0f}}, true, false},
    };
    for (const auto& c : cases)
    {
        // Without this the handles of the previous case would remain: the case with overlay 1
        // expects no first handle, right after one that stored it.
        SetIconHandles(*object, kNone, kNone);
        const auto& draws = Draw(Entry(11, 51, c.second, c.overlay));
        // Must stop the test on a mismatch, as the loop below indexes both lists by the same i.
        ASSERT_EQ(draws.size(), c.draws.size()) << c.overlay;
        for (std::size_t i = 0; i < draws.size(); ++i)
        {
            EXPECT_EQ(draws[i].sprite, c.draws[i].first) << c.overlay;
            EXPECT_FLOAT_EQ(draws[i].weight, c.draws[i].second) << c.overlay;
        }
        EXPECT_EQ(IconHandleOf(*object, 0) != kNone, c.firstHandle) << c.overlay;
        EXPECT_EQ(IconHandleOf(*object, 1) != kNone, c.secondHandle) << c.overlay;
        // The handles lead the pick pass back to the very instances.
        if (c.secondHandle)
        {
            ASSERT_NE(system->billboardRenderer->GetSpriteDraw(IconHandleOf(*object, 1)), nullptr);
            EXPECT_EQ(system->billboardRenderer->GetSpriteDraw(IconHandleOf(*object, 1))->sprite, 52);
        }
    }
}

TEST_F(GraphicSystemIconsTest, NothingIsDrawnForKindsWithoutASpriteOrWhileIconsAreOff)
{
    // Kind 10 is one past the ten table entries and 12 is one past the two-layer kind. The sprites
    // in the entry are valid, so a kind wrongly treated as two-layered would show up as draws.
    for (const std::uint32_t kind : {0u, 10u, 12u, 0xFFFFFFFFu})
    {
        EXPECT_TRUE(Draw(Entry(kind, 51, 52, 0.5f)).empty()) << kind;
    }
    // Sprite 0 in the table stands for no sprite, as it does for kind 0.
    system->iconSprites[4] = 0;
    EXPECT_TRUE(Draw(Entry(4)).empty()) << "a kind whose sprite is missing";
    system->iconSprites.clear();
    EXPECT_TRUE(Draw(Entry(1)).empty()) << "before the icon sprites were looked up";
    system->iconSprites = {0, 101, 102};
    // Shows that this entry does draw with a short table, so the empty results below come from the
    // switches alone.
    EXPECT_EQ(Draw(Entry(1)).size(), 1u);

    system->hideIcons = true;
    EXPECT_TRUE(Draw(Entry(1)).empty());
    // Put back so that the feature bit alone is what stops the next draw.
    system->hideIcons = false;
    GRAPHICCONFIG()->enabledFeatures &= ~GraphicFeatureBit::Icons;
    // The successful draw of kind 1 above stored a handle, which would spoil the last check.
    SetIconHandles(*object, kNone, kNone);
    EXPECT_TRUE(Draw(Entry(1)).empty());
    EXPECT_EQ(IconHandleOf(*object, 0), kNone);
}

TEST_F(GraphicSystemIconsTest, BillboardsShowOnlyForObjectsTheAtlasesHold)
{
    table.sprites[{L"model", L"thing"}] = 4;
    // Registered before the atlas knew it: no billboard.
    EXPECT_FALSE(graphic->graphicFlags & GraphicObject::kGraphicHasBillboard);
    system->billboardRenderer->BeginFrame();
    system->DrawObjectBillboard(nullptr, graphic);
    EXPECT_TRUE(system->billboardRenderer->GetBillboardDraws().empty());

    // The billboard flag is settled when a graphic is made, so a second object of the same name
    // and folder is needed; the first keeps its state.
    GameObjectPtr second = MakeObject(L"thing", L"model");
    GraphicObject* far = Shown(second);
    ASSERT_NE(far, nullptr);
    ASSERT_TRUE(far->graphicFlags & GraphicObject::kGraphicHasBillboard);
    far->farDistance = 1000.0f;
    // (1000 - 950) / 200 = 0.25 is the alpha expected below.
    far->cameraDistance = 950.0f;
    far->translation = NiPoint3(5.0f, 6.0f, 7.0f);
    far->angles.z = 3.14159265f * 1.2f; // 0.6 of a turn: frame 2 of 4
    system->DrawObjectBillboard(nullptr, far);
    const auto& draws = system->billboardRenderer->GetBillboardDraws();
    // No new frame was begun since the first graphic was passed in, so a count of 1 also shows
    // that it added nothing.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].objectId, second->GetId());
    EXPECT_EQ(draws[0].sprite, 5) << "the id is the atlas index plus 1";
    EXPECT_EQ(draws[0].frame, 2u);
    EXPECT_NEAR(draws[0].colour.a, 0.25f, 1e-4f);
    EXPECT_EQ(draws[0].position, NiPoint3(5.0f, 6.0f, 7.0f));

    far->cameraDistance = 1200.0f;
    // Needed because the billboard drawn at 950 would otherwise still be in the list.
    system->billboardRenderer->BeginFrame();
    system->DrawObjectBillboard(nullptr, far);
    EXPECT_TRUE(system->billboardRenderer->GetBillboardDraws().empty()) << "faded out";
}
} // namespace
