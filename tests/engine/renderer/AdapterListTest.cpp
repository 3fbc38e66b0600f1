/*
 * Checks how the renderer describes display adapters: the candidate formats, the modes grouped by
 * size, the hardware and reference device records, and the outcome when the Direct3D module cannot
 * be found. The adapter list is built on first request and then handed out again, so the fixture
 * restarts the library around each test. A test that wants particular modes or a missing module
 * has to change that global state before its first successful GetAdapterList call. TearDown undoes
 * such changes, which keeps the tests independent of their order.
 */
#include "engine/renderer/NiDX9AdapterList.h"
#include "engine/renderer/NiDX9Library.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3d9/Direct3D9.h"
#include "platform/win32/ModuleTable.h"

#include <gtest/gtest.h>

namespace
{
// Each test describes the adapters afresh: the library is shut down and started again around
// it, as a new process would, and the layer's modes are put back afterwards.
class AdapterListTest : public ::testing::Test
{
protected:
    void SetUp() override { Restart(); }
    void TearDown() override
    {
        d3d9::SetAdapterModes({});
        // Needed after AMissingModuleGivesNoList, which unregisters the module for the whole
        // process; if that test stops at a failed ASSERT, this is what brings the module back.
        RegisterD3D9Module();
        Restart();
    }
    static void Restart()
    {
        DX9LibraryShutdown();
        DX9LibraryInit();
    }
};

TEST_F(AdapterListTest, TheLibraryStartsWithThreeCandidateDisplayFormats)
{
    // The order matters as well as the contents: the device's display formats are later expected
    // in this same order, and picking takes the first that fits.
    EXPECT_EQ(GetDisplayFormats(), (std::vector<D3DFORMAT>{D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}));
    AddDisplayFormat(D3DFMT_R5G6B5);
    EXPECT_EQ(GetDisplayFormats().size(), 3u) << "a format already there is not added again";
    // TearDown shuts the library down again after this, so a second shutdown in a row has to be
    // harmless.
    DX9LibraryShutdown();
    EXPECT_TRUE(GetDisplayFormats().empty());
}

TEST_F(AdapterListTest, ModesOfOneSizeGatherTheirRefreshRates)
{
    // Set before the first GetAdapterList, since a list already built would not pick the modes up.
    // An entry with D3DFMT_UNKNOWN counts for each candidate format, while the last entry exists
    // in R5G6B5 only.
    d3d9::SetAdapterModes({{800, 600, 60, D3DFMT_UNKNOWN},
                           {800, 600, 75, D3DFMT_UNKNOWN},
                           {1024, 768, 60, D3DFMT_UNKNOWN},
                           {640, 480, 85, D3DFMT_R5G6B5}});
    const NiDX9AdapterList* list = GetAdapterList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GetAdapterList(), list) << "built once";
    ASSERT_EQ(list->GetAdapterCount(), 1u);
    // An index equal to the count gives null, so callers can test the result instead of the index.
    EXPECT_EQ(list->GetAdapter(1), nullptr);
    const NiDX9AdapterDesc* adapter = list->GetAdapter(0);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetOrdinal(), 0u);
    EXPECT_STRNE(adapter->GetIdentifier().Description, "");
    // Two sizes in each of the three formats, and one more size in R5G6B5 alone.
    EXPECT_EQ(adapter->GetModeCount(), 7u);

    // The rate is passed in and out: 72 is 3 away from 75 and 12 away from 60, so the lookup
    // replaces it with 75.
    std::uint32_t rate = 72;
    const NiDX9AdapterDesc::ModeDesc* mode = adapter->LookUpMode(D3DFMT_X8R8G8B8, 800, 600, rate);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->m_kRefreshRates, (std::vector<std::uint32_t>{60, 75}));
    EXPECT_EQ(mode->m_iBitsPerPixel, 32);
    EXPECT_EQ(rate, 75u);
    EXPECT_EQ(mode->NearestRefreshRate(60), 60u);
    // Zero is passed through and not matched to 60; in Direct3D a refresh rate of 0 asks for the
    // default rate.
    EXPECT_EQ(mode->NearestRefreshRate(0), 0u);
    EXPECT_EQ(mode->NearestRefreshRate(67), 60u) << "the first listed wins a tie";
    // A failed lookup must leave the caller's rate alone, so 50 survives the miss in X8R8G8B8. The
    // same size in R5G6B5 lists only 85, so there 50 becomes 85.
    rate = 50;
    EXPECT_EQ(adapter->LookUpMode(D3DFMT_X8R8G8B8, 640, 480, rate), nullptr);
    EXPECT_EQ(rate, 50u);
    EXPECT_NE(adapter->LookUpMode(D3DFMT_R5G6B5, 640, 480, rate), nullptr);
    EXPECT_EQ(rate, 85u);
    EXPECT_EQ(adapter->LookUpMode(D3DFMT_R5G6B5, 640, 480, rate)->m_iBitsPerPixel, 16);
}

TEST_F(AdapterListTest, AnUnavailableReferenceDeviceLeavesTheHardwareOneValid)
{
    const NiDX9AdapterList* list = GetAdapterList();
    ASSERT_NE(list, nullptr);
    const NiDX9AdapterDesc* adapter = list->GetAdapter(0);
    ASSERT_NE(adapter, nullptr);
    const NiDX9DeviceDesc* hal = adapter->GetHALDesc();
    const NiDX9DeviceDesc* ref = adapter->GetREFDesc();
    ASSERT_NE(hal, nullptr);
    ASSERT_NE(ref, nullptr);
    EXPECT_TRUE(hal->IsValid());
    EXPECT_EQ(hal->GetDeviceType(), D3DDEVTYPE_HAL);
    // The reference record still exists after the failure, so callers have to ask IsValid and not
    // compare the pointer with null.
    EXPECT_FALSE(ref->IsValid()) << "the caps query failed";
    EXPECT_EQ(ref->GetDeviceType(), D3DDEVTYPE_REF);
    EXPECT_EQ(ref->GetDisplayFormatCount(), 0u);

    // The three candidates in order, each usable windowed (on the X8R8G8B8 desktop) and full screen.
    ASSERT_EQ(hal->GetDisplayFormatCount(), 3u);
    EXPECT_EQ(hal->GetDisplayFormatAt(0)->GetDisplayFormat(), D3DFMT_X8R8G8B8);
    EXPECT_EQ(hal->GetDisplayFormatAt(2)->GetDisplayFormat(), D3DFMT_X1R5G5B5);
    EXPECT_TRUE(hal->CanRenderWindowedInDesktopFormat());
    EXPECT_EQ(hal->PickDisplayFormat(true, 16), FrameBufferCodeFromD3D(D3DFMT_X8R8G8B8))
        << "windowed: the first usable windowed, whatever the bits";
    // Two candidates have 16 bits, R5G6B5 and X1R5G5B5; the earlier one wins.
    EXPECT_EQ(hal->PickDisplayFormat(false, 16), FrameBufferCodeFromD3D(D3DFMT_R5G6B5));
    // X8R8G8B8 counts as 32 bits, not 24, so nothing matches and the code returned is 0.
    EXPECT_EQ(hal->PickDisplayFormat(false, 24), 0u);

    const NiDX9DeviceDesc::DisplayFormatInfo* x8 = hal->LookUpDisplayFormat(D3DFMT_X8R8G8B8);
    ASSERT_NE(x8, nullptr);
    EXPECT_NE(x8->LookUpRenderTarget(D3DFMT_A8R8G8B8), nullptr);
    EXPECT_TRUE(x8->DepthFormatUsable(true, D3DFMT_X8R8G8B8, D3DFMT_D24S8));
    // The non-maskable type has one quality level per power-of-two sample count GL offers.
    const std::uint32_t levels = d3d9::MultisampleQualityLevels(D3DMULTISAMPLE_NONMASKABLE);
    EXPECT_EQ(x8->NonmaskableQualityCount(true, D3DFMT_X8R8G8B8, D3DFMT_D24S8), levels);
    // When the layer offers no quality levels the type must be reported as unsupported, so the
    // expectation follows the count and holds on either kind of machine.
    EXPECT_EQ(x8->SupportsDepthFormat(false, D3DMULTISAMPLE_NONMASKABLE, D3DFMT_X8R8G8B8, D3DFMT_D24S8), levels > 0);
    // The last two arguments are the depth and stencil bits wanted: 32 and 0 give D32, 24 and 8
    // give D24S8.
    EXPECT_EQ(hal->PickDepthStencilFormat(D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 32, 0), D3DFMT_D32);
    EXPECT_EQ(hal->PickDepthStencilFormat(D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 24, 8), D3DFMT_D24S8);
    EXPECT_EQ(hal->PickDepthStencilFormat(D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, 24, 8), D3DFMT_UNKNOWN)
        << "not a candidate display format";
}

TEST_F(AdapterListTest, AMissingModuleGivesNoList)
{
    win32::UnregisterModule(L"d3d9.dll");
    // A failed build must not be remembered: the same library run asks again below and has to
    // succeed once the module is back.
    EXPECT_EQ(GetAdapterList(), nullptr);
    EXPECT_EQ(LoadDirect3DCreate9(), nullptr);
    const char* reason = nullptr;
    LoadDirect3DCreate9(&reason);
    // Stops the test here on null, because building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(reason, nullptr);
    EXPECT_NE(std::string(reason).find("D3D9.DLL"), std::string::npos);

    // An empty entry table takes the other failing path: the module is found, but looking up its
    // create function is not successful.
    win32::RegisterModule(L"d3d9.dll", {});
    EXPECT_EQ(GetAdapterList(), nullptr) << "the module without its entry point";
    RegisterD3D9Module();
    EXPECT_NE(GetAdapterList(), nullptr) << "found once registered";
}
} // namespace
