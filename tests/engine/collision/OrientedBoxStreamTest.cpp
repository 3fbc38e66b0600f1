/*
 * Round-trips one oriented box through the object stream. A small streamable object carries the
 * box, is saved to bytes and loaded back, and the test checks the raw float layout, the equality
 * of the loaded box, and the failure when the data stops inside the box.
 */
#include "EngineTestSupport.h"

#include "engine/collision/OrientedBox.h"
#include "engine/main/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
// A streamable object that writes nothing but one box after its base.
class BoxHolder : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* Create() { return new BoxHolder; }
    void ReadFromStream(NiStream& stream) override
    {
        // The base part comes first, matching WriteToStream; reading in another order would
        // misplace the box data.
        NiObject::ReadFromStream(stream);
        m_kBox.ReadFromStream(stream);
    }
    void WriteToStream(NiStream& stream) override
    {
        NiObject::WriteToStream(stream);
        m_kBox.WriteToStream(stream);
    }

    OrientedBox m_kBox;
};

NI_IMPLEMENT_TYPE_RECORD(BoxHolder, NiObject)

OrientedBox SampleBox()
{
    // These values are exact in binary floating point, so the saved bytes can be compared bit for
    // bit.
    OrientedBox box;
    box.m_kCenter = NiPoint3(1.5f, -2.0f, 3.25f);
    box.m_akAxis[0] = NiPoint3(0.0f, 1.0f, 0.0f);
    box.m_akAxis[1] = NiPoint3(-1.0f, 0.0f, 0.0f);
    box.m_akAxis[2] = NiPoint3(0.0f, 0.0f, 1.0f);
    box.m_afExtent[0] = 0.5f;
    box.m_afExtent[1] = 2.0f;
    box.m_afExtent[2] = 7.0f;
    return box;
}
} // namespace

TEST(OrientedBoxStream, FifteenFloatsInOrderAndBack)
{
    RegisterCreateFunction("BoxHolder", &BoxHolder::Create);
    NiPointer<BoxHolder> holder = new BoxHolder;
    holder->m_kBox = SampleBox();
    const std::vector<std::uint8_t> bytes = SaveToBytes({holder});

    // Centre, the three axes, then the three extents.
    const float expected[15] = {1.5f, -2.0f, 3.25f, 0, 1, 0, -1, 0, 0, 0, 0, 1, 0.5f, 2.0f, 7.0f};
    // 15 floats of 4 bytes each make 60 bytes.
    std::uint8_t pattern[60];
    std::memcpy(pattern, expected, sizeof(pattern));
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern)), bytes.end());

    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
    auto* loaded = NiDynamicCast<BoxHolder>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->m_kBox.IsEqual(SampleBox()));
    OrientedBox other = SampleBox();
    // Only the last extent differs, so IsEqual has to compare that far to return false.
    other.m_afExtent[2] = 7.5f;
    EXPECT_FALSE(loaded->m_kBox.IsEqual(other));

    // Cut inside the box: the load fails as corrupt and hands out nothing.
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
    // 28 bytes hold seven whole floats, so 30 ends two bytes into the eighth, the y of the second
    // axis.
    const auto cut = static_cast<std::uint32_t>(at - bytes.begin()) + 30;
    NiStream truncated;
    EXPECT_FALSE(truncated.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), cut));
    EXPECT_EQ(truncated.GetLastError(), NiStream::ERROR_CORRUPT);
    EXPECT_EQ(truncated.GetObjectCount(), 0u);
    UnregisterCreateFunction("BoxHolder");
}
