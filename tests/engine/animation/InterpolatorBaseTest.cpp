/*
 * Checks the arithmetic, streaming and viewer strings of NiQuatTransform, the streaming and
 * copying of TextKey, and the answers NiKeyBasedInterpolator gives by itself. Transforms and text
 * keys are written as parts of an object, so TestValueHolder carries them through a stream.
 * ScopedHolderClass must be alive while such a holder is loaded, because loading finds the class
 * by its name. The time range test instead points the channels of TestKeyedInterpolator at arrays
 * on its own stack and asks the base class about them.
 */
#include "AnimationTestSupport.h"

#include "engine/animation/NiKeyBasedInterpolator.h"
#include "engine/animation/NiQuatTransform.h"
#include "engine/animation/TextKey.h"
#include "engine/main/core/ClassRegistry.h"

#include <cmath>

namespace
{
// Holds the value records that stream inside other objects, so files can carry them.
class TestValueHolder : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject() { return new TestValueHolder; }
    // Reads in the order WriteToStream writes: base part, transform, keys. The bytes carry no
    // field names, so a change of order in one method alone would put values into the wrong
    // members.
    void ReadFromStream(NiStream& stream) override
    {
        NiObject::ReadFromStream(stream);
        m_kTransform.ReadFromStream(stream);
        m_kKeys = ReadTextKeys(stream);
    }
    void WriteToStream(NiStream& stream) override
    {
        NiObject::WriteToStream(stream);
        m_kTransform.WriteToStream(stream);
        WriteTextKeys(stream, m_kKeys);
    }

    NiQuatTransform m_kTransform;
    std::vector<TextKey> m_kKeys;
};
NI_IMPLEMENT_TYPE_RECORD(TestValueHolder, NiObject)

struct ScopedHolderClass
{
    ScopedHolderClass() { RegisterCreateFunction("TestValueHolder", &TestValueHolder::CreateObject); }
    // Runs even when a failed ASSERT leaves the test early, so the registration never outlasts its
    // scope.
    ~ScopedHolderClass() { UnregisterCreateFunction("TestValueHolder"); }
};

struct TimedKey : NiAnimKey
{
    float m_fValue = 0.0f;
};

// Three channels over caller-owned arrays.
class TestKeyedInterpolator : public NiKeyBasedInterpolator
{
public:
    // Borrows the array; nothing in this class frees it. A null pointer means the channel has no
    // keys, whatever the count says.
    struct Channel
    {
        TimedKey* m_pkKeys = nullptr;
        std::uint32_t m_uiCount = 0;
    };
    std::uint16_t ChannelCount() const override { return 3; }
    std::uint32_t KeyCountOf(std::uint16_t c) const override { return m_akChannels[c].m_uiCount; }
    KeyForm KeyTypeOf(std::uint16_t) const override { return LINKEY; }
    KeyKind KeyContentOf(std::uint16_t) const override { return FLOATCONTENT; }
    NiAnimKey* KeyArrayOf(std::uint16_t c) const override { return m_akChannels[c].m_pkKeys; }
    // Keys are stepped over by bytes, so the stride must be the size of TimedKey, which adds a
    // value to the NiAnimKey that KeyArrayOf returns.
    std::uint8_t KeyStrideOf(std::uint16_t c) const override { return m_akChannels[c].m_pkKeys ? sizeof(TimedKey) : 0; }
    bool UsesPoseValue(std::uint16_t c) const override { return m_akChannels[c].m_pkKeys == nullptr; }

    Channel m_akChannels[3];
};

NiQuatTransform Sample(float scale)
{
    Quaternion rotation;
    // The squared length of (1, 2, -0.5) is 1 + 4 + 0.25 = 5.25, so dividing by its root gives a
    // unit axis.
    rotation.FromAngleAxis(0.7f, NiPoint3(1.0f, 2.0f, -0.5f) * (1.0f / std::sqrt(5.25f)));
    return NiQuatTransform(NiPoint3(3.0f, -2.0f, 5.0f), rotation, scale);
}

void ExpectIdentity(const NiQuatTransform& t)
{
    EXPECT_NEAR(t.m_fScale, 1.0f, 1e-6f);
    // The identity may come out as w = -1, since q and -q are one rotation. In a unit quaternion
    // |w| = 1 leaves nothing for x, y and z, so they need no check.
    EXPECT_NEAR(std::fabs(t.m_kRotate.w), 1.0f, 1e-6f);
    EXPECT_NEAR(t.m_kTranslate.x, 0.0f, 1e-5f);
    EXPECT_NEAR(t.m_kTranslate.y, 0.0f, 1e-5f);
    EXPECT_NEAR(t.m_kTranslate.z, 0.0f, 1e-5f);
}
} // namespace

TEST(QuatTransform, ComposeWithTheInverseGivesIdentity)
{
    for (float scale : {1.0f, 2.5f, 0.2f})
    {
        const NiQuatTransform t = Sample(scale);
        SCOPED_TRACE(scale);
        ExpectIdentity(t.Compose(t.Invert()));
        ExpectIdentity(t.Invert().Compose(t));
    }
    // A point moved by the transform and back lands where it started.
    const NiQuatTransform t = Sample(2.0f);
    const NiPoint3 p(1.0f, -4.0f, 0.5f);
    // Scale and rotation act first, translation last. The inverse is applied in the same order, so
    // its translation must already be the negated one, rotated back and divided by the scale.
    const NiPoint3 moved = t.m_kTranslate + t.m_kRotate.ToRotation() * p * t.m_fScale;
    const NiQuatTransform back = t.Invert();
    const NiPoint3 again = back.m_kTranslate + back.m_kRotate.ToRotation() * moved * back.m_fScale;
    EXPECT_NEAR(again.x, p.x, 1e-5f);
    EXPECT_NEAR(again.y, p.y, 1e-5f);
    EXPECT_NEAR(again.z, p.z, 1e-5f);
}

TEST(QuatTransform, InvalidPartsStayInvalidAndActAsIdentities)
{
    NiQuatTransform moveOnly;
    moveOnly.m_kTranslate = NiPoint3(1, 2, 3);
    EXPECT_FALSE(moveOnly.IsTransformInvalid());
    // Invert takes the missing rotation and scale as identities while it works out the
    // translation, but leaves them invalid in the result.
    const NiQuatTransform inverse = moveOnly.Invert();
    EXPECT_EQ(inverse.m_kTranslate, NiPoint3(-1, -2, -3));
    EXPECT_FALSE(inverse.IsRotateValid());
    EXPECT_FALSE(inverse.IsScaleValid());

    const NiQuatTransform full = Sample(2.0f);
    // The translations simply add up: (1, 2, 3) + (3, -2, 5) = (4, 0, 8).
    const NiQuatTransform composed = moveOnly.Compose(full);
    EXPECT_FALSE(composed.IsRotateValid());
    EXPECT_FALSE(composed.IsScaleValid());
    // This transform's missing rotation and scale leave the other's translation as it is.
    EXPECT_EQ(composed.m_kTranslate, NiPoint3(4, 0, 8));
    // A default transform has no valid part, so not even the translation survives.
    EXPECT_TRUE(NiQuatTransform().Compose(full).IsTransformInvalid());

    // InvertParts treats each part alone: scale 2 becomes 0.5 and the translation is only negated,
    // without the rotating and scaling that Invert does.
    const NiQuatTransform parts = full.InvertParts();
    EXPECT_FLOAT_EQ(parts.m_fScale, 0.5f);
    EXPECT_EQ(parts.m_kRotate, full.m_kRotate.Conjugate());
    EXPECT_EQ(parts.m_kTranslate, -full.m_kTranslate);

    // CombineParts also keeps the parts apart: the scales multiply to 2 * 2 = 4 and the
    // translations add without being rotated. A part that is invalid in one operand is invalid in
    // the result.
    const NiQuatTransform combined = full.CombineParts(full);
    EXPECT_FLOAT_EQ(combined.m_fScale, 4.0f);
    EXPECT_EQ(combined.m_kTranslate, full.m_kTranslate * 2.0f);
    EXPECT_FALSE(full.CombineParts(moveOnly).IsScaleValid());
}

TEST(QuatTransform, ValidityBytesOfOlderFilesAndTextKeys)
{
    ScopedHolderClass holderClass;
    for (const std::uint32_t version : {NiStream::Version(10, 1, 0, 109), NiStream::Version(10, 1, 0, 110)})
    {
        SceneBytes b;
        b.Header(version, 1).U16(1).String("TestValueHolder").U16(0).U32(0);
        b.U32(0); // the object's group
        // Translation (1, 2, 3), rotation (1, 0, 0, 0) with w first, scale 2.
        b.F32(1).F32(2).F32(3).F32(1).F32(0).F32(0).F32(0).F32(2);
        if (version <= NiStream::Version(10, 1, 0, 109))
        {
            // One byte each for translation, rotation and scale. The 0 makes the rotation invalid
            // although its four floats are present; the 7 counts as valid just like a 1, so the
            // scale stays 2.
            b.U8(1).U8(0).U8(7);
        }
        // Two keys. The second has a string length of zero and must load as null text, not as an
        // empty string.
        b.U32(2).F32(0.5f).String("start").F32(1.5f).U32(0);
        b.U32(1).U32(0);
        NiStream stream;
        ASSERT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size())) << stream.GetLastErrorMessage();
        const auto* holder = NiDynamicCast<TestValueHolder>(stream.GetObjectAt(0));
        ASSERT_NE(holder, nullptr);
        const bool old = version <= NiStream::Version(10, 1, 0, 109);
        EXPECT_TRUE(holder->m_kTransform.IsTranslateValid());
        EXPECT_EQ(holder->m_kTransform.IsRotateValid(), !old);
        EXPECT_FLOAT_EQ(holder->m_kTransform.m_fScale, 2.0f);
        ASSERT_EQ(holder->m_kKeys.size(), 2u);
        EXPECT_STREQ(holder->m_kKeys[0].GetText(), "start");
        EXPECT_EQ(holder->m_kKeys[1].GetText(), nullptr);
        EXPECT_FLOAT_EQ(holder->m_kKeys[1].GetTime(), 1.5f);
    }

    // Written in the current form (no validity bytes); an invalid part reads back invalid.
    NiPointer<TestValueHolder> holder = new TestValueHolder;
    holder->m_kTransform = Sample(3.0f);
    holder->m_kTransform.SetRotateValid(false);
    holder->m_kKeys = {TextKey(0.25f, "a"), TextKey(2.0f, nullptr)};
    // Each copied key has its own text, so changing the copy must not show in the original.
    std::vector<TextKey> copied = holder->m_kKeys;
    copied[0].SetText("b");
    EXPECT_STREQ(holder->m_kKeys[0].GetText(), "a");
    NiPointer<TestValueHolder> loaded = RoundTrip(holder.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_kTransform, holder->m_kTransform);
    EXPECT_FALSE(loaded->m_kTransform.IsRotateValid());
    EXPECT_EQ(loaded->m_kKeys, holder->m_kKeys);
}

TEST(QuatTransform, ViewerStringsNameEachPart)
{
    NiViewerStringsArray strings;
    Sample(1.0f).AddViewerStrings(strings);
    ASSERT_EQ(strings.size(), 4u);
    EXPECT_NE(strings[0].find("NiQuatTransform"), std::string::npos);
    EXPECT_NE(strings[1].find("m_kTranslate"), std::string::npos);
    EXPECT_NE(strings[2].find("m_kRotate"), std::string::npos);
    EXPECT_NE(strings[3].find("m_fScale"), std::string::npos);
}

TEST(KeyBasedInterpolator, TimeRangeWidensOverEveryChannelWithKeys)
{
    NiPointer<TestKeyedInterpolator> keyed = new TestKeyedInterpolator;
    // Both start at 1 so the test can see them overwritten: without keys the range is 0 to 0.
    float start = 1.0f;
    float end = 1.0f;
    keyed->GetTimeRange(start, end);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 0.0f);

    TimedKey position[3];
    TimedKey scale[2];
    for (int i = 0; i < 3; ++i)
    {
        position[i].m_fTime = 1.0f + static_cast<float>(i);
    }
    // Position times are 1, 2, 3 and scale times -0.5, 2.5. The start comes from one channel and
    // the end from the other, so neither alone gives the expected -0.5 to 3.
    scale[0].m_fTime = -0.5f;
    scale[1].m_fTime = 2.5f;
    keyed->m_akChannels[0] = {position, 3};
    // A count without an array names no key.
    keyed->m_akChannels[1] = {nullptr, 5};
    keyed->m_akChannels[2] = {scale, 2};
    keyed->GetTimeRange(start, end);
    EXPECT_EQ(start, -0.5f);
    EXPECT_EQ(end, 3.0f);
    // The key index comes first, then the channel.
    EXPECT_EQ(keyed->KeyAt(2, 0), &position[2]);
    EXPECT_EQ(keyed->KeyAt(1, 2), &scale[1]);

    // The base answers for everything else: no target to bind, no need to run every frame.
    EXPECT_TRUE(keyed->ResolveTargets(nullptr));
    EXPECT_TRUE(keyed->ReleaseTargets());
    EXPECT_FALSE(keyed->UpdatesEveryFrame());
    NiQuatTransform transform;
    EXPECT_FALSE(keyed->EvaluateTransform(0.0f, nullptr, transform));
    EXPECT_FALSE(keyed->SupportsFloat());
}
