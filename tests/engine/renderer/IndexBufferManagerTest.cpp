// The index-buffer manager: packed index buffers and their reuse, and the shared quad and line
// buffers.
#include "GeometryTestSupport.h"

#include "engine/renderer/buffers/NiDX9IndexBufferManager.h"

#include <cstring>
#include <vector>

namespace
{
// Copies 16-bit indices out of a buffer, two bytes each. A zero count, a null buffer or a refused
// lock gives an empty vector, so a failed read cannot match a non-empty expectation. The zero
// count is caught before Lock, where a size of 0 means the whole buffer.
std::vector<std::uint16_t> ReadIndices(IDirect3DIndexBuffer9* buffer, std::uint32_t count)
{
    std::vector<std::uint16_t> indices(count);
    void* data = nullptr;
    if (count == 0 || !buffer || FAILED(buffer->Lock(0, count * 2, &data, D3DLOCK_READONLY)))
    {
        return {};
    }
    std::memcpy(indices.data(), data, count * 2);
    buffer->Unlock();
    return indices;
}

class IndexBufferManagerTest : public LayerDeviceTest
{
protected:
    void SetUp() override
    {
        LayerDeviceTest::SetUp();
        // The skip in the base SetUp does not end this function, so the device has to be checked
        // again before a manager is built on it.
        if (s_pkDevice)
        {
            m_spIndexBuffers = new NiDX9IndexBufferManager(s_pkDevice);
        }
    }
    void TearDown() override
    {
        // The fixture's reference goes after each test, well before the suite releases the device.
        m_spIndexBuffers = nullptr;
        LayerDeviceTest::TearDown();
    }

    NiDX9IndexBufferManagerPtr m_spIndexBuffers;
};

TEST_F(IndexBufferManagerTest, LinePatternsFollowTheConnectBytes)
{
    struct LineCase
    {
        std::vector<std::uint8_t> m_kConnects;
        std::vector<std::uint16_t> m_kIndices;
    };
    const LineCase cases[] = {
        {{1, 1, 1, 1}, {0, 1, 1, 2, 2, 3, 3, 0}},
        {{1, 0, 1, 0}, {0, 1, 2, 3}},
        {{0, 0, 0, 1}, {3, 0}},
        {{0, 0, 0}, {}},
    };
    for (const LineCase& lineCase : cases)
    {
        // Starts at a value that no case expects, so the case without lines shows that the count
        // is really written as 0.
        std::uint32_t count = 99;
        IDirect3DIndexBuffer9* buffer =
            m_spIndexBuffers->ResizeTempLineConnectivity(static_cast<std::uint32_t>(lineCase.m_kConnects.size()),
                                                         lineCase.m_kConnects.data(), count, 0, D3DPOOL_MANAGED);
        // This holds for the case without lines too: a buffer is returned although it has no
        // indices to draw. Only zero vertices, tested after the loop, give null.
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer, m_spIndexBuffers->GetLineBuffer());
        EXPECT_EQ(count, lineCase.m_kIndices.size());
        EXPECT_EQ(ReadIndices(buffer, count), lineCase.m_kIndices);
    }
    std::uint32_t count = 0;
    EXPECT_EQ(m_spIndexBuffers->ResizeTempLineConnectivity(0, nullptr, count, 0, D3DPOOL_MANAGED), nullptr);
}

TEST_F(IndexBufferManagerTest, QuadPatternAndItsLimit)
{
    IDirect3DIndexBuffer9* buffer = m_spIndexBuffers->ResizeTempPointConnectivity(2, false, 0, D3DPOOL_MANAGED);
    ASSERT_NE(buffer, nullptr);
    // Quad q uses vertices 4q to 4q + 3, split into the triangles (0, 1, 2) and (0, 2, 3) relative
    // to 4q. Two quads make 12 indices of two bytes, hence the 24 bytes below.
    EXPECT_EQ(ReadIndices(buffer, 12), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(m_spIndexBuffers->GetQuadBufferBytes(), 24u);
    // Fewer quads reuse the buffer; more make a new one.
    EXPECT_EQ(m_spIndexBuffers->ResizeTempPointConnectivity(1, false, 0, D3DPOOL_MANAGED), buffer);
    IDirect3DIndexBuffer9* larger = m_spIndexBuffers->ResizeTempPointConnectivity(16384, false, 0, D3DPOOL_MANAGED);
    ASSERT_NE(larger, nullptr);
    // The last quad is number 16383, and 16383 * 4 + 3 = 65535 is the largest 16-bit index.
    EXPECT_EQ(ReadIndices(larger, 16384 * 6).back(), 65535);
    // Beyond 16,384 quads the 16-bit indices would wrap.
    EXPECT_EQ(m_spIndexBuffers->ResizeTempPointConnectivity(16385, false, 0, D3DPOOL_MANAGED), nullptr);
    EXPECT_EQ(m_spIndexBuffers->ResizeTempPointConnectivity(0, false, 0, D3DPOOL_MANAGED), nullptr);
    m_spIndexBuffers->ReleaseDeviceObjects();
    EXPECT_EQ(m_spIndexBuffers->GetQuadBuffer(), nullptr);
}

TEST_F(IndexBufferManagerTest, PackBufferReusesWhatFits)
{
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::uint32_t bytes = 0;
    // Six indices are copied into a buffer with room for eight, so the reported size is 8 * 2 = 16
    // bytes. With no old buffer to reuse, a new one is made.
    IDirect3DIndexBuffer9* buffer = m_spIndexBuffers->PackBuffer(indices, 6, 8, nullptr, bytes, D3DPOOL_MANAGED, 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(bytes, 16u);
    EXPECT_EQ(ReadIndices(buffer, 6), std::vector<std::uint16_t>(indices, indices + 6));
    D3DINDEXBUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_INDEX16);

    // Same usage and pool and enough room: the same buffer, size untouched.
    bytes = 0;
    EXPECT_EQ(m_spIndexBuffers->PackBuffer(indices, 3, 8, buffer, bytes, D3DPOOL_MANAGED, 0), buffer);
    EXPECT_EQ(bytes, 0u);
    // Another usage or more room: a new buffer; the caller still holds the old one.
    IDirect3DIndexBuffer9* software =
        m_spIndexBuffers->PackBuffer(indices, 6, 8, buffer, bytes, D3DPOOL_MANAGED, D3DUSAGE_SOFTWAREPROCESSING);
    ASSERT_NE(software, nullptr);
    EXPECT_NE(software, buffer);
    // No indices to copy: a valid buffer, not locked.
    d3d9::BufferFaults faults;
    // With index locks refused, the next call can succeed only if it never tries to lock, and the
    // one after it must fail.
    faults.refuseIndexLocks = true;
    d3d9::SetBufferFaults(s_pkDevice, faults);
    EXPECT_EQ(m_spIndexBuffers->PackBuffer(indices, 0, 8, buffer, bytes, D3DPOOL_MANAGED, 0), buffer);
    // A refused lock fails the pack but leaves the caller's buffer alone.
    EXPECT_EQ(m_spIndexBuffers->PackBuffer(indices, 6, 8, buffer, bytes, D3DPOOL_MANAGED, 0), nullptr);
    buffer->AddRef();
    // Release returns the references that remain after the AddRef is undone. A count of 1 means
    // the test still holds the only one, so the failed pack neither released the buffer nor kept a
    // reference to it.
    EXPECT_EQ(buffer->Release(), 1u);
    // More indices than the buffer holds, or none at all, are refused.
    d3d9::SetBufferFaults(s_pkDevice, {});
    EXPECT_EQ(m_spIndexBuffers->PackBuffer(indices, 6, 4, buffer, bytes, D3DPOOL_MANAGED, 0), nullptr);
    EXPECT_EQ(m_spIndexBuffers->PackBuffer(nullptr, 0, 4, buffer, bytes, D3DPOOL_MANAGED, 0), nullptr);
    // Packed buffers belong to the caller, unlike the shared quad and line buffers, so the test
    // releases both itself.
    buffer->Release();
    software->Release();
}

TEST_F(IndexBufferManagerTest, RefusedBuffersLeaveNoSharedBuffer)
{
    d3d9::BufferFaults faults;
    // Lets no index buffer be created, so the pack and both shared patterns must return null
    // instead of a buffer.
    faults.indexCreations = 0;
    d3d9::SetBufferFaults(s_pkDevice, faults);
    const std::uint16_t indices[3] = {0, 1, 2};
    std::uint32_t bytes = 0;
    EXPECT_EQ(m_spIndexBuffers->PackBuffer(indices, 3, 3, nullptr, bytes, D3DPOOL_MANAGED, 0), nullptr);
    EXPECT_EQ(m_spIndexBuffers->ResizeTempPointConnectivity(4, false, 0, D3DPOOL_MANAGED), nullptr);
    EXPECT_EQ(m_spIndexBuffers->GetQuadBuffer(), nullptr);
    const std::uint8_t connects[2] = {1, 1};
    std::uint32_t count = 0;
    EXPECT_EQ(m_spIndexBuffers->ResizeTempLineConnectivity(2, connects, count, 0, D3DPOOL_MANAGED), nullptr);

    // Clearing the faults first allows creation again, so that now only the lock fails: a quad
    // buffer can be made but not filled.
    faults = {};
    faults.refuseIndexLocks = true;
    d3d9::SetBufferFaults(s_pkDevice, faults);
    EXPECT_EQ(m_spIndexBuffers->ResizeTempPointConnectivity(4, false, 0, D3DPOOL_MANAGED), nullptr);
    // The unfilled buffer must not stay behind as the shared one, since a later request for four
    // quads or fewer would reuse it as if it held the pattern.
    EXPECT_EQ(m_spIndexBuffers->GetQuadBuffer(), nullptr);
}
} // namespace
