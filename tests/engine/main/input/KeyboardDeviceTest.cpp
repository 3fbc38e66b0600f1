/*
 * Runs an NiInputDI8Keyboard on a scripted DirectInput device to check which scan codes map to
 * keys, how presses of unmapped codes are logged, and what a failed read does. The second test
 * writes raw key bytes or a read result into the device, calls Update, then looks at keys,
 * modifiers and the collected error lines. The trace function and g_errors outlive a test, so that
 * test clears the list first and resets the function at the end. The device is a local that must
 * outlive the keyboard using it.
 */
#include "engine/main/input/NiInputDI8Keyboard.h"
#include "engine/main/input/NiInputStatus.h"
#include "engine/main/input/NiInputTrace.h"
#include "platform/dinput8/DInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A keyboard whose state and read result the test sets, for what SDL cannot produce: scan codes
// outside the key table and a read that fails.
class ScriptedKeyboard final : public IDirectInputDevice8A
{
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    // Lowers the count without deleting, because the tests hold the device as a local variable.
    ULONG Release() override { return --refs; }
    HRESULT GetCapabilities(DIDEVCAPS*) override { return DI_OK; }
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA, void*, DWORD) override { return DI_OK; }
    HRESULT GetProperty(DIPROPID, DIPROPHEADER*) override { return DI_OK; }
    HRESULT SetProperty(DIPROPID, const DIPROPHEADER*) override { return DI_OK; }
    HRESULT Acquire() override
    {
        ++acquires;
        return DI_OK;
    }
    HRESULT Unacquire() override { return DI_OK; }
    HRESULT GetDeviceState(DWORD size, void* data) override
    {
        // A scripted failure returns before the copy, so the caller's buffer is left untouched.
        if (FAILED(readResult))
        {
            return readResult;
        }
        // The state holds 256 bytes, so size must not exceed that.
        std::memcpy(data, state, size);
        return DI_OK;
    }
    HRESULT GetDeviceData(DWORD, DIDEVICEOBJECTDATA*, DWORD* count, DWORD) override
    {
        *count = 0;
        return DI_OK;
    }
    HRESULT SetDataFormat(const DIDATAFORMAT*) override { return DI_OK; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA*) override { return DI_OK; }
    HRESULT Poll() override { return DI_OK; }
    HRESULT BuildActionMap(DIACTIONFORMATA*, const char*, DWORD) override { return DI_OK; }
    HRESULT SetActionMap(DIACTIONFORMATA*, const char*, DWORD) override { return DI_OK; }

    ULONG refs = 1;
    int acquires = 0;
    HRESULT readResult = DI_OK;
    // One byte per scan code; DirectInput marks a held key with the high bit, hence the 0x80 the
    // tests write.
    BYTE state[256] = {};
};

std::vector<std::string> g_errors;
void CollectErrors(bool isError, const char* text)
{
    if (isError)
    {
        g_errors.emplace_back(text);
    }
}

TEST(KeyboardDevice, KeyTableCoversTheListedScanCodesOnly)
{
    ScriptedKeyboard device;
    device.AddRef(); // the keyboard releases its reference when it dies
    NiInputDI8Keyboard keyboard(new NiInputDevice::Description(NiInputDevice::KIND_KEYBOARD, 0, 0), &device, 0);
    // Key numbers close the gaps between scan codes: 0x53 gives 83 and 0x56 gives the next number,
    // 84. A result of 0 means no key, as for 0x54 in a gap.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0x01, 1},   {0x53, 83},  {0x56, 84},  {0x9D, 107},
                                                             {0xB8, 118}, {0xDB, 130}, {0xED, 144}, {0x54, 0},
                                                             {0x00, 0},   {0xEE, 0},   {0xFF, 0}};
    for (const auto& [scanCode, key] : cases)
    {
        EXPECT_EQ(keyboard.KeyForScanCode(scanCode), key) << "scan code " << scanCode;
    }
}

TEST(KeyboardDevice, UnknownScanCodesAreLoggedOncePerPressAndChangeNothing)
{
    g_errors.clear();
    NiInputSetTraceFunction(&CollectErrors);
    ScriptedKeyboard device;
    device.AddRef();
    {
        NiInputDI8Keyboard keyboard(new NiInputDevice::Description(NiInputDevice::KIND_KEYBOARD, 0, 0), &device, 0);
        // 0x54 has no key in the table, while 0x1D does, so one update covers both cases.
        device.state[0x54] = 0x80;
        device.state[0x1D] = 0x80; // left Ctrl
        EXPECT_EQ(keyboard.Update(), 0);
        EXPECT_EQ(keyboard.GetModifiers(), 0x001u);
        EXPECT_TRUE(keyboard.KeyIsDown(29));
        EXPECT_EQ(keyboard.Update(), 0); // still held: not logged again
        ASSERT_EQ(g_errors.size(), 1u);
        EXPECT_NE(g_errors[0].find("0x54"), std::string::npos);

        // A lost read keeps the keys as they were and asks to be reacquired.
        device.readResult = DIERR_INPUTLOST;
        // Compared as a difference, so acquisitions made before this point do not matter.
        const int acquiresBefore = device.acquires;
        EXPECT_EQ(keyboard.Update(), NiInputStatus::DEVICE_LOST);
        EXPECT_EQ(device.acquires, acquiresBefore + 1);
        EXPECT_TRUE(keyboard.KeyIsDown(29));
        device.readResult = E_FAIL; // other failures change nothing and pass as success
        EXPECT_EQ(keyboard.Update(), 0);
        EXPECT_TRUE(keyboard.KeyIsDown(29));

        device.readResult = DI_OK;
        device.state[0x54] = 0;
        device.state[0x1D] = 0;
        // This update lets the keyboard see the release; without it the next 0x80 would count as
        // the same press still held.
        keyboard.Update();
        device.state[0x54] = 0x80;
        keyboard.Update();
        EXPECT_EQ(g_errors.size(), 2u); // a new press is a new line
        EXPECT_EQ(keyboard.GetModifiers(), 0u);
    }
    // Starts at 1, AddRef makes 2, and the keyboard's end at the closing brace brings it back to
    // 1.
    EXPECT_EQ(device.refs, 1u);
    NiInputSetTraceFunction(nullptr);
}
} // namespace
