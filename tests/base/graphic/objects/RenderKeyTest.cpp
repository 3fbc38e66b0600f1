// The render key: its byte layout and FNV-1 hash (expected values from render_key_fnv.py beside
// this file), the clamped slot numbers, packed colours and snow stages, the parts BuildRenderKey
// fills, and the two orders of the render lists.
#include "base/graphic/objects/RenderKey.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/objects/GraphicObjectImage.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Checks how a graphic object is condensed into a fixed-size key with a 32-bit hash, and how lists
// of such objects are ordered for drawing. The free helpers are tried first on literal values, and
// their results are then expected again in what BuildRenderKey stores. That test builds repeatedly
// on one object, so its steps depend on their order: each starts from the key the previous one
// left. The sorting test needs no key at all, only entry numbers and camera distances.
class RenderKeyTest : public ::testing::Test
{
protected:
    // gtest runs this after a failed assertion too, so a value such as the snowStages of 4 set
    // below cannot reach the next test.
    void TearDown() override
    {
        DeleteSingleton<GraphicSystemImpl>();
        DeleteSingleton<GraphicData>();
    }
};

// Both 300 and -1 clamp to 254, so the slot bytes are 0, 254, 254, 7. Changing a value here
// changes the expected hash, which then has to be computed again with the script.
RenderKey FilledKey()
{
    RenderKey key;
    key.textureSlotNumbers = {0, ClampSlotNumber(300), ClampSlotNumber(-1), 7};
    key.textureIds = {12, 40, -1, -1};
    key.keyEntryNumber = 5;
    key.packedColours = {PackColour(1.0f, 0.5f, 0.0f, 1.0f), 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    key.keyShader = 22;
    key.snowStages = {2, 1};
    return key;
}
} // namespace

TEST_F(RenderKeyTest, HashIsFnv1OverLittleEndianUnitsOfTheKeyBytes)
{
    // python3 tests/base/graphic/objects/render_key_fnv.py
    EXPECT_EQ(HashRenderKey(RenderKey{}), 0xC1FAE2C2u);
    EXPECT_EQ(HashRenderKey(FilledKey()), 0xCD553B60u);

    // The offsets follow from the field sizes: four slot bytes at 0, reserved bytes at 4, four
    // 32-bit texture ids at 8, the entry number at 24, five packed colours at 28, the shader at 48
    // and the snow stages at 52.
    const auto bytes = RenderKeyBytes(FilledKey());
    EXPECT_EQ(bytes[4], 255) << "the first reserved byte";
    EXPECT_EQ(bytes[8], 12);
    EXPECT_EQ(bytes[24], 5);
    EXPECT_EQ(bytes[28], 0xFF) << "red in the lowest byte";
    EXPECT_EQ(bytes[29], 0x7F);
    EXPECT_EQ(bytes[30], 0x00);
    EXPECT_EQ(bytes[31], 0xFF) << "alpha in the top byte";
    EXPECT_EQ(bytes[48], 22);
    EXPECT_EQ(bytes[52], 2);
    EXPECT_EQ(bytes[53], 1);
}

TEST_F(RenderKeyTest, SlotNumbersColoursAndSnowStagesPackAsStored)
{
    // Negative numbers and numbers above 254 all become 254, so a real slot 254 cannot be told
    // from a missing one.
    const std::pair<std::int32_t, std::uint8_t> slots[] = {{300, 254}, {-1, 254}, {-7, 254}, {254, 254},
                                                           {255, 254}, {0, 0},    {17, 17}};
    for (const auto& [number, expected] : slots)
    {
        EXPECT_EQ(ClampSlotNumber(number), expected) << number;
    }
    // From the top byte down this is alpha FF, blue 00, green 7F, red FF; green is 0.5 * 255 =
    // 127.5, cut to 127.
    EXPECT_EQ(PackColour(1.0f, 0.5f, 0.0f, 1.0f), 0xFF007FFFu);
    EXPECT_EQ(PackColour(0.0f, 0.0f, 0.0f, 0.0f), 0u);
    EXPECT_EQ(PackColour(0.999f, 0.0f, 0.0f, 0.0f), 254u) << "truncated, not rounded";

    struct SnowCase
    {
        std::uint32_t count;
        float factor;
        std::uint8_t stage;
    };
    // The stages follow (count - 1) * factor, cut to a whole number: 4 * 0.99 = 3.96 gives 3. A
    // count of 0 must give 0 and not wrap around.
    const SnowCase snow[] = {{1, 1.0f, 0},  {1, 0.7f, 0}, {0, 1.0f, 0}, {5, 0.5f, 2},
                             {5, 0.99f, 3}, {5, 1.0f, 4}, {9, 0.0f, 0}};
    for (const SnowCase& c : snow)
    {
        EXPECT_EQ(SnowStage(c.count, c.factor), c.stage) << c.count << " x " << c.factor;
    }
}

TEST_F(RenderKeyTest, BuildRenderKeyFillsOnlyTheAskedParts)
{
    GraphicObjectPtr object = new GraphicObjectImage(L"building", L"kiosk");
    EXPECT_EQ(object->renderKeyHash, 0u);
    EXPECT_EQ(object->renderKey.reservedA[0], 255);

    object->textureSlots.numbers = {3, 300, -1, 0};
    object->colours[0] = NiColorA(1.0f, 0.5f, 0.0f, 1.0f);
    object->shader = 22;
    object->snowFactors = {0.25f, 1.0f};
    // Key 9 is filled before key 2 so that the order in the render key shows sorting by key, not
    // by insertion.
    object->textureReplacements[9].textureNumber = 40;
    object->textureReplacements[2].textureNumber = 12;

    // The object's first slot is 3, so a slot still at 254 proves that nothing was copied.
    for (std::uint32_t parts : {0u, static_cast<std::uint32_t>(kRenderKeyEntryNumber)})
    {
        GraphicObject::BuildRenderKey(object, parts);
        EXPECT_EQ(object->renderKeyHash, 0u) << "flags " << parts << " alone change nothing";
        EXPECT_EQ(object->renderKey.textureSlotNumbers[0], 254);
    }
    GraphicObject::BuildRenderKey(nullptr, kRenderKeyTextures);

    GraphicObject::BuildRenderKey(object, kRenderKeyTextures | kRenderKeyEntryNumber);
    EXPECT_EQ(object->renderKey.textureSlotNumbers, (std::array<std::uint8_t, 4>{3, 254, 254, 0}));
    EXPECT_EQ(object->renderKey.textureIds, (std::array<std::int32_t, 4>{12, 40, -1, -1})) << "key order, then -1";
    EXPECT_EQ(object->renderKey.keyEntryNumber, -1) << "the first slot names no entry";
    EXPECT_EQ(object->renderKey.packedColours[0], 0u) << "colours were not asked for";
    EXPECT_EQ(object->renderKeyHash, HashRenderKey(object->renderKey));

    // Four stages give 4 * 1.0 = 4 and 4 * 0.25 = 1, the same results as a count of 5 passed to
    // SnowStage.
    GRAPHICSYSTEM()->snowStages = 4;
    GraphicObject::BuildRenderKey(object, kRenderKeyColours | kRenderKeySnow);
    EXPECT_EQ(object->renderKey.packedColours[0], 0xFF007FFFu);
    EXPECT_EQ(object->renderKey.packedColours[1], 0u);
    EXPECT_EQ(object->renderKey.keyShader, 22);
    EXPECT_EQ(object->renderKey.snowStages, (std::array<std::uint8_t, 2>{4, 1})) << "the second factor comes first";
    EXPECT_EQ(object->renderKeyHash, HashRenderKey(object->renderKey));

    // With keys 2 and 9 this makes seven replacements for four places; 22 to 24 are dropped.
    for (std::uint32_t key = 20; key < 25; ++key)
    {
        object->textureReplacements[key].textureNumber = static_cast<std::int32_t>(key);
    }
    GraphicObject::BuildRenderKey(object, kRenderKeyTextures);
    EXPECT_EQ(object->renderKey.textureIds, (std::array<std::int32_t, 4>{12, 40, 20, 21})) << "only the first four";
}

TEST_F(RenderKeyTest, RenderListsSortByEntryThenFarToNear)
{
    struct Case
    {
        std::int32_t numberA;
        float distanceA;
        std::int32_t numberB;
        float distanceB;
        int order;     // CompareRenderOrder's sign
        int farToNear; // CompareFarToNear's sign
    };
    // The lower entry number goes first whatever the distance; within one entry the farther object
    // does. 10.2 and 10.9 count as equal, and CompareFarToNear ignores the entry number.
    const Case cases[] = {
        {1, 10.0f, 2, 500.0f, -1, 1}, {2, 10.0f, 1, 500.0f, 1, 1}, {3, 500.0f, 3, 10.0f, -1, -1},
        {3, 10.0f, 3, 500.0f, 1, 1},  {3, 10.2f, 3, 10.9f, 0, 0},  {3, 10.9f, 3, 10.2f, 0, 0},
        {-1, 0.0f, -1, 0.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        GraphicObjectPtr a = new GraphicObjectImage(L".", L"a");
        GraphicObjectPtr b = new GraphicObjectImage(L".", L"b");
        a->graphicDataNumber = c.numberA;
        a->cameraDistance = c.distanceA;
        b->graphicDataNumber = c.numberB;
        b->cameraDistance = c.distanceB;
        GraphicObject* entryA = a;
        GraphicObject* entryB = b;
        // The comparators follow the qsort convention, where only the sign of the result has a
        // meaning.
        const auto sign = [](int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); };
        EXPECT_EQ(sign(CompareRenderOrder(&entryA, &entryB)), c.order) << c.numberA << "/" << c.distanceA;
        EXPECT_EQ(sign(CompareFarToNear(&entryA, &entryB)), c.farToNear) << c.distanceA << " vs " << c.distanceB;
    }

    GraphicObjectPtr objects[3] = {new GraphicObjectImage(L".", L"x"), new GraphicObjectImage(L".", L"y"),
                                   new GraphicObjectImage(L".", L"z")};
    objects[0]->cameraDistance = 5.0f;
    objects[1]->cameraDistance = 50.0f;
    objects[2]->cameraDistance = 20.0f;
    // qsort moves raw bytes, so it gets plain pointers while the smart pointers in objects keep
    // the ownership.
    GraphicObject* list[3] = {objects[0], objects[1], objects[2]};
    std::qsort(list, 3, sizeof(list[0]), CompareFarToNear);
    EXPECT_EQ(list[0], objects[1]);
    EXPECT_EQ(list[1], objects[2]);
    EXPECT_EQ(list[2], objects[0]);
}
