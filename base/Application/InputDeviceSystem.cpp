/*
 * Reads the system mouse through DirectInput 8 and keeps its movement as one sum per axis.
 * CreateInputDeviceSystem takes the installed hook or this mouse; the object is handed out only
 * after Initialize has made the DirectInput interface. CreateMouseDevice then adds the device,
 * UpdateDevices drains its event buffer into the axis sums, and GetMouseAxes copies those sums
 * out. Without a device, updating and reacquiring answer 0 and do nothing.
 */
#include "base/Application/InputDeviceSystem.h"

#include "base/Application/ApplicationHooks.h"
#include "platform/dinput8/DInput.h"

namespace
{
// Each of the four top bits of the mode is tested by itself, so 0x50000000 gives foreground plus
// exclusive. Lower bits have no effect on the result.
DWORD CooperativeLevel(std::uint32_t mode)
{
    DWORD level = 0;
    if (mode & 0x10000000u)
    {
        level |= DISCL_FOREGROUND;
    }
    if (mode & 0x20000000u)
    {
        level |= DISCL_BACKGROUND;
    }
    if (mode & 0x40000000u)
    {
        level |= DISCL_EXCLUSIVE;
    }
    if (mode & 0x80000000u)
    {
        level |= DISCL_NONEXCLUSIVE;
    }
    return level;
}

bool IsLost(HRESULT result)
{
    return result == DIERR_OTHERAPPHASPRIO || result == DIERR_NOTACQUIRED || result == DIERR_INPUTLOST;
}

class DirectInputMouseSystem final : public InputDeviceSystem
{
public:
    explicit DirectInputMouseSystem(const InputDeviceParams& params) : m_params(params) {}
    ~DirectInputMouseSystem() override
    {
        // The device goes before the interface that created it, and is unacquired before its
        // release.
        if (m_mouse)
        {
            m_mouse->Unacquire();
            m_mouse->Release();
        }
        if (m_input)
        {
            m_input->Release();
        }
    }

    bool Initialize()
    {
        void* object = nullptr;
        if (FAILED(DirectInput8Create(m_params.instance, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr)))
        {
            return false;
        }
        m_input = static_cast<IDirectInput8A*>(object);
        m_enumerationDone = true;
        return true;
    }

    // Answers 0 once after Initialize; that call clears the flag, so a repeated call answers
    // kInputStatusEnumerating.
    std::int32_t CheckEnumerationDone() override
    {
        if (!m_enumerationDone)
        {
            return kInputStatusEnumerating;
        }
        m_enumerationDone = false;
        return 0;
    }

    void CreateMouseDevice() override
    {
        // A second call changes nothing once the device exists.
        if (!m_input || m_mouse || FAILED(m_input->CreateDevice(GUID_SysMouse, &m_mouse, nullptr)))
        {
            return;
        }
        // Room for 64 buffered events on the whole device. DirectInput's default size is 0, which
        // buffers nothing, and the size cannot be changed while the device is acquired, so this
        // comes before Acquire.
        DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 64};
        if (FAILED(m_mouse->SetDataFormat(&c_dfDIMouse2)) ||
            FAILED(m_mouse->SetCooperativeLevel(m_params.window, CooperativeLevel(m_params.mouseMode))) ||
            FAILED(m_mouse->SetProperty(DIPROP_BUFFERSIZE, &size.diph)))
        {
            return;
        }
        m_mouse->Acquire();
    }

    std::int32_t UpdateDevices() override
    {
        if (!m_mouse)
        {
            return 0;
        }
        std::int32_t sums[3] = {0, 0, 0};
        std::int32_t status = 0;
        // Reading needs an acquired device; acquiring one that already is has no effect.
        m_mouse->Acquire();
        for (;;)
        {
            DIDEVICEOBJECTDATA data{};
            // One event is taken per call. DirectInput writes back how many it delivered, so 0
            // means the buffer is drained and ends the loop.
            DWORD count = 1;
            const HRESULT result = m_mouse->GetDeviceData(sizeof(data), &data, &count, 0);
            if (FAILED(result))
            {
                status = IsLost(result) ? kInputStatusLost : static_cast<std::int32_t>(0x80000009u);
                break;
            }
            if (count == 0)
            {
                break;
            }
            if (data.dwOfs <= DIMOFS_Z)
            {
                // The X, Y and wheel offsets are 0, 4 and 8, which gives the indexes 0, 1 and 2.
                // Button events have larger offsets and are dropped. The data is a signed step:
                // 0xFFFFFFFD adds -3.
                sums[data.dwOfs / 4] += static_cast<std::int32_t>(data.dwData);
            }
            // An overflow is a success code, so FAILED does not catch it. The loop goes on and
            // still sums the events left in the buffer.
            if (result == DI_BUFFEROVERFLOW)
            {
                status = static_cast<std::int32_t>(0x80000009u);
            }
        }
        if (status == kInputStatusLost)
        {
            return status; // a lost device keeps its previous values
        }
        for (int axis = 0; axis < 3; ++axis)
        {
            m_axes[axis] = sums[axis];
        }
        return status;
    }

    std::int32_t ReacquireDevices() override
    {
        if (m_mouse && IsLost(m_mouse->Acquire()))
        {
            return kInputStatusLost;
        }
        return 0;
    }

    // Without a device the three outputs stay untouched.
    bool GetMouseAxes(std::int32_t& x, std::int32_t& y, std::int32_t& z) const override
    {
        if (!m_mouse)
        {
            return false;
        }
        x = m_axes[0];
        y = m_axes[1];
        z = m_axes[2];
        return true;
    }

private:
    InputDeviceParams m_params;
    IDirectInput8A* m_input = nullptr;
    IDirectInputDevice8A* m_mouse = nullptr;
    bool m_enumerationDone = false;
    std::int32_t m_axes[3] = {0, 0, 0};
};
} // namespace

InputDeviceSystem* CreateInputDeviceSystem(const InputDeviceParams& params)
{
    InputDeviceSystemFactory create = ApplicationHooks::Get().createInputDevices;
    return (create ? create : &CreateDirectInputMouseSystem)(params);
}

InputDeviceSystem* CreateDirectInputMouseSystem(const InputDeviceParams& params)
{
    // The cooperative level is set for this window, so there is no mouse without one.
    if (!params.window)
    {
        return nullptr;
    }
    auto* system = new DirectInputMouseSystem(params);
    if (!system->Initialize())
    {
        delete system;
        return nullptr;
    }
    return system;
}
