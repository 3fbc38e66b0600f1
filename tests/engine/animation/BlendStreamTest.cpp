/*
 * Checks how blend interpolators are written to and read from a scene stream. Some tests build
 * blends in memory and send them through a save and a load; others assemble the file bytes by
 * hand, so that older layouts, contradictory counts, wrong links and truncated data reach the
 * loader. BlendFile writes header, items and footer around a block that the test supplies as a
 * callback, and Load keeps the resulting stream together with its success flag. Field order and
 * width in those callbacks are the file format itself.
 */
#include "AnimationTestSupport.h"
#include "TestInterpolators.h"

#include "engine/animation/NiBSplineData.h"
#include "engine/animation/NiBlendBoolInterpolator.h"
#include "engine/animation/NiBlendColorInterpolator.h"
#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/animation/NiBlendPoint3Interpolator.h"
#include "engine/animation/NiBlendQuaternionInterpolator.h"
#include "engine/animation/NiBlendTransformInterpolator.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace
{
// Two items of the stand-in, weighted 1 and 3 at priority 2, evaluated once so the cached value
// is set.
template <class Blend, class Make, class Evaluate> NiPointer<Blend> EvaluatedBlend(Make make, Evaluate evaluate)
{
    // The arguments are manager control, weight threshold and slot count. Two items go into three
    // slots, so an empty slot travels through the file as well.
    NiPointer<Blend> blend = new Blend(false, 0.05f, 3);
    // The last argument scales the weight: 1 * 1.0 = 1 here and 3 * 0.5 = 1.5 for the next item.
    // Normalised over the sum of 2.5 that gives 0.4 and 0.6, the numbers the round trip checks.
    blend->AddItem(make(0), 1.0f, 2, 1.0f);
    blend->AddItem(make(1), 3.0f, 2, 0.5f);
    blend->SetItemTime(0, 0.5f);
    evaluate(*blend);
    return blend;
}

// A file of a blend followed by `items` stand-ins, the blend's block written by the caller.
SceneBytes BlendFile(std::uint32_t version, const char* blendClass, std::uint32_t items,
                     const std::function<void(SceneBytes&)>& block, float itemValue = 4.0f)
{
    // Up to this version an extra zero word stands in front of each object, the blend as well as
    // the items; later files go straight from one object to the next.
    const bool groups = version <= NiStream::Version(10, 1, 0, 113);
    SceneBytes b;
    // The blend is object 0 and the items follow, so a callback reaches them through links 1 to
    // `items`. Both class names are listed even when there are no items.
    b.Header(version, 1 + items).U16(2).String(blendClass).String("TestConstantInterpolator").U16(0);
    for (std::uint32_t i = 0; i < items; ++i)
    {
        b.U16(1);
    }
    b.U32(0);
    if (groups)
    {
        b.U32(0);
    }
    // The items follow without padding or a length field, so the callback must write exactly the
    // fields of this version; one byte too many or too few shifts all that comes after.
    block(b);
    for (std::uint32_t i = 0; i < items; ++i)
    {
        if (groups)
        {
            b.U32(0);
        }
        // Values count up from itemValue: with the default, the items give 4 and 5, so a blended
        // result shows which weight was applied to which item.
        b.U8(TestConstantInterpolator::FLOAT).F32(itemValue + static_cast<float>(i));
    }
    // The footer names one top object, index 0, which is the blend.
    return b.U32(1).U32(0);
}

// The current layout of a float blend of two slots over objects 1 and 2.
void CurrentBlock(SceneBytes& b, std::uint8_t count, std::uint8_t single, std::uint32_t link0, std::uint32_t link1,
                  std::uint32_t singleLink)
{
    // The block has two slots whatever `count` says, which lets a caller pass a count, a single
    // index or a single link that contradicts the slots.
    b.U8(0).U8(2).F32(0.0f);
    // Both items below have priority 3, so 3 is the highest priority and there is no next one,
    // written as the byte 0x80.
    b.U8(count).U8(single).U8(3).U8(0x80);
    b.F32(-FLT_MAX).F32(-FLT_MAX).F32(-FLT_MAX).F32(-FLT_MAX);
    // A slot is link, weight, normalised weight, priority and a last weight factor, 17 bytes. The
    // stored 0.5 stays the same even if the caller makes one of the links null.
    b.U32(link0).F32(1).F32(0.5f).U8(3).F32(1);
    b.U32(link1).F32(1).F32(0.5f).U8(3).F32(1);
    b.U32(singleLink);
    b.F32(-FLT_MAX);
}

// Top returns a bare pointer and takes no reference, so keep the Loaded alive while the object is
// in use. It gives null when the stream has no objects.
struct Loaded
{
    std::unique_ptr<NiStream> m_pkStream;
    bool m_bLoaded;
    NiObject* Top() const { return m_pkStream->GetObjectCount() ? m_pkStream->GetObjectAt(0) : nullptr; }
};

// The stream is returned after a failed load too, because callers read its error code and message.
Loaded Load(const SceneBytes& b)
{
    Loaded loaded{std::make_unique<NiStream>(), false};
    loaded.m_bLoaded = loaded.m_pkStream->LoadFromBuffer(b.Data(), b.Size());
    return loaded;
}
} // namespace

TEST(BlendStream, EveryKindRoundTrips)
{
    ScopedTestInterpolatorClass testClass;
    using T = TestConstantInterpolator;
    std::vector<std::pair<const char*, NiPointer<NiBlendInterpolator>>> blends;
    blends.emplace_back(
        "float", EvaluatedBlend<NiBlendFloatInterpolator>([](int i) { return T::Float(1.0f + static_cast<float>(i)); },
                                                          [](NiBlendInterpolator& b)
                                                          {
                                                              float v;
                                                              b.EvaluateFloat(1.0f, nullptr, v);
                                                          }));
    // The rest evaluate without values of their kind (the stand-ins stream only a float), so
    // they also carry their invalid values through the file.
    blends.emplace_back("point", EvaluatedBlend<NiBlendPoint3Interpolator>([](int i) { return T::Float(float(i)); },
                                                                           [](NiBlendInterpolator& b)
                                                                           {
                                                                               NiPoint3 v;
                                                                               b.EvaluatePoint3(1.0f, nullptr, v);
                                                                           }));
    // The evaluate step is empty here and for the kinds below, so these blends reach the writer
    // without ever having been evaluated.
    blends.emplace_back("color", EvaluatedBlend<NiBlendColorInterpolator>([](int i) { return T::Float(float(i)); },
                                                                          [](NiBlendInterpolator&) {}));
    blends.emplace_back("bool", EvaluatedBlend<NiBlendBoolInterpolator>([](int i) { return T::Float(float(i)); },
                                                                        [](NiBlendInterpolator&) {}));
    blends.emplace_back("quaternion", EvaluatedBlend<NiBlendQuaternionInterpolator>(
                                          [](int i) { return T::Float(float(i)); }, [](NiBlendInterpolator&) {}));
    blends.emplace_back("transform", EvaluatedBlend<NiBlendTransformInterpolator>(
                                         [](int i) { return T::Float(float(i)); }, [](NiBlendInterpolator&) {}));
    for (const auto& [name, blend] : blends)
    {
        blend->SetOnlyUseHighestWeight(false);
        NiPointer<NiBlendInterpolator> loaded = RoundTrip(blend.Get());
        ASSERT_NE(loaded, nullptr) << name;
        // Weights still pending at the write are normalised before they are stored.
        EXPECT_TRUE(loaded->IsEqualTo(blend)) << name;
        EXPECT_FLOAT_EQ(loaded->GetNormalizedWeight(1), 0.6f) << name;
        EXPECT_FLOAT_EQ(loaded->GetWeightThreshold(), 0.05f) << name;
        // Two items are present, so neither is the single one.
        EXPECT_EQ(loaded->GetSingleIndex(), NiBlendInterpolator::INVALID_INDEX) << name;
        // The last time comes back invalid even for the two blends that were evaluated at time 1
        // before they were written.
        EXPECT_EQ(loaded->GetLastTime(), InvalidValue::Time) << name;
    }
    float value = 0.0f;
    // The items were made with the values 1 and 2, so the reloaded float blend must give 0.4 * 1 +
    // 0.6 * 2 = 1.6.
    ASSERT_TRUE(RoundTrip(blends[0].second.Get())->EvaluateFloat(2.0f, nullptr, value));
    EXPECT_FLOAT_EQ(value, 0.4f * 1.0f + 0.6f * 2.0f);
}

TEST(BlendStream, ManagedBlendsWriteNoItems)
{
    ScopedTestInterpolatorClass testClass;
    NiPointer<NiBlendTransformInterpolator> managed = new NiBlendTransformInterpolator(true, 0.25f, 2);
    // Both slots are filled before saving, so the zero count and the null slot checked below can
    // only come from the trip through the file.
    managed->AddItem(TestConstantInterpolator::Transform({}), 1, 0, 1);
    managed->AddItem(TestConstantInterpolator::Transform({}), 1, 0, 1);
    const std::vector<std::uint8_t> bytes = SaveToBytes({managed.Get()});
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), std::uint32_t(bytes.size())));
    auto* loaded = NiDynamicCast<NiBlendTransformInterpolator>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->GetManagerControlled());
    // The slot array keeps its size although nothing is in it, which leaves room for the AddItem
    // at the end to return slot 0.
    EXPECT_EQ(loaded->GetArraySize(), 2);
    EXPECT_EQ(loaded->GetInterpCount(), 0);
    EXPECT_EQ(loaded->GetInterpolator(0), nullptr);
    EXPECT_FLOAT_EQ(loaded->GetWeightThreshold(), 0.25f);
    // The sequences fill the free slots.
    EXPECT_EQ(loaded->AddItem(TestConstantInterpolator::Transform({}), 1, 0, 1), 0);
}

TEST(BlendStream, OlderLayoutsRead)
{
    ScopedTestInterpolatorClass testClass;
    struct Case
    {
        std::uint32_t m_uiVersion;
        bool m_bWideCounts;
        bool m_bSingleLink;
    };
    // Together the versions cover both switches: 106 has wide counts and no single link, 109 has
    // wide counts with the link, and 111 has narrow counts with the link.
    for (const Case c :
         {Case{NiStream::Version(10, 1, 0, 106), true, false}, Case{NiStream::Version(10, 1, 0, 109), true, true},
          Case{NiStream::Version(10, 1, 0, 111), false, true}})
    {
        SCOPED_TRACE(c.m_uiVersion);
        const SceneBytes file = BlendFile(c.m_uiVersion, "NiBlendFloatInterpolator", 2,
                                          [&](SceneBytes& b)
                                          {
                                              // The wide form puts 0xAB in the upper byte, so
                                              // small(2) writes 0xAB02. The checks still expect 2,
                                              // which means that only the low byte may count.
                                              auto small = [&](std::uint8_t v)
                                              { c.m_bWideCounts ? b.U16(std::uint16_t(0xAB00 | v)) : b.U8(v); };
                                              // Wide priorities also reduce to their low byte,
                                              // 0x107 to 7, with one exception: 0x80000000 has a
                                              // low byte of 0 but must be read as NO_PRIORITY, not
                                              // as priority 0.
                                              auto priority = [&](std::uint32_t wide, std::uint8_t narrow)
                                              { c.m_bWideCounts ? b.U32(wide) : b.U8(narrow); };
                                              small(2);
                                              if (c.m_bWideCounts)
                                              {
                                                  // Wide files have another 16-bit word after the slot
                                                  // count. It is 0xFFFF here and 0 in the transform
                                                  // file further down, and neither value may influence
                                                  // the result.
                                                  b.U16(0xFFFF);
                                              }
                                              b.U32(1).F32(1).F32(0.25f);
                                              priority(0x80000000u, 0x80);
                                              b.F32(1);
                                              b.U32(2).F32(3).F32(0.75f);
                                              priority(0x00000107u, 7);
                                              b.F32(1);
                                              // Manager control, threshold and the highest-weight
                                              // flag come after the slots in these layouts, while
                                              // the current layout has the threshold ahead of
                                              // them.
                                              b.U8(0).F32(0.1f).U8(1);
                                              small(2);
                                              // With two items there is no single index; 0xFF, or
                                              // 0xABFF in the wide form, must come out as
                                              // INVALID_INDEX.
                                              small(0xFF);
                                              if (c.m_bSingleLink)
                                              {
                                                  // A null link and an unset time, eight bytes in all.
                                                  // Version 106 does not have them, and a reader
                                                  // expecting them there would swallow the priorities
                                                  // that follow.
                                                  b.U32(0xFFFFFFFFu).F32(-FLT_MAX);
                                              }
                                              priority(7, 7);
                                              priority(0x80000000u, 0x80);
                                              // The cached value differs from the blended 4.75
                                              // expected below, so returning it instead of
                                              // evaluating would be noticed.
                                              b.F32(3.5f);
                                          });
        Loaded loaded = Load(file);
        ASSERT_TRUE(loaded.m_bLoaded) << loaded.m_pkStream->GetLastErrorMessage();
        auto* blend = NiDynamicCast<NiBlendFloatInterpolator>(loaded.Top());
        ASSERT_NE(blend, nullptr);
        EXPECT_EQ(blend->GetArraySize(), 2);
        EXPECT_EQ(blend->GetInterpCount(), 2);
        EXPECT_EQ(blend->GetSingleIndex(), NiBlendInterpolator::INVALID_INDEX);
        EXPECT_EQ(blend->GetPriority(0), NiBlendInterpolator::NO_PRIORITY);
        EXPECT_EQ(blend->GetPriority(1), 7);
        EXPECT_EQ(blend->GetHighPriority(), 7);
        EXPECT_EQ(blend->GetNextHighPriority(), NiBlendInterpolator::NO_PRIORITY);
        EXPECT_TRUE(blend->GetOnlyUseHighestWeight());
        EXPECT_FALSE(blend->GetManagerControlled());
        EXPECT_FLOAT_EQ(blend->GetWeightThreshold(), 0.1f);
        EXPECT_FLOAT_EQ(blend->GetNormalizedWeight(1), 0.75f);
        float value = 0.0f;
        // Both items take part with their stored weights, although slot 0 has no priority and the
        // highest-weight flag is set: 0.25 * 4 + 0.75 * 5 = 4.75.
        ASSERT_TRUE(blend->EvaluateFloat(1.0f, nullptr, value));
        EXPECT_FLOAT_EQ(value, 0.25f * 4.0f + 0.75f * 5.0f);
    }

    // The transform kind of those files carried a value it no longer keeps (validity bytes
    // included); a single managed item, its items still in the file.
    const SceneBytes transform =
        BlendFile(NiStream::Version(10, 1, 0, 109), "NiBlendTransformInterpolator", 1,
                  [](SceneBytes& b)
                  {
                      b.U16(1).U16(0);
                      b.U32(1).F32(1).F32(1).U32(0).F32(1);
                      b.U8(1).F32(0).U8(0).U16(1).U16(0).U32(1).F32(0.5f).U32(0).U32(0x80000000u);
                      // Eight floats and three validity bytes, 35 bytes together. They must be
                      // consumed even though the value is dropped, or the item behind the block
                      // would be read from the wrong place.
                      b.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1).U8(1).U8(1).U8(1);
                  });
    Loaded loaded = Load(transform);
    ASSERT_TRUE(loaded.m_bLoaded) << loaded.m_pkStream->GetLastErrorMessage();
    auto* blend = NiDynamicCast<NiBlendTransformInterpolator>(loaded.Top());
    ASSERT_NE(blend, nullptr);
    // A managed blend saved in the current layout leaves its items out, but one that an old file
    // does contain is kept and becomes the single item, with its time of 0.5.
    EXPECT_TRUE(blend->GetManagerControlled());
    EXPECT_EQ(blend->GetSingleIndex(), 0);
    EXPECT_NE(blend->GetSingleInterpolator(), nullptr);
    EXPECT_FLOAT_EQ(blend->GetSingleTime(), 0.5f);
}

TEST(BlendStreamBadInput, ContradictoryBookkeepingIsRepaired)
{
    ScopedTestInterpolatorClass testClass;
    // Count 2 and no single, but only slot 1 holds an item; the single link names the wrong one.
    Loaded miscounted = Load(BlendFile(NiStream::CurrentVersion, "NiBlendFloatInterpolator", 1,
                                       [](SceneBytes& b) { CurrentBlock(b, 2, 200, NiStream::NullLink, 1, 0); }));
    // The single link 0 names the blend itself, yet the file loads: the slots decide, and count,
    // single index and single interpolator are derived from them.
    ASSERT_TRUE(miscounted.m_bLoaded) << miscounted.m_pkStream->GetLastErrorMessage();
    auto* blend = NiDynamicCast<NiBlendFloatInterpolator>(miscounted.Top());
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->GetInterpCount(), 1);
    EXPECT_EQ(blend->GetSingleIndex(), 1);
    EXPECT_EQ(blend->GetSingleInterpolator(), blend->GetInterpolator(1));
    float value = 0.0f;
    ASSERT_TRUE(blend->EvaluateFloat(0.0f, nullptr, value));
    // The only item counts in full. Its stored weight of 0.5 would have given 2.
    EXPECT_FLOAT_EQ(value, 4.0f);

    // A single index past the array with no items at all.
    Loaded empty = Load(BlendFile(
        NiStream::CurrentVersion, "NiBlendFloatInterpolator", 0,
        [](SceneBytes& b) { CurrentBlock(b, 1, 250, NiStream::NullLink, NiStream::NullLink, NiStream::NullLink); }));
    ASSERT_TRUE(empty.m_bLoaded);
    blend = NiDynamicCast<NiBlendFloatInterpolator>(empty.Top());
    // The block claims one item and single index 250, but both slots are null, so the blend is
    // empty and evaluation reports failure.
    EXPECT_EQ(blend->GetInterpCount(), 0);
    EXPECT_EQ(blend->GetSingleIndex(), NiBlendInterpolator::INVALID_INDEX);
    EXPECT_FALSE(blend->EvaluateFloat(0.0f, nullptr, value));
    EXPECT_EQ(blend->FindHeaviestItem(), NiBlendInterpolator::INVALID_INDEX);
}

TEST(BlendStreamBadInput, WrongLinksLoopsAndShortFilesAreRefused)
{
    ScopedTestInterpolatorClass testClass;
    // Taken before the first load, so that the comparison at the end shows objects a refused file
    // left behind.
    const std::uint32_t before = NiRefObject::GetTotalObjectCount();
    std::vector<std::pair<const char*, SceneBytes>> files;
    // An item naming key data instead of an interpolator.
    {
        SceneBytes b;
        b.Header(NiStream::CurrentVersion, 2).U16(2).String("NiBlendFloatInterpolator").String("NiBSplineData");
        b.U16(0).U16(1).U32(0);
        CurrentBlock(b, 1, 0, 1, NiStream::NullLink, 1);
        // The key data is empty but complete, which leaves the class of the linked object as the
        // only thing wrong.
        b.U32(0).U32(0);
        files.emplace_back("wrong class", b.U32(1).U32(0));
    }
    files.emplace_back("contains itself",
                       BlendFile(NiStream::CurrentVersion, "NiBlendFloatInterpolator", 0,
                                 [](SceneBytes& b) { CurrentBlock(b, 1, 0, 0, NiStream::NullLink, 0); }));
    // Two blends holding each other.
    {
        SceneBytes b;
        b.Header(NiStream::CurrentVersion, 2).U16(1).String("NiBlendFloatInterpolator").U16(0).U16(0).U32(0);
        // Object 0 holds object 1 and the next block holds object 0, so neither blend could be
        // finished before the other.
        CurrentBlock(b, 1, 0, 1, NiStream::NullLink, 1);
        CurrentBlock(b, 1, 0, 0, NiStream::NullLink, 0);
        files.emplace_back("loop of two", b.U32(1).U32(0));
    }
    // 255 slots announced, the file ends after the first.
    {
        SceneBytes b;
        b.Header(NiStream::CurrentVersion, 1).U16(1).String("NiBlendPoint3Interpolator").U16(0).U32(0);
        b.U8(0).U8(255).F32(0).U8(255).U8(0).U8(0).U8(0).F32(0).F32(0).F32(0).F32(0);
        // The slot stops after its priority, 13 of its 17 bytes, so the data runs out in the
        // middle of a slot and no footer follows.
        b.U32(NiStream::NullLink).F32(1).F32(1).U8(0);
        files.emplace_back("short", b);
    }
    for (const auto& [name, file] : files)
    {
        Loaded loaded = Load(file);
        EXPECT_FALSE(loaded.m_bLoaded) << name;
        EXPECT_EQ(loaded.m_pkStream->GetLastError(), NiStream::ERROR_CORRUPT) << name;
    }
    // Each stream is gone by the end of its pass. Two blends left holding references to each other
    // would never reach a count of zero and would show up here.
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

TEST(BlendStream, TheBlendAndBSplineFuzzSeedsLoad)
{
    // The scene-file fuzzer starts from these files; they must stay readable as formats change.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    ASSERT_NE(source, nullptr);
    // The variable names a directory two levels below the one that contains fuzz. If it is not
    // set, the test fails instead of being skipped.
    const std::string corpus = std::string(source) + "/../../fuzz/engine/corpus/";
    // The number is the exact object count of the file, so a lost or an additional object fails
    // the test even when the load succeeds.
    const std::vector<std::pair<const char*, std::uint32_t>> seeds = {
        {"blend-interpolators.nif", 6}, {"blend-interpolators-10.1.0.109.nif", 2}, {"bspline-data.nif", 3}};
    for (const auto& [name, objects] : seeds)
    {
        NiStream stream;
        ASSERT_TRUE(stream.LoadFile((corpus + name).c_str())) << name << ": " << stream.GetLastErrorMessage();
        EXPECT_EQ(stream.GetObjectCount(), objects) << name;
    }
    NiStream stream;
    ASSERT_TRUE(stream.LoadFile((corpus + "blend-interpolators.nif").c_str()));
    auto* transforms = NiDynamicCast<NiBlendTransformInterpolator>(stream.GetObjectAt(0));
    ASSERT_NE(transforms, nullptr);
    EXPECT_EQ(transforms->GetInterpCount(), 2);
    // Slot 1 holds another transform blend: nesting is allowed, and only loops are refused.
    EXPECT_NE(NiDynamicCast<NiBlendTransformInterpolator>(transforms->GetInterpolator(1)), nullptr);
    auto* floats = NiDynamicCast<NiBlendFloatInterpolator>(stream.GetObjectAt(1));
    ASSERT_NE(floats, nullptr);
    EXPECT_EQ(floats->GetSingleIndex(), 0);
    EXPECT_NE(floats->GetSingleInterpolator(), nullptr);
}
