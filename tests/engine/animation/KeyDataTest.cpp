/*
 * Builds key arrays of each form through the key function tables, hands them to NiPosData,
 * NiRotData and NiUVData, and checks storing, editing, comparing, saving and loading them. The
 * usual path is to create an array, fill its derived values, pass it to PutKeys and send the data
 * through RoundTrip. Ownership matters throughout: an adopted array belongs to the data, while a
 * rejected one stays with the test. Further tests cover library registration, conversion of older
 * files and the stored seed files; the library state they touch is shared by the whole process.
 */
#include "AnimationTestSupport.h"

#include "engine/animation/NiAnimationLibrary.h"
#include "engine/animation/NiEulerRotKey.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiPosData.h"
#include "engine/animation/NiPosKey.h"
#include "engine/animation/NiRotData.h"
#include "engine/animation/NiRotKey.h"
#include "engine/animation/NiUVData.h"
#include "engine/animation/OlderAnimationConversion.h"
#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/scene/NiNode.h"

#include <cstdlib>
#include <cstring>

namespace
{
// count keys of the form with times 0, 1, 2, ... and values that differ per key and field.
NiAnimKey* MakePosKeys(KeyForm type, std::uint32_t count)
{
    // The table row supplies both the allocator and the element size for this content and form, so
    // one loop can fill arrays of different key classes.
    const KeyFunctionRow* row = KeyFunctionTables::Find(POSCONTENT, type);
    NiAnimKey* keys = row->m_pfnCreateArray(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Elements are reached by byte size, not by indexing, because a Bezier or TCB key is
        // larger than the NiPosKey it is handled as.
        auto* key = static_cast<NiPosKey*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
        const float f = static_cast<float>(i);
        key->m_fTime = f;
        // Key 2 gets (2, 3, 4) and key 3 gets (3, 5, 9), so swapped keys or components cannot
        // compare equal.
        key->m_kValue = NiPoint3(f, 2.0f * f - 1.0f, f * f);
        if (type == BEZKEY)
        {
            static_cast<NiBezPosKey*>(key)->m_kInTangent = NiPoint3(1, f, 0);
            static_cast<NiBezPosKey*>(key)->m_kOutTangent = NiPoint3(0, 1, -f);
        }
        if (type == TCBKEY)
        {
            static_cast<NiTCBPosKey*>(key)->m_fTension = 0.25f;
            static_cast<NiTCBPosKey*>(key)->m_fContinuity = -0.5f;
            static_cast<NiTCBPosKey*>(key)->m_fBias = 0.125f * f;
        }
    }
    return keys;
}

// Times are half a second apart and values grow with the square of the index: with scale -0.5 the
// third key has time 1.0 and value -2.0. The scale also sets the Bezier tangents, which lets
// channels hold different data.
NiAnimKey* MakeFloatKeys(KeyForm type, std::uint32_t count, float scale)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(FLOATCONTENT, type);
    NiAnimKey* keys = row->m_pfnCreateArray(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto* key = static_cast<NiFloatKey*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
        key->m_fTime = static_cast<float>(i) * 0.5f;
        key->m_fValue = scale * static_cast<float>(i * i);
        if (type == BEZKEY)
        {
            static_cast<NiBezFloatKey*>(key)->m_fInTangent = -scale;
            static_cast<NiBezFloatKey*>(key)->m_fOutTangent = scale + 1.0f;
        }
        if (type == TCBKEY)
        {
            static_cast<NiTCBFloatKey*>(key)->m_fTension = 0.5f;
            static_cast<NiTCBFloatKey*>(key)->m_fBias = -0.25f;
        }
    }
    return keys;
}

NiAnimKey* MakeRotKeys(KeyForm type, std::uint32_t count)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(ROTCONTENT, type);
    NiAnimKey* keys = row->m_pfnCreateArray(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto* key = static_cast<NiRotKey*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
        key->m_fTime = static_cast<float>(i);
        // The axis has unit length, since 0.36 + 0.64 = 1. Neighbouring keys are 0.4 radians
        // apart, so their quaternions have a positive dot product until a test negates some of
        // them.
        key->m_kQuat.FromAngleAxis(0.4f * static_cast<float>(i), NiPoint3(0.6f, 0.0f, 0.8f));
        if (type == TCBKEY)
        {
            static_cast<NiTCBRotKey*>(key)->m_fContinuity = 0.3f;
        }
    }
    return keys;
}

// Builds the single key that a Euler rotation consists of: two linear keys for the first axis,
// none for the second and three TCB keys for the third. The differing counts and forms make a
// mix-up of axes visible, and the null array exercises the empty case.
NiAnimKey* MakeEulerKey()
{
    NiAnimKey* key = KeyFunctionTables::Find(ROTCONTENT, XYZROTKEY)->m_pfnCreateArray(1);
    const std::uint32_t counts[3] = {2, 0, 3};
    const KeyForm types[3] = {LINKEY, NOKEY, TCBKEY};
    NiAnimKey* const arrays[3] = {MakeFloatKeys(LINKEY, 2, 1.0f), nullptr, MakeFloatKeys(TCBKEY, 3, -0.5f)};
    InitEulerRotKey(*static_cast<NiEulerRotKey*>(key), counts, types, arrays);
    return key;
}

// Lets the form compute the values it derives from neighbouring keys or its own parameters. Forms
// with nothing to derive have a null function in their row, hence the check. It has to run on the
// original before it is compared with a loaded copy or evaluated beside it.
void FillDerived(KeyKind content, KeyForm type, NiAnimKey* keys, std::uint32_t count)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(content, type);
    if (row->m_pfnFillDerived)
    {
        row->m_pfnFillDerived(keys, count, row->m_ucKeySize);
    }
}

std::vector<float> TimesOf(const NiPosData& data)
{
    std::vector<float> times;
    for (std::uint32_t i = 0; i < data.GetNumKeys(); ++i)
    {
        // The step is the key size reported by the data, so this works for each position form.
        times.push_back(NiAnimKey::At(data.GetKeys(), i, data.GetKeySize())->m_fTime);
    }
    return times;
}
} // namespace

TEST(KeyData, EveryKeyFormSurvivesASceneFile)
{
    for (KeyForm type : {LINKEY, BEZKEY, TCBKEY, HOLDKEY})
    {
        NiPointer<NiPosData> data = new NiPosData;
        NiAnimKey* keys = MakePosKeys(type, 4);
        FillDerived(POSCONTENT, type, keys, 4);
        // The data keeps this very array, so keys can still be read below while data is alive.
        data->PutKeys(keys, 4, type);
        NiPointer<NiPosData> loaded = RoundTrip(data.Get());
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(loaded->IsEqualTo(data)) << "position form " << type;
        EXPECT_EQ(loaded->GetKeySize(), data->GetKeySize());
        // Time 1.5 lies between keys 1 and 2, so the form has to interpolate or hold. Both results
        // must match exactly, which also compares derived values that the equality test might
        // leave out.
        EXPECT_EQ(NiPosKey::Evaluate(1.5f, loaded->GetKeys(), type, 4, loaded->GetKeySize()),
                  NiPosKey::Evaluate(1.5f, keys, type, 4, data->GetKeySize()));
    }
    for (KeyForm type : {LINKEY, BEZKEY, TCBKEY, HOLDKEY, XYZROTKEY})
    {
        NiPointer<NiRotData> data = new NiRotData;
        // All three axes live inside one element, so the Euler form has a count of 1 however many
        // float keys it contains.
        const std::uint32_t count = type == XYZROTKEY ? 1 : 5;
        NiAnimKey* keys = type == XYZROTKEY ? MakeEulerKey() : MakeRotKeys(type, count);
        FillDerived(ROTCONTENT, type, keys, count);
        data->PutKeys(keys, count, type);
        NiPointer<NiRotData> loaded = RoundTrip(data.Get());
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(loaded->IsEqualTo(data)) << "rotation form " << type;
        // EvaluateFrom takes the last key index by reference, so each side needs its own variable
        // starting at 0; sharing one would let the first call influence the second.
        std::uint32_t last = 0;
        std::uint32_t loadedLast = 0;
        EXPECT_EQ(NiRotKey::EvaluateFrom(0.7f, loaded->GetKeys(), type, count, loadedLast, loaded->GetKeySize()),
                  NiRotKey::EvaluateFrom(0.7f, keys, type, count, last, data->GetKeySize()));
    }
    NiPointer<NiUVData> uv = new NiUVData;
    const KeyForm channelTypes[] = {LINKEY, BEZKEY, TCBKEY, HOLDKEY};
    for (std::uint32_t channel = 0; channel < NiUVData::CHANNEL_COUNT; ++channel)
    {
        // The channels get 2, 3, 4 and 5 keys, each in a different form, so data read into the
        // wrong channel is noticed.
        NiAnimKey* keys = MakeFloatKeys(channelTypes[channel], channel + 2, static_cast<float>(channel) + 0.5f);
        FillDerived(FLOATCONTENT, channelTypes[channel], keys, channel + 2);
        uv->PutKeys(static_cast<NiUVData::Channel>(channel), keys, channel + 2, channelTypes[channel]);
    }
    // The last value is run-time state. It differs from the 1.0 expected after loading, yet the
    // two objects compare equal, so it is neither restored from the file nor part of equality.
    uv->SetLastValue(NiUVData::U_TILING, 7.0f);
    NiPointer<NiUVData> loadedUV = RoundTrip(uv.Get());
    ASSERT_NE(loadedUV, nullptr);
    EXPECT_TRUE(loadedUV->IsEqualTo(uv));
    EXPECT_EQ(loadedUV->GetNumKeys(NiUVData::V_TILING), 5u);
    EXPECT_EQ(loadedUV->GetLastValue(NiUVData::U_TILING), 1.0f);
}

TEST(KeyData, AnEmptyArrayWritesOnlyItsCount)
{
    NiPointer<NiPosData> data = new NiPosData;
    const std::vector<std::uint8_t> bytes = SaveToBytes({data});
    // Header line and numbers, the class table, no groups, the block, one top object.
    const std::size_t headerLine = std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()).find('\n');
    SceneBytes expected;
    expected.Raw(bytes.data(), headerLine + 1).U32(NiStream::CurrentVersion).U32(0).U32(1);
    expected.U16(1).String("NiPosData").U16(0).U32(0);
    // This zero is the entire block: no form is written after an empty count, which is why the
    // loaded data reports NOKEY.
    expected.U32(0);
    expected.U32(1).U32(0);
    EXPECT_EQ(bytes, expected.m_kBytes);
    NiPointer<NiPosData> loaded = RoundTrip(data.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetNumKeys(), 0u);
    EXPECT_EQ(loaded->GetKeys(), nullptr);
    EXPECT_EQ(loaded->GetType(), NOKEY);
    EXPECT_EQ(loaded->GetKeySize(), 0u);
}

TEST(KeyData, PuttingKeys)
{
    NiPointer<NiPosData> data = new NiPosData;
    NiAnimKey* keys = MakePosKeys(LINKEY, 3);
    // A zero count stores nothing and does not take the array, so it can be passed again below
    // without a second allocation.
    data->PutKeys(keys, 0, LINKEY);
    EXPECT_EQ(data->GetNumKeys(), 0u);
    EXPECT_EQ(data->GetKeys(), nullptr);
    // Not adopted: still the caller's.
    data->PutKeys(keys, 3, LINKEY);
    // 16 bytes are four floats: the time and a three-part value.
    EXPECT_EQ(data->GetKeySize(), 16u);
    // The same array again is kept, not freed.
    data->PutKeys(keys, 3, LINKEY);
    EXPECT_EQ(data->GetKeys(), keys);
    // Handed over to another owner: the data lets go without freeing.
    NiPointer<NiPosData> other = new NiPosData;
    // For a moment both objects point to the same array. The next call has to clear the first one
    // before it is destroyed or given other keys, otherwise the array would be freed twice.
    other->PutKeys(keys, 3, LINKEY);
    data->PutKeysNoDelete(nullptr, 0, NOKEY);
    EXPECT_EQ(data->GetNumKeys(), 0u);
    EXPECT_EQ(other->GetKeys(), keys);
    // A form without a row is not stored.
    NiAnimKey* more = MakePosKeys(LINKEY, 2);
    data->PutKeys(more, 2, XYZROTKEY);
    EXPECT_EQ(data->GetNumKeys(), 0u);
    // The refused array still belongs to the test and is freed with LINKEY, the form it was
    // created with, not the one it was offered as.
    DeleteKeys(POSCONTENT, LINKEY, more, 2);
}

TEST(KeyData, CoveringATimeRange)
{
    NiPointer<NiPosData> data = new NiPosData;
    // Plain indexing works because linear keys are stored as NiPosKey elements without extra
    // fields.
    auto* keys = static_cast<NiPosKey*>(MakePosKeys(LINKEY, 2));
    keys[0].m_fTime = 0.5f;
    keys[0].m_kValue = NiPoint3(1, 1, 1);
    keys[1].m_fTime = 1.5f;
    keys[1].m_kValue = NiPoint3(3, 5, 7);
    data->PutKeys(keys, 2, LINKEY);
    // The keys span 0.5 to 1.5, so one key is added at each end. The new ones repeat the value of
    // the nearest key, which keeps the motion still outside the original span.
    data->CoverTimeRange(0.0f, 2.0f);
    ASSERT_EQ(TimesOf(*data), (std::vector<float>{0.0f, 0.5f, 1.5f, 2.0f}));
    // The pointer is fetched again because the array was created for two keys and now has to hold
    // four.
    const auto* covered = static_cast<const NiPosKey*>(data->GetKeys());
    EXPECT_EQ(covered[0].m_kValue, NiPoint3(1, 1, 1));
    EXPECT_EQ(covered[3].m_kValue, NiPoint3(3, 5, 7));
    // Covering again inserts nothing; a single key at start is left alone.
    data->CoverTimeRange(0.0f, 2.0f);
    EXPECT_EQ(data->GetNumKeys(), 4u);
    NiPointer<NiPosData> single = new NiPosData;
    single->PutKeys(MakePosKeys(LINKEY, 1), 1, LINKEY);
    single->CoverTimeRange(0.0f, 5.0f);
    EXPECT_EQ(single->GetNumKeys(), 1u);

    // Euler keys are covered axis by axis; the empty axis stays empty.
    NiPointer<NiRotData> rotations = new NiRotData;
    rotations->PutKeys(MakeEulerKey(), 1, XYZROTKEY);
    // The first axis goes from times 0, 0.5 to 0, 0.25, 0.5, 3 and the third from 0, 0.5, 1 to 0,
    // 0.25, 0.5, 1, 3. A start inside the keys therefore inserts a key there and leaves the
    // earlier ones in place.
    rotations->CoverTimeRange(0.25f, 3.0f);
    const auto* euler = static_cast<const NiEulerRotKey*>(rotations->GetKeys());
    EXPECT_EQ(euler->m_auiNumKeys[0], 4u);
    EXPECT_EQ(euler->m_auiNumKeys[1], 0u);
    EXPECT_EQ(euler->m_auiNumKeys[2], 5u);
    EXPECT_EQ(NiAnimKey::At(euler->m_apkKeys[2], 1, euler->m_aucKeySize[2])->m_fTime, 0.25f);
    EXPECT_EQ(NiAnimKey::At(euler->m_apkKeys[2], 4, euler->m_aucKeySize[2])->m_fTime, 3.0f);
}

TEST(KeyData, CopyingATimeRange)
{
    NiPointer<NiPosData> data = new NiPosData;
    auto* keys = static_cast<NiPosKey*>(MakePosKeys(HOLDKEY, 5));
    const float times[] = {0.0f, 1.0f, 1.5f, 2.0f, 3.0f};
    for (int i = 0; i < 5; ++i)
    {
        keys[i].m_fTime = times[i];
    }
    data->PutKeys(keys, 5, HOLDKEY);
    // Both limits are inclusive: the keys at 1.0, 1.5 and 2.0 are copied, and their times are
    // moved back by the start to give 0, 0.5 and 1.0.
    NiPointer<NiPosData> part = data->CopyTimeRange(1.0f, 2.0f);
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part.Get(), data.Get());
    EXPECT_EQ(TimesOf(*part), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(static_cast<const NiPosKey*>(part->GetKeys())[0].m_kValue, keys[1].m_kValue);
    EXPECT_EQ(part->GetType(), HOLDKEY);
    // The source keeps its five keys; the copy is a separate object.
    EXPECT_EQ(data->GetNumKeys(), 5u);
    // A range without keys gives an empty object rather than null, so the result can be used
    // directly.
    EXPECT_EQ(data->CopyTimeRange(5.0f, 6.0f)->GetNumKeys(), 0u);

    NiPointer<NiRotData> rotations = new NiRotData;
    rotations->PutKeys(MakeEulerKey(), 1, XYZROTKEY);
    // The first axis has times 0 and 0.5 and keeps one key; the third has 0, 0.5 and 1 and keeps
    // two, now starting at 0. The Euler key itself remains even though one axis is empty.
    NiPointer<NiRotData> rotationPart = rotations->CopyTimeRange(0.5f, 1.0f);
    const auto* euler = static_cast<const NiEulerRotKey*>(rotationPart->GetKeys());
    ASSERT_EQ(rotationPart->GetNumKeys(), 1u);
    EXPECT_EQ(euler->m_auiNumKeys[0], 1u);
    EXPECT_EQ(euler->m_auiNumKeys[1], 0u);
    EXPECT_EQ(euler->m_auiNumKeys[2], 2u);
    EXPECT_EQ(euler->m_apkKeys[2]->m_fTime, 0.0f);
    EXPECT_EQ(euler->m_aucKeySize[2], sizeof(NiTCBFloatKey));
}

// A quaternion and its negation describe the same rotation, but blending between neighbours of
// opposite sign takes the long way round. Keys 1 and 3 are negated before saving, which turns each
// neighbouring dot product from about 0.98 to -0.98. Loading has to flip those two back and leave
// keys 0 and 2 as they are.
TEST(KeyData, RotationKeysOfAlternatingSignAreCorrectedOnLoad)
{
    NiPointer<NiRotData> data = new NiRotData;
    NiAnimKey* keys = MakeRotKeys(LINKEY, 4);
    for (std::uint32_t i = 1; i < 4; i += 2)
    {
        auto* key = static_cast<NiRotKey*>(NiAnimKey::At(keys, i, sizeof(NiRotKey)));
        key->m_kQuat = key->m_kQuat.Negate();
    }
    data->PutKeys(keys, 4, LINKEY);
    NiPointer<NiRotData> loaded = RoundTrip(data.Get());
    ASSERT_NE(loaded, nullptr);
    const auto* corrected = static_cast<const NiRotKey*>(loaded->GetKeys());
    // The original array still holds the negated signs, so the expected value for an odd key is
    // its negation.
    const auto* stored = static_cast<const NiRotKey*>(keys);
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(corrected[i].m_kQuat, i % 2 == 1 ? stored[i].m_kQuat.Negate() : stored[i].m_kQuat);
        if (i > 0)
        {
            EXPECT_GT(corrected[i - 1].m_kQuat.Dot(corrected[i].m_kQuat), 0.0f);
        }
    }
}

TEST(KeyData, EqualityAndViewerStrings)
{
    NiPointer<NiPosData> a = new NiPosData;
    NiPointer<NiPosData> b = new NiPosData;
    EXPECT_TRUE(a->IsEqualTo(b));
    a->PutKeys(MakePosKeys(LINKEY, 2), 2, LINKEY);
    EXPECT_FALSE(a->IsEqualTo(b));
    b->PutKeys(MakePosKeys(LINKEY, 2), 2, LINKEY);
    EXPECT_TRUE(a->IsEqualTo(b));
    // One component of one key is enough to make the data unequal.
    static_cast<NiPosKey*>(b->GetKeys())[1].m_kValue.z += 1.0f;
    EXPECT_FALSE(a->IsEqualTo(b));
    // The new array replaces the altered one and has the same times and values as the keys of a,
    // so only the form differs.
    b->PutKeys(MakePosKeys(HOLDKEY, 2), 2, HOLDKEY);
    EXPECT_FALSE(a->IsEqualTo(b));
    NiPointer<NiRotData> rotations = new NiRotData;
    // Data of another class is unequal, whatever it holds.
    EXPECT_FALSE(a->IsEqualTo(rotations));

    NiPointer<NiUVData> uv = new NiUVData;
    NiPointer<NiUVData> uv2 = new NiUVData;
    uv->PutKeys(NiUVData::V_OFFSET, MakeFloatKeys(LINKEY, 3, 1.0f), 3, LINKEY);
    uv2->PutKeys(NiUVData::V_OFFSET, MakeFloatKeys(LINKEY, 3, 1.0f), 3, LINKEY);
    // A differing last value must not affect equality; a differing key count in a channel, below,
    // must.
    uv2->SetLastValue(NiUVData::V_OFFSET, 4.0f);
    EXPECT_TRUE(uv->IsEqualTo(uv2));
    uv2->PutKeys(NiUVData::U_TILING, MakeFloatKeys(HOLDKEY, 1, 1.0f), 1, HOLDKEY);
    EXPECT_FALSE(uv->IsEqualTo(uv2));

    NiViewerStringsArray strings;
    uv->AddViewerStrings(strings);
    // Only the last five lines are compared, because other lines may come before the class's own.
    const std::vector<std::string> tail(strings.end() - 5, strings.end());
    const std::vector<std::string> expected = {"--- NiUVData ---", "m_uiNumUOffsetKeys = 0", "m_uiNumUTilingKeys = 0",
                                               "m_uiNumVOffsetKeys = 3", "m_uiNumVTilingKeys = 0"};
    EXPECT_EQ(tail, expected);
    strings.clear();
    a->AddViewerStrings(strings);
    EXPECT_EQ(strings.back(), "m_uiNumKeys = 2");
    EXPECT_EQ(strings[strings.size() - 2], "--- NiPosData ---");
}

TEST(AnimationLibrary, RegistersOnceAndInitsOnce)
{
    const std::uint32_t libraries = LibraryLifecycleRegistry::GetCount();
    const std::uint32_t calls = GetAnimationLibraryRegistrationCount();
    // Something else in the test program has to have registered the library already; the counts
    // below are relative to that.
    ASSERT_GE(calls, 1u);
    RegisterAnimationLibrary();
    RegisterAnimationLibrary();
    EXPECT_EQ(LibraryLifecycleRegistry::GetCount(), libraries);
    // Both calls are counted, but the registry gains no second entry for the library.
    EXPECT_EQ(GetAnimationLibraryRegistrationCount(), calls + 2);

    for (const char* name : {"NiPosData", "NiRotData", "NiUVData"})
    {
        EXPECT_TRUE(IsCreateFunctionRegistered(name)) << name;
    }
    // The library is already initialised here, so this call has to change nothing: a single
    // shutdown afterwards still removes the create functions.
    InitAnimationLibrary();
    ShutdownAnimationLibrary();
    EXPECT_FALSE(IsCreateFunctionRegistered("NiPosData"));
    // A repeated shutdown must not upset the state, and one init is then enough to bring the
    // classes back. The test has to end initialised, since other tests in the same process create
    // objects by class name.
    ShutdownAnimationLibrary();
    InitAnimationLibrary();
    NiObjectPtr created = CreateObjectByClassName("NiRotData");
    EXPECT_TRUE(NiIsExactKindOf<NiRotData>(created));
    EXPECT_TRUE(HasPostLoadCallbacks());
}

TEST(AnimationLibrary, OlderFileConversionLeavesOtherControllersAlone)
{
    NiNodePtr root = new NiNode;
    NiNodePtr child = new NiNode;
    root->AttachChild(child);
    NiPointer<TestController> first = new TestController;
    NiPointer<TestController> second = new TestController(true);
    root->PrependController(first);
    child->PrependController(second);
    // A stream that loaded nothing reports no version, older than every converted one.
    NiStream stream;
    ConvertOlderAnimation(stream, root);
    // A null root has to be accepted without effect.
    ConvertOlderAnimation(stream, nullptr);
    EXPECT_EQ(root->GetControllers(), first.Get());
    EXPECT_EQ(child->GetControllers(), second.Get());
    // The chain must also not have grown behind the first controller.
    EXPECT_EQ(first->GetNext(), nullptr);
}

TEST(KeyData, TheAnimatedFuzzSeedsLoad)
{
    // The scene-file fuzzer starts from these files; they must stay readable as formats change.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    // Without the variable the test fails rather than being skipped. The assertion also has to
    // precede the string below, which cannot be built from a null pointer.
    ASSERT_NE(source, nullptr);
    const std::string corpus = std::string(source) + "/../../fuzz/engine/corpus/";
    const std::vector<std::pair<const char*, std::uint32_t>> seeds = {
        {"animated-positions.nif", 3}, {"animated-rotations.nif", 4}, {"animated-uv.nif", 1}};
    for (const auto& [name, objects] : seeds)
    {
        NiStream stream;
        ASSERT_TRUE(stream.LoadFile((corpus + name).c_str())) << name << ": " << stream.GetLastErrorMessage();
        // An exact count is required before the loop, so GetObjectAt is not asked for an index
        // beyond the loaded objects.
        ASSERT_EQ(stream.GetObjectCount(), objects) << name;
        for (std::uint32_t i = 0; i < objects; ++i)
        {
            const NiObject* object = stream.GetObjectAt(i);
            EXPECT_TRUE(NiDynamicCast<NiPosData>(object) || NiDynamicCast<NiRotData>(object) ||
                        NiDynamicCast<NiUVData>(object))
                << name;
        }
    }
}
