/*
 * Feeds hand-written key-data files to NiStream and checks how the loader answers damaged ones.
 * One helper wraps a block in a minimal scene file, another loads the bytes through a short-lived
 * stream and keeps the verdict, error code and message. The tests cut valid files short, claim
 * more records than follow, name forms that the class does not take, and store arrays that have a
 * count but no records. Live-object totals are compared before and after the refused loads, so an
 * object left behind by a failed load shows up as a difference.
 */
#include "AnimationTestSupport.h"

#include "engine/animation/NiEulerRotKey.h"
#include "engine/animation/NiPosData.h"
#include "engine/animation/NiRotData.h"
#include "engine/animation/NiUVData.h"

#include <chrono>
#include <functional>

namespace
{
// A file of one key-data object whose block the caller writes.
SceneBytes DataFile(const char* className, const std::function<void(SceneBytes&)>& block)
{
    SceneBytes b;
    // The header announces one object, the class table holds its one name, and the group count is
    // zero, so the block has to follow directly.
    b.Header(NiStream::CurrentVersion, 1).U16(1).String(className).U16(0).U32(0);
    block(b);
    // One top object, index 0, closes the file.
    return b.U32(1).U32(0);
}

struct Outcome
{
    bool m_bLoaded;
    std::int32_t m_iError;
    std::string m_kMessage;
};

// The stream is local, so it is destroyed on return; the object totals compared by the tests rely
// on that. The message goes into a string of its own because it outlives the stream.
Outcome Load(const SceneBytes& bytes)
{
    NiStream stream;
    const bool loaded = stream.LoadFromBuffer(bytes.Data(), bytes.Size());
    return {loaded, stream.GetLastError(), stream.GetLastErrorMessage()};
}

// Writes one axis of a Euler key: the count, then the form and records only if the count is not
// zero. The number of records is separate from the count so that a test can claim more than it
// writes: count 0x7FFFFFFF with 2 records leaves just 16 bytes. A record is a time and a value, so
// record 2 is 2.0 and 1.0.
void EulerAxis(SceneBytes& b, std::uint32_t count, std::uint32_t type, std::uint32_t records)
{
    b.U32(count);
    if (count > 0)
    {
        b.U32(type);
        for (std::uint32_t i = 0; i < records; ++i)
        {
            b.F32(static_cast<float>(i)).F32(0.5f * static_cast<float>(i));
        }
    }
}
} // namespace

TEST(KeyDataBadInput, DamagedKeyArraysAreRefusedWithoutLeaks)
{
    const std::uint32_t before = NiRefObject::GetTotalObjectCount();
    std::vector<SceneBytes> valid;
    valid.push_back(DataFile("NiPosData",
                             [](SceneBytes& b)
                             {
                                 // A Bezier record is ten floats: the time, the value, and two
                                 // tangents of three floats each.
                                 b.U32(2).U32(BEZKEY);
                                 for (int i = 0; i < 2; ++i)
                                 {
                                     b.F32(static_cast<float>(i)).F32(1).F32(2).F32(3);
                                     b.F32(0).F32(1).F32(0).F32(1).F32(0).F32(0);
                                 }
                             }));
    valid.push_back(DataFile("NiRotData",
                             [](SceneBytes& b)
                             {
                                 b.U32(1).U32(XYZROTKEY);
                                 // Three axes in a row make up the single Euler key. The middle
                                 // one is a bare zero count, so the cuts also fall around an axis
                                 // that has no form.
                                 EulerAxis(b, 2, LINKEY, 2);
                                 EulerAxis(b, 0, 0, 0);
                                 EulerAxis(b, 3, HOLDKEY, 3);
                             }));
    valid.push_back(DataFile("NiRotData",
                             [](SceneBytes& b)
                             {
                                 b.U32(2).U32(TCBKEY);
                                 // Eight floats per record: the time, four for the quaternion and
                                 // three TCB parameters.
                                 b.F32(0).F32(1).F32(0).F32(0).F32(0).F32(0.1f).F32(0.2f).F32(0.3f);
                                 b.F32(1).F32(0).F32(1).F32(0).F32(0).F32(0).F32(0).F32(0);
                             }));
    valid.push_back(DataFile("NiUVData",
                             [](SceneBytes& b)
                             {
                                 // The four channels follow one another, each with its own count
                                 // and form. An empty channel is only a zero count, and the TCB
                                 // record has three parameters after its time and value.
                                 b.U32(2).U32(LINKEY).F32(0).F32(1).F32(1).F32(2);
                                 b.U32(0);
                                 b.U32(1).U32(TCBKEY).F32(0).F32(1).F32(0).F32(0).F32(0);
                                 b.U32(0);
                             }));
    std::vector<SceneBytes> cases;
    for (const SceneBytes& file : valid)
    {
        // The uncut file has to load, otherwise a refusal below would prove nothing about the cut.
        // The second Load runs only if the assertion fails.
        ASSERT_TRUE(Load(file).m_bLoaded) << Load(file).m_kMessage;
        // Every cut inside the block and its top-object list.
        for (std::uint32_t cut = 60; cut + 1 < file.Size(); ++cut)
        {
            SceneBytes truncated;
            truncated.m_kBytes.assign(file.m_kBytes.begin(), file.m_kBytes.begin() + cut);
            cases.push_back(truncated);
        }
    }
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const Outcome outcome = Load(cases[i]);
        EXPECT_FALSE(outcome.m_bLoaded) << "case " << i;
        EXPECT_EQ(outcome.m_iError, NiStream::ERROR_CORRUPT) << "case " << i;
    }
    // The total also covers the successful loads of the uncut files above.
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

TEST(KeyDataBadInput, CountsBeyondTheFileAndUnknownFormsAreRefused)
{
    struct Case
    {
        const char* name;
        SceneBytes bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    // Claims 4294967280 keys with 12 bytes of records. At 16 bytes per linear position key,
    // believing the count would mean allocating about 64 GiB.
    cases.push_back({"a count far beyond the file",
                     DataFile("NiPosData", [](SceneBytes& b) { b.U32(0xFFFFFFF0).U32(LINKEY).F32(0).F32(1).F32(2); }),
                     "unexpected end of data"});
    cases.push_back({"a Euler key count far beyond the file",
                     DataFile("NiRotData",
                              [](SceneBytes& b)
                              {
                                  // Here the outer count is wrong while the axes after it describe
                                  // one complete key.
                                  b.U32(0x7FFFFFFF).U32(XYZROTKEY);
                                  EulerAxis(b, 1, LINKEY, 1);
                                  EulerAxis(b, 0, 0, 0);
                                  EulerAxis(b, 0, 0, 0);
                              }),
                     "unexpected end of data"});
    cases.push_back({"a Euler axis count beyond the file",
                     DataFile("NiRotData",
                              [](SceneBytes& b)
                              {
                                  b.U32(1).U32(XYZROTKEY);
                                  EulerAxis(b, 0x7FFFFFFF, TCBKEY, 2);
                              }),
                     "unexpected end of data"});
    cases.push_back({"a Euler axis of rotation keys",
                     DataFile("NiRotData",
                              [](SceneBytes& b)
                              {
                                  b.U32(1).U32(XYZROTKEY);
                                  EulerAxis(b, 1, LINKEY, 1);
                                  // The first axis is valid, so the refusal has to come from
                                  // checking the form of a later axis. A Euler axis holds float
                                  // keys and cannot itself be made of Euler keys.
                                  EulerAxis(b, 1, XYZROTKEY, 1);
                              }),
                     "unknown type"});
    cases.push_back({"a Euler axis of an unknown form",
                     DataFile("NiRotData",
                              [](SceneBytes& b)
                              {
                                  b.U32(1).U32(XYZROTKEY);
                                  EulerAxis(b, 2, 6, 2);
                              }),
                     "unknown type"});
    // The form is valid for rotations but has no meaning for positions, so the check depends on
    // the content as well as on the number.
    cases.push_back({"Euler position keys",
                     DataFile("NiPosData", [](SceneBytes& b) { b.U32(1).U32(XYZROTKEY).F32(0).F32(0).F32(0).F32(0); }),
                     "NiPosData holds keys of unknown type 4"});
    // 0x80000001 is 2147483649 unsigned; the message has to show it neither cut down nor negative.
    cases.push_back({"an unknown rotation form",
                     DataFile("NiRotData", [](SceneBytes& b) { b.U32(1).U32(0x80000001).F32(0).F32(1).F32(0); }),
                     "NiRotData holds keys of unknown type 2147483649"});
    cases.push_back({"a UV channel of rotation keys",
                     DataFile("NiUVData", [](SceneBytes& b) { b.U32(0).U32(0).U32(1).U32(XYZROTKEY).U32(0); }),
                     "NiUVData holds keys of unknown type 4"});

    const std::uint32_t before = NiRefObject::GetTotalObjectCount();
    for (const Case& c : cases)
    {
        const auto start = std::chrono::steady_clock::now();
        const Outcome outcome = Load(c.bytes);
        EXPECT_FALSE(outcome.m_bLoaded) << c.name;
        EXPECT_EQ(outcome.m_iError, NiStream::ERROR_CORRUPT) << c.name;
        // The reason need only be part of the message, which may say more around it.
        EXPECT_NE(outcome.m_kMessage.find(c.reason), std::string::npos) << c.name << ": " << outcome.m_kMessage;
        // Nothing is allocated for records that are not there.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name;
    }
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

TEST(KeyDataBadInput, ArraysWithoutRecordsLoadEmpty)
{
    // Keys of no form carry no records: the data and the Euler axis are empty, and the bytes
    // after them still read in place.
    const SceneBytes none = DataFile("NiPosData", [](SceneBytes& b) { b.U32(5).U32(NOKEY); });
    // The stream stays in scope for the rest of the test because the object is read through a raw
    // pointer.
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(none.Data(), none.Size())) << stream.GetLastErrorMessage();
    auto* data = NiDynamicCast<NiPosData>(stream.GetObjectAt(0));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetNumKeys(), 0u);
    EXPECT_EQ(data->GetKeys(), nullptr);

    const SceneBytes euler = DataFile("NiRotData",
                                      [](SceneBytes& b)
                                      {
                                          b.U32(1).U32(XYZROTKEY);
                                          // Three keys are claimed, without a form and without
                                          // bytes. If the loader read records here, the count of
                                          // the next axis would come from the wrong place and the
                                          // last check would fail.
                                          EulerAxis(b, 3, NOKEY, 0);
                                          EulerAxis(b, 1, LINKEY, 1);
                                          EulerAxis(b, 0, 0, 0);
                                      });
    NiStream eulerStream;
    ASSERT_TRUE(eulerStream.LoadFromBuffer(euler.Data(), euler.Size())) << eulerStream.GetLastErrorMessage();
    auto* rotations = NiDynamicCast<NiRotData>(eulerStream.GetObjectAt(0));
    ASSERT_NE(rotations, nullptr);
    const auto* key = static_cast<const NiEulerRotKey*>(rotations->GetKeys());
    EXPECT_EQ(key->m_auiNumKeys[0], 0u);
    EXPECT_EQ(key->m_auiNumKeys[1], 1u);
}
