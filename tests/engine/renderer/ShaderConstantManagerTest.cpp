/*
 * Checks how a shader constant manager sizes its register banks, takes writes and sends them to a
 * Direct3D 9 device. A test builds device caps, creates a manager over a CountingDevice, writes
 * registers and then reads either the calls the device recorded or the manager's own copy. Writes
 * reach the device at Commit, which sends what has been marked dirty since the last one and then
 * empties the ranges. The last test takes its manager from a render state instead, because the
 * processing mode selected there decides what Commit may send.
 */
#include "CountingDevice.h"

#include "engine/renderer/NiDX9RenderState.h"
#include "engine/renderer/NiDX9ShaderConstantManager.h"
#include "platform/d3d9/Direct3D9.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using Bank = NiD3DShaderConstantManager::BankId;
using Call = CountingDevice::Call;

// FillCaps runs first and the five fields are set over its result, so a test controls exactly what
// it passes here. Flow control depth defaults to 0, which matters for 2.0 shaders: their bool
// banks are then empty.
D3DCAPS9 Caps(DWORD vertexVersion, DWORD pixelVersion, INT vertexFlow = 0, INT pixelFlow = 0, DWORD vertexConsts = 256)
{
    D3DCAPS9 caps;
    d3d9::FillCaps(caps);
    caps.VertexShaderVersion = vertexVersion;
    caps.PixelShaderVersion = pixelVersion;
    caps.VS20Caps.DynamicFlowControlDepth = vertexFlow;
    caps.PS20Caps.DynamicFlowControlDepth = pixelFlow;
    caps.MaxVertexShaderConst = vertexConsts;
    return caps;
}

NiPointer<NiDX9ShaderConstantManager> Make(CountingDevice& device, const D3DCAPS9& caps,
                                           DWORD behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                           const NiD3DRenderState* state = nullptr)
{
    return NiDX9ShaderConstantManager::Make(&device, caps, behavior, state);
}
} // namespace

TEST(ShaderConstantManager, BanksFollowTheShaderVersions)
{
    struct Case
    {
        const char* name;
        D3DCAPS9 caps;
        DWORD behavior;
        std::uint32_t counts[6]; // vertex float, pixel float, vertex int, pixel int, vertex bool, pixel bool
    };
    const DWORD hardware = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    const DWORD pure = hardware | D3DCREATE_PUREDEVICE;
    // The vertex float count comes from the caps (256) while the pixel count follows the version:
    // 8, 32 or 224. Version 2.0 has bool registers only with a non-zero flow control depth,
    // whereas 3.0 has them at depth 0. With no vertex constants in the caps the bank grows to
    // 8192, except on a pure device, where it is 0. An unknown vertex version keeps its floats but
    // gets no integers or bools.
    const Case cases[] = {
        {"1.1 / 1.4", Caps(D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 4)), hardware, {256, 8, 0, 0, 0, 0}},
        {"2.0 without flow control", Caps(D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0)), hardware, {256, 32, 16, 16, 0, 0}},
        {"2.0 with flow control",
         Caps(D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0), 24, 24),
         hardware,
         {256, 32, 16, 16, 16, 16}},
        {"3.0", Caps(D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0)), hardware, {256, 224, 16, 16, 16, 16}},
        {"no shaders, software vertex registers", Caps(0, 0, 0, 0, 0), hardware, {8192, 0, 0, 0, 0, 0}},
        {"no shaders on a pure device", Caps(0, 0, 0, 0, 0), pure, {0, 0, 0, 0, 0, 0}},
        {"unknown versions", Caps(D3DVS_VERSION(4, 0), D3DPS_VERSION(5, 0)), hardware, {256, 0, 0, 0, 0, 0}},
    };
    // Must stay in the same order as the columns of Case::counts, since both are indexed by i.
    const Bank order[6] = {NiD3DShaderConstantManager::VERTEX_FLOAT,   NiD3DShaderConstantManager::PIXEL_FLOAT,
                           NiD3DShaderConstantManager::VERTEX_INTEGER, NiD3DShaderConstantManager::PIXEL_INTEGER,
                           NiD3DShaderConstantManager::VERTEX_BOOL,    NiD3DShaderConstantManager::PIXEL_BOOL};
    for (const Case& c : cases)
    {
        CountingDevice device;
        auto manager = Make(device, c.caps, c.behavior);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(manager->GetRegisterCount(order[i]), c.counts[i]) << c.name << " bank " << i;
        }
    }
    CountingDevice device;
    auto manager = Make(device, Caps(D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0)));
    const BOOL on[1] = {TRUE};
    EXPECT_FALSE(manager->WriteVertexBools(0, on, 1, false)) << "vertex shader 2.0 without flow control";
    EXPECT_FALSE(manager->WritePixelBools(0, on, 1, false));
    const int four[4] = {1, 2, 3, 4};
    // Register 15 is the last of 16, so a single register still fits.
    EXPECT_TRUE(manager->WritePixelIntegers(15, four, 1, false));
}

TEST(ShaderConstantManager, WritesCommitAsOneRangePerBankInOrder)
{
    CountingDevice device;
    auto manager = Make(device, Caps(D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0)));
    manager->Commit();
    EXPECT_TRUE(device.m_kCalls.empty()) << "a commit without writes calls nothing";

    const float two[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(manager->WriteVertexFloats(4, two, 2, false));
    // Registers 4-5 and 10-11 merge into one dirty range, 4 to 11, so the gap 6-9 is uploaded too:
    // one call of 8 registers.
    ASSERT_TRUE(manager->WriteVertexFloats(10, two, 2, false));
    const int ints[4] = {9, 9, 9, 9};
    const BOOL bools[3] = {TRUE, FALSE, TRUE};
    ASSERT_TRUE(manager->WritePixelIntegers(2, ints, 1, false));
    ASSERT_TRUE(manager->WriteVertexBools(5, bools, 3, false));
    ASSERT_TRUE(manager->WritePixelFloats(0, two, 1, false));
    ASSERT_TRUE(manager->WriteVertexIntegers(7, ints, 1, false));
    ASSERT_TRUE(manager->WritePixelBools(1, bools, 1, false));
    manager->Commit();
    // The order is fixed by bank, floats then bools then integers with vertex before pixel, and
    // not by the order of the writes above.
    const std::vector<Call> expected = {{"VSF", 4, 8, 0}, {"PSF", 0, 1, 0}, {"VSB", 5, 3, 0},
                                        {"PSB", 1, 1, 0}, {"VSI", 7, 1, 0}, {"PSI", 2, 1, 0}};
    EXPECT_EQ(device.m_kCalls, expected);
    ASSERT_EQ(device.m_kLastFloats.size(), 32u);
    EXPECT_EQ(device.m_kLastFloats[0], 1.0f) << "register 4";
    // Register 10 lies 6 registers after the start of the range, at float 6 * 4 = 24.
    EXPECT_EQ(device.m_kLastFloats[24], 1.0f) << "register 10";
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    manager->GetDirtyRange(NiD3DShaderConstantManager::VERTEX_FLOAT, first, end);
    // An empty range has its first at the register count and its end at 0, so taking the minimum
    // and maximum with the next write yields just that write.
    EXPECT_EQ(first, 256u);
    EXPECT_EQ(end, 0u);
    device.m_kCalls.clear();
    manager->Commit();
    EXPECT_TRUE(device.m_kCalls.empty());
}

TEST(ShaderConstantManager, RangesPastABankAreRefusedWithoutWrapping)
{
    CountingDevice device;
    auto manager = Make(device, Caps(D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0)));
    std::vector<float> registers(4 * 257, 1.0f);
    EXPECT_FALSE(manager->WriteVertexFloats(0, registers.data(), 257, false)) << "register count + 1";
    EXPECT_FALSE(manager->WriteVertexFloats(256, registers.data(), 1, false)) << "one past the bank";
    // In 32 bits the maximum plus 2 wraps to 1, which a plain first + count <= 256 test would
    // accept. The next call wraps to 1 as well, with the large value in the count.
    EXPECT_FALSE(manager->WriteVertexFloats(std::numeric_limits<std::uint32_t>::max(), registers.data(), 2, false))
        << "first + count wraps";
    EXPECT_FALSE(manager->WriteVertexFloats(2, registers.data(), std::numeric_limits<std::uint32_t>::max(), false));
    EXPECT_TRUE(manager->WriteVertexFloats(0, registers.data(), 256, false));
    EXPECT_TRUE(manager->WriteVertexFloats(255, registers.data(), 1, false));
    // An empty write may start at the end of the bank, 256, but not beyond it.
    EXPECT_TRUE(manager->WriteVertexFloats(256, registers.data(), 0, false));
    EXPECT_FALSE(manager->WriteVertexFloats(257, registers.data(), 0, false));
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    manager->GetDirtyRange(NiD3DShaderConstantManager::VERTEX_FLOAT, first, end);
    EXPECT_EQ(first, 0u);
    // The end is exclusive. Neither the refused writes nor the empty one at 256 widened the range.
    EXPECT_EQ(end, 256u);
}

TEST(ShaderConstantManager, SaveKeepsTheOldValues)
{
    CountingDevice device;
    auto manager = Make(device, Caps(D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0)));
    const float a[4] = {1, 2, 3, 4};
    const float b[4] = {5, 6, 7, 8};
    manager->WritePixelFloats(3, a, 1, false);
    // The last argument asks for the previous value to be kept, so a moves to the saved copy
    // before b replaces it.
    manager->WritePixelFloats(3, b, 1, true);
    const std::uint32_t* saved = manager->ReadSavedRegister(NiD3DShaderConstantManager::PIXEL_FLOAT, 3);
    const std::uint32_t* current = manager->ReadRegister(NiD3DShaderConstantManager::PIXEL_FLOAT, 3);
    ASSERT_NE(saved, nullptr);
    // Registers are read back as raw 32-bit words, hence the cast to compare floats.
    EXPECT_EQ(std::bit_cast<float>(saved[0]), 1.0f);
    EXPECT_EQ(std::bit_cast<float>(current[3]), 8.0f);
    EXPECT_EQ(manager->ReadRegister(NiD3DShaderConstantManager::PIXEL_FLOAT, 224), nullptr);
}

TEST(ShaderConstantManager, SoftwareRegistersWaitForSoftwareProcessing)
{
    CountingDevice device(D3DCREATE_MIXED_VERTEXPROCESSING);
    D3DCAPS9 caps = Caps(D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0), 0, 0, 0);
    NiDX9RenderStatePtr state = NiDX9RenderState::Build(nullptr, &device, caps, true, true, false, false);
    // The smart pointer holds its own reference, so the one that came with Build is given back;
    // otherwise the state would never be freed.
    state->DecRefCount();
    NiD3DShaderConstantManager* manager = state->GetShaderConstantManager();
    ASSERT_EQ(manager->GetRegisterCount(NiD3DShaderConstantManager::VERTEX_FLOAT), 8192u);
    const float value[4] = {1, 1, 1, 1};
    // Drops whatever was recorded while the state was being built.
    device.m_kCalls.clear();
    manager->WriteVertexFloats(8000, value, 1, false);
    manager->Commit();
    EXPECT_TRUE(device.Of("VSF").empty()) << "hardware processing: not sent";
    state->SelectSoftwareProcessing(true);
    // The earlier Commit emptied the dirty range although it sent nothing, so switching to
    // software processing does not bring the value back. It has to be written again after the
    // switch.
    manager->Commit();
    EXPECT_TRUE(device.Of("VSF").empty()) << "the range was emptied";
    manager->WriteVertexFloats(8000, value, 1, false);
    manager->Commit();
    EXPECT_EQ(device.Of("VSF"), (std::vector<Call>{{"VSF", 8000, 1, 0}}));
}
