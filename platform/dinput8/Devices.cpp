/*
 * Emulates DirectInput 8 mouse, keyboard and game pad devices on top of SDL events. Each device
 * registers itself as a host event sink, and HandleEvent turns incoming events into held state and
 * buffered entries while the device is acquired. Calls that depend on fresh input pump the host
 * events first, so the sink runs inside them before they look at the shared state. Mouse and
 * keyboard need a data format before Acquire, while a game pad gets there through an action map,
 * whose mappings also decide which of its events are buffered. Losing focus or the controller ends
 * acquisition, and the next read reports it.
 */
#include "platform/dinput8/Devices.h"

#include "platform/win32/HostEvents.h"
#include "platform/win32/KeyTranslation.h"
#include "platform/win32/WindowObject.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace
{
// The analog triggers double as buttons 32 and 33. Starting at 32 keeps them clear of the SDL
// controller button numbers, which are used unchanged as instance numbers.
constexpr DWORD kTriggerButtonBase = 32;
// These four follow SDL's order of the d-pad buttons, because HandleEvent indexes m_dpad with the
// button number minus SDL_CONTROLLER_BUTTON_DPAD_UP.
constexpr int kDpadUp = 0;
constexpr int kDpadDown = 1;
constexpr int kDpadLeft = 2;
constexpr int kDpadRight = 3;

// An object id holds the type bits in its low byte and the instance number above them, so axis 1
// gives 0x102. The same ids are listed by Controls, handed out in action maps and matched in
// QueueControl, so they have to be built alike everywhere.
DWORD AxisId(int axis)
{
    return DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(static_cast<DWORD>(axis));
}
DWORD ButtonId(int button)
{
    return DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(static_cast<DWORD>(button));
}
DWORD PovId()
{
    return DIDFT_POV | DIDFT_MAKEINSTANCE(0);
}

// SDL numbers the middle button before the right one, while DirectInput puts right at 1 and middle
// at 2, so the number can't simply be shifted. The result indexes m_buttons and is added to
// DIMOFS_BUTTON0; -1 means the button has no slot and the event is dropped.
int MouseButtonIndex(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}
} // namespace

namespace dinput8
{
Device::Device(DeviceKind kind, const DIDEVICEINSTANCEA& instance) : m_kind(kind), m_instance(instance)
{
    // The sink list now holds a raw pointer to this object, so the object must stay at its address
    // until the destructor takes the entry out again.
    win32::AddHostEventSink(&Device::OnHostEvent, this);
}

Device::~Device()
{
    // The pair of function and pointer must be the one given in the constructor. It goes first so
    // that no event can reach a device that is being torn down.
    win32::RemoveHostEventSink(&Device::OnHostEvent, this);
    if (m_controller)
    {
        SDL_GameControllerClose(m_controller);
    }
}

bool Device::OpenController(int joystickInstance)
{
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
    {
        // SDL device indexes shift when pads come and go, so the instance id is matched instead.
        // The pad must also have a controller mapping, as HandleEvent listens to controller events
        // and not to raw joystick ones.
        if (SDL_JoystickGetDeviceInstanceID(index) == joystickInstance && SDL_IsGameController(index))
        {
            m_controller = SDL_GameControllerOpen(index);
            // HandleEvent compares this id with the one in each controller event, which keeps
            // input from other pads out of this device.
            m_joystickInstance = joystickInstance;
            return m_controller != nullptr;
        }
    }
    return false;
}

HRESULT Device::QueryInterface(REFIID iid, void** object)
{
    return win32::AnswerQuery(iid, iid == IID_IDirectInputDevice8A, this, static_cast<IDirectInputDevice8A*>(this),
                              object);
}

ULONG Device::AddRef()
{
    return ++m_refs;
}

ULONG Device::Release()
{
    const ULONG left = --m_refs;
    // The count is kept in a local because the member is gone once the object has deleted itself.
    if (left == 0)
    {
        delete this;
    }
    return left;
}

// Builds the list of objects the device claims to have, which GetCapabilities counts and
// EnumObjects reports. The offsets for mouse and keyboard are the ones HandleEvent queues, so the
// two places must change together.
std::vector<Device::Control> Device::Controls() const
{
    std::vector<Control> controls;
    switch (m_kind)
    {
    case DeviceKind::Mouse:
        controls.push_back({GUID_XAxis, DIMOFS_X, DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(0), "X-axis"});
        controls.push_back({GUID_YAxis, DIMOFS_Y, DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(1), "Y-axis"});
        controls.push_back({GUID_ZAxis, DIMOFS_Z, DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(2), "Wheel"});
        for (int i = 0; i < 5; ++i)
        {
            controls.push_back(
                {GUID_Button, DIMOFS_BUTTON0 + static_cast<DWORD>(i), ButtonId(i), "Button " + std::to_string(i)});
        }
        break;
    case DeviceKind::Keyboard:
    {
        // Several SDL scancodes may translate to the same key code. The table lets the first one
        // supply the entry and its name, so a key is neither listed nor counted twice.
        bool listed[256] = {};
        for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        {
            const int dik = win32::ScanCodeFromSdl(static_cast<SDL_Scancode>(scancode));
            if (dik > 0 && dik < 256 && !listed[dik])
            {
                listed[dik] = true;
                controls.push_back({GUID_Key, static_cast<DWORD>(dik), ButtonId(dik),
                                    SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode))});
            }
        }
        // The loop runs in SDL scancode order; sorting puts the keys in the order of their
        // offsets.
        std::sort(controls.begin(), controls.end(),
                  [](const Control& a, const Control& b) { return a.offset < b.offset; });
        break;
    }
    case DeviceKind::GamePad:
    {
        // The tables are indexed by SDL axis number: left stick, right stick, then the two
        // triggers. With four bytes per axis the offsets run from 0 to 20.
        const GUID* axisTypes[6] = {&GUID_XAxis, &GUID_YAxis, &GUID_RxAxis, &GUID_RyAxis, &GUID_ZAxis, &GUID_RzAxis};
        const char* axisNames[6] = {"X Axis", "Y Axis", "X Rotation", "Y Rotation", "Z Axis", "Z Rotation"};
        for (int axis = 0; axis < 6; ++axis)
        {
            controls.push_back({*axisTypes[axis], static_cast<DWORD>(4 * axis), AxisId(axis), axisNames[axis]});
        }
        controls.push_back({GUID_POV, 32, PovId(), "Hat Switch"});
        // The loop stops before the d-pad, which is reported as the hat switch. This relies on SDL
        // placing the four d-pad buttons after the ordinary ones; buttons SDL numbers after the
        // d-pad are not listed either.
        for (int button = 0; button < SDL_CONTROLLER_BUTTON_DPAD_UP; ++button)
        {
            const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
            controls.push_back({GUID_Button, 48 + static_cast<DWORD>(button), ButtonId(button), name ? name : ""});
        }
        // The trigger buttons land at offsets 80 and 81, which is 48 plus their button numbers 32
        // and 33.
        controls.push_back({GUID_Button, 48 + kTriggerButtonBase, ButtonId(kTriggerButtonBase), "Left Trigger"});
        controls.push_back({GUID_Button, 49 + kTriggerButtonBase, ButtonId(kTriggerButtonBase + 1), "Right Trigger"});
        break;
    }
    }
    return controls;
}

HRESULT Device::GetCapabilities(DIDEVCAPS* caps)
{
    if (!caps)
    {
        return E_POINTER;
    }
    DIDEVCAPS result{};
    // The structure is rebuilt from zero, so the size the caller filled in is carried over before
    // the result replaces it.
    result.dwSize = caps->dwSize;
    result.dwFlags = 0x1 | 0x4; // attached, emulated
    result.dwDevType = m_instance.dwDevType;
    // Counting the list keeps the totals in step with EnumObjects. A mouse, for example, comes out
    // as three axes, five buttons and no hat.
    for (const Control& control : Controls())
    {
        if (control.objectType & DIDFT_AXIS)
        {
            ++result.dwAxes;
        }
        else if (control.objectType & DIDFT_POV)
        {
            ++result.dwPOVs;
        }
        else
        {
            ++result.dwButtons;
        }
    }
    *caps = result;
    return DI_OK;
}

HRESULT Device::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* reference, DWORD flags)
{
    if (!callback)
    {
        return DIERR_INVALIDPARAM;
    }
    for (const Control& control : Controls())
    {
        // Only the low byte holds type bits. Without the 0xFF mask, instance numbers in the higher
        // bits could match unrelated flag bits and let the wrong objects through.
        if (flags != DIDFT_ALL && !(control.objectType & flags & 0xFF))
        {
            continue;
        }
        DIDEVICEOBJECTINSTANCEA object{};
        object.dwSize = sizeof(object);
        object.guidType = control.type;
        object.dwOfs = control.offset;
        object.dwType = control.objectType;
        // The structure starts zeroed and the copy leaves the last byte alone, so even a name that
        // is cut short stays terminated.
        std::strncpy(object.tszName, control.name.c_str(), sizeof(object.tszName) - 1);
        // A callback that stops the enumeration is a normal end, so the call still returns DI_OK.
        if (callback(&object, reference) == DIENUM_STOP)
        {
            break;
        }
    }
    return DI_OK;
}

// The property decides which structure the header is taken to begin: DIPROPRANGE for the range,
// DIPROPDWORD for the others. The caller must pass the matching one. The object named in the
// header isn't looked at, so values apply to the device as a whole.
HRESULT Device::GetProperty(DIPROPID property, DIPROPHEADER* header)
{
    if (!header)
    {
        return DIERR_INVALIDPARAM;
    }
    if (property == DIPROP_BUFFERSIZE)
    {
        reinterpret_cast<DIPROPDWORD*>(header)->dwData = m_bufferSize;
        return DI_OK;
    }
    if (property == DIPROP_DEADZONE)
    {
        reinterpret_cast<DIPROPDWORD*>(header)->dwData = m_deadZone;
        return DI_OK;
    }
    if (property == DIPROP_RANGE)
    {
        auto* range = reinterpret_cast<DIPROPRANGE*>(header);
        range->lMin = m_axisMin;
        range->lMax = m_axisMax;
        return DI_OK;
    }
    // The axis mode isn't stored but follows from the kind, matching the relative and absolute
    // axis types given out by Controls.
    if (property == DIPROP_AXISMODE)
    {
        reinterpret_cast<DIPROPDWORD*>(header)->dwData =
            m_kind == DeviceKind::Mouse ? DIPROPAXISMODE_REL : DIPROPAXISMODE_ABS;
        return DI_OK;
    }
    return DIERR_UNSUPPORTED;
}

HRESULT Device::SetProperty(DIPROPID property, const DIPROPHEADER* header)
{
    if (!header)
    {
        return DIERR_INVALIDPARAM;
    }
    if (property == DIPROP_BUFFERSIZE)
    {
        if (m_acquired)
        {
            return DIERR_ACQUIRED;
        }
        m_bufferSize = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        // Shrinking drops the oldest entries until the rest fit. With six entries and a new size
        // of four, the first two go.
        while (m_buffer.size() > m_bufferSize)
        {
            m_buffer.pop_front();
        }
        return DI_OK;
    }
    if (property == DIPROP_DEADZONE)
    {
        const DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        // DirectInput's dead zone scale runs from 0 to 10000, and a value beyond it leaves the
        // stored one unchanged.
        if (value > 10000)
        {
            return DIERR_INVALIDPARAM;
        }
        m_deadZone = value;
        return DI_OK;
    }
    if (property == DIPROP_RANGE)
    {
        const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
        // The range must not be empty or reversed, since ScaleAxis maps the lowest stick value to
        // lMin and the highest to lMax.
        if (range->lMin >= range->lMax)
        {
            return DIERR_INVALIDPARAM;
        }
        m_axisMin = range->lMin;
        m_axisMax = range->lMax;
        return DI_OK;
    }
    if (property == DIPROP_AXISMODE)
    {
        return DI_OK;
    }
    return DIERR_UNSUPPORTED;
}

// The checks run in a fixed order, and each failure leaves the device as it was. The device needs
// a data format or at least one mapped action first. Acquiring twice gives S_FALSE, which still
// counts as success.
HRESULT Device::Acquire()
{
    // A removal or focus change may still be waiting in the event queue; pumping first lets the
    // checks below see it.
    win32::PumpHostEvents();
    if (!m_format && m_actions.empty())
    {
        return DIERR_INVALIDPARAM;
    }
    // The flag is set on removal and not reset in this class, so a pad that is plugged in again
    // needs a new device object.
    if (m_unplugged)
    {
        return DIERR_UNPLUGGED;
    }
    if (m_acquired)
    {
        return S_FALSE;
    }
    // A foreground device may only be acquired while its window is in front. HandleEvent covers
    // the other half by taking the device away when that window loses focus.
    if ((m_cooperation & DISCL_FOREGROUND) && GetForegroundWindow() != m_window)
    {
        return DIERR_OTHERAPPHASPRIO;
    }
    m_acquired = true;
    m_lost = false;
    return DI_OK;
}

HRESULT Device::Unacquire()
{
    // A device that was lost rather than released also ends here, and m_lost stays set so that the
    // next read can still report the loss.
    if (!m_acquired)
    {
        return DI_NOEFFECT;
    }
    m_acquired = false;
    m_buffer.clear();
    m_overflow = false;
    return DI_OK;
}

// Decides for both read calls whether input may be read. A loss is reported once as
// DIERR_INPUTLOST, and whichever call reads first uses it up; later calls get DIERR_NOTACQUIRED
// until Acquire succeeds.
HRESULT Device::ReadableState()
{
    if (m_acquired)
    {
        return DI_OK;
    }
    if (m_lost)
    {
        m_lost = false;
        return DIERR_INPUTLOST;
    }
    return DIERR_NOTACQUIRED;
}

HRESULT Device::GetDeviceState(DWORD size, void* data)
{
    if (!data)
    {
        return DIERR_INVALIDPARAM;
    }
    win32::PumpHostEvents();
    const HRESULT state = ReadableState();
    if (FAILED(state))
    {
        return state;
    }
    switch (m_kind)
    {
    case DeviceKind::Mouse:
    {
        // The size is checked before anything is consumed, so a rejected call loses no movement.
        if (size != sizeof(DIMOUSESTATE) && size != sizeof(DIMOUSESTATE2))
        {
            return DIERR_INVALIDPARAM;
        }
        DIMOUSESTATE2 mouse{};
        mouse.lX = m_relative[0];
        mouse.lY = m_relative[1];
        mouse.lZ = m_relative[2];
        std::memcpy(mouse.rgbButtons, m_buttons, sizeof(m_buttons));
        // DIMOUSESTATE is the leading part of DIMOUSESTATE2 with four buttons instead of eight, so
        // copying the requested size from the larger one serves both.
        std::memcpy(data, &mouse, size);
        // Movement is relative to the previous read, so it starts again from zero. Buttons stay,
        // because they describe what is held now.
        m_relative[0] = m_relative[1] = m_relative[2] = 0;
        return DI_OK;
    }
    case DeviceKind::Keyboard:
        if (size != sizeof(m_keys))
        {
            return DIERR_INVALIDPARAM;
        }
        std::memcpy(data, m_keys, sizeof(m_keys));
        return DI_OK;
    case DeviceKind::GamePad:
        break;
    }
    return DIERR_INVALIDPARAM;
}

// Hands out buffered entries from the oldest on. On entry *inOut is the room or the number to
// drop, on return the number handled: asking for 10 with 3 buffered gives 3. DIGDD_PEEK leaves
// both the entries and the overflow mark in place.
HRESULT Device::GetDeviceData(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* inOut, DWORD flags)
{
    if (!inOut)
    {
        return DIERR_INVALIDPARAM;
    }
    win32::PumpHostEvents();
    const HRESULT state = ReadableState();
    if (FAILED(state))
    {
        *inOut = 0;
        return state;
    }
    if (m_bufferSize == 0)
    {
        *inOut = 0;
        return DIERR_NOTBUFFERED;
    }
    // The mark is saved before it is cleared, so this call can report the overflow through its
    // return value and the next one won't repeat it.
    const bool overflow = m_overflow;
    if (!(flags & DIGDD_PEEK))
    {
        m_overflow = false;
    }
    if (!data)
    {
        // Flushing: INFINITE drops everything, a count drops that many.
        const std::size_t drop = std::min<std::size_t>(*inOut, m_buffer.size());
        if (!(flags & DIGDD_PEEK))
        {
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(drop));
        }
        *inOut = static_cast<DWORD>(drop);
        return overflow ? DI_BUFFEROVERFLOW : DI_OK;
    }
    // Four DWORDs cover the entry up to its sequence number. Callers built for the older, shorter
    // structure without application data are therefore accepted.
    if (objectSize < sizeof(DWORD) * 4)
    {
        return DIERR_INVALIDPARAM;
    }
    const std::size_t count = std::min<std::size_t>(*inOut, m_buffer.size());
    const std::size_t copy = std::min<std::size_t>(objectSize, sizeof(DIDEVICEOBJECTDATA));
    auto* out = reinterpret_cast<std::uint8_t*>(data);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Entries are spaced by the caller's size, but no more than the real structure is copied.
        // A larger stride leaves its extra bytes untouched, and a smaller one cuts off the tail.
        std::memcpy(out + i * objectSize, &m_buffer[i], copy);
    }
    if (!(flags & DIGDD_PEEK))
    {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(count));
    }
    *inOut = static_cast<DWORD>(count);
    return overflow ? DI_BUFFEROVERFLOW : DI_OK;
}

HRESULT Device::SetDataFormat(const DIDATAFORMAT* format)
{
    if (!format)
    {
        return DIERR_INVALIDPARAM;
    }
    if (m_acquired)
    {
        return DIERR_ACQUIRED;
    }
    // Formats are recognised by address, so a copy of a standard format with equal contents is
    // refused. A game pad accepts none and is set up through SetActionMap instead.
    const bool fits = (m_kind == DeviceKind::Mouse && (format == &c_dfDIMouse || format == &c_dfDIMouse2)) ||
                      (m_kind == DeviceKind::Keyboard && format == &c_dfDIKeyboard);
    if (!fits)
    {
        return DIERR_INVALIDPARAM;
    }
    m_format = format;
    return DI_OK;
}

HRESULT Device::SetCooperativeLevel(HWND window, DWORD flags)
{
    // Comparing two truth values with != is an exclusive or: exactly one flag of each pair must be
    // given, and both or neither is an error.
    const bool oneOfExclusive = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
    const bool oneOfForeground = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
    if (!oneOfExclusive || !oneOfForeground || (window && !IsWindow(window)))
    {
        return DIERR_INVALIDPARAM;
    }
    m_window = window;
    m_cooperation = flags;
    return DI_OK;
}

HRESULT Device::GetDeviceInfo(DIDEVICEINSTANCEA* instance)
{
    if (!instance)
    {
        return DIERR_INVALIDPARAM;
    }
    *instance = m_instance;
    return DI_OK;
}

// Unlike the read calls, this leaves m_lost alone, so a loss can still be reported by the next
// read. DI_NOEFFECT is a success code and tells that mouse and keyboard need no polling.
HRESULT Device::Poll()
{
    win32::PumpHostEvents();
    if (m_unplugged)
    {
        return DIERR_INPUTLOST;
    }
    if (!m_acquired)
    {
        return DIERR_NOTACQUIRED;
    }
    return m_kind == DeviceKind::GamePad ? DI_OK : DI_NOEFFECT;
}

// Translates an action's semantic into an object id of the pad. Real ids carry a type bit and so
// are never zero, which leaves 0 free to mean that no control matches; mouse and keyboard give 0
// for everything.
DWORD Device::ControlForSemantic(DWORD semantic) const
{
    if (m_kind != DeviceKind::GamePad)
    {
        return 0;
    }
    switch (semantic)
    {
    case 0x09024204:
        return AxisId(SDL_CONTROLLER_AXIS_LEFTX);
    case 0x09010202:
        return AxisId(SDL_CONTROLLER_AXIS_LEFTY);
    case 0x09008201:
        return AxisId(SDL_CONTROLLER_AXIS_RIGHTX);
    case 0x09018203:
        return AxisId(SDL_CONTROLLER_AXIS_RIGHTY);
    case 0x09004601:
        return PovId();
    case 0xFF004400:
        return ButtonId(SDL_CONTROLLER_BUTTON_Y);
    case 0xFF004401:
        return ButtonId(SDL_CONTROLLER_BUTTON_A);
    case 0xFF004402:
        return ButtonId(SDL_CONTROLLER_BUTTON_X);
    case 0xFF004403:
        return ButtonId(SDL_CONTROLLER_BUTTON_B);
    case 0xFF004404:
        return ButtonId(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    case 0xFF004405:
        return ButtonId(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    case 0xFF004406:
        return ButtonId(SDL_CONTROLLER_BUTTON_START);
    case 0xFF004407:
        return ButtonId(SDL_CONTROLLER_BUTTON_BACK);
    case 0xFF004408:
        // These two actions go to the triggers in their button form, so the application receives
        // 0x80 or 0 for them and not an axis value.
        return ButtonId(kTriggerButtonBase);
    case 0xFF004409:
        return ButtonId(kTriggerButtonBase + 1);
    case 0xFF00440A:
        return ButtonId(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    case 0xFF00440B:
        return ButtonId(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    default:
        return 0; // the controller has nothing for it (the third and fourth sticks among them)
    }
}

// Fills in a suggested mapping in the caller's array and changes nothing in the device. The
// application may edit the result before it passes it to SetActionMap, which is what takes effect.
HRESULT Device::BuildActionMap(DIACTIONFORMATA* format, const char*, DWORD)
{
    if (!format || (format->dwNumActions && !format->rgoAction))
    {
        return DIERR_INVALIDPARAM;
    }
    for (DWORD i = 0; i < format->dwNumActions; ++i)
    {
        DIACTIONA& action = format->rgoAction[i];
        const DWORD control = ControlForSemantic(action.dwSemantic);
        if (control)
        {
            action.guidInstance = m_instance.guidInstance;
            action.dwObjID = control;
            action.dwHow = DIAH_DEFAULT;
        }
        else
        {
            action.dwHow = DIAH_UNMAPPED;
        }
    }
    return DI_OK;
}

HRESULT Device::SetActionMap(DIACTIONFORMATA* format, const char*, DWORD)
{
    if (!format || (format->dwNumActions && !format->rgoAction))
    {
        return DIERR_INVALIDPARAM;
    }
    if (m_acquired)
    {
        return DIERR_ACQUIRED;
    }
    if (format->lAxisMin >= format->lAxisMax)
    {
        return DIERR_INVALIDPARAM;
    }
    // Everything has been validated by now, so a failed call keeps the earlier mappings. From here
    // the new set replaces the old one completely.
    m_actions.clear();
    for (DWORD i = 0; i < format->dwNumActions; ++i)
    {
        const DIACTIONA& action = format->rgoAction[i];
        // One action format can be shared by several devices. Only the actions assigned to this
        // device's instance are taken, and the others are left for their own devices.
        if (action.dwHow != DIAH_UNMAPPED && action.guidInstance == m_instance.guidInstance)
        {
            m_actions.push_back({action.dwObjID, action.uAppData});
        }
    }
    m_bufferSize = format->dwBufferSize;
    m_axisMin = format->lAxisMin;
    m_axisMax = format->lAxisMax;
    // Entries already buffered carry application data from the old mappings and would be misread
    // under the new ones.
    m_buffer.clear();
    return DI_OK;
}

void Device::OnHostEvent(const SDL_Event& event, void* self)
{
    static_cast<Device*>(self)->HandleEvent(event);
}

// Single entry point to the buffer, where a size of zero turns buffering off. The sequence number
// grows only for entries that are stored, so dropped input leaves no gap in it.
void Device::Queue(DWORD offset, DWORD data, DWORD timeStamp, std::uintptr_t appData)
{
    if (m_bufferSize == 0)
    {
        return;
    }
    if (m_buffer.size() >= m_bufferSize)
    {
        // A full buffer keeps its oldest data and reports the loss once.
        m_overflow = true;
        return;
    }
    m_buffer.push_back({offset, data, timeStamp, ++m_sequence, appData});
}

// Queues one entry for each action mapped to the control. Two actions on the same button give two
// entries with different application data, and a control without an action gives none. The object
// id takes the place of the offset in the entry.
void Device::QueueControl(DWORD objectId, DWORD data, DWORD timeStamp)
{
    for (const Mapping& mapping : m_actions)
    {
        if (mapping.objectId == objectId)
        {
            Queue(objectId, data, timeStamp, mapping.appData);
        }
    }
}

// Maps SDL's -32768 to 32767 linearly onto the configured range, working in 64 bits so that a wide
// range can't overflow. With -100 to 100, an input of 0 gives -100 + 32768 * 200 / 65535 = 0.
// Negative results are returned as their DWORD bit pattern, which the application reads back as
// signed.
DWORD Device::ScaleAxis(int value) const
{
    const long long span = static_cast<long long>(m_axisMax) - m_axisMin;
    const long long scaled = m_axisMin + (static_cast<long long>(value) + 32768) * span / 65535;
    return static_cast<DWORD>(static_cast<LONG>(scaled));
}

// Combines the four d-pad buttons into one hat angle in hundredths of a degree, clockwise from up.
// Opposite directions cancel out: up, down and right held together give 9000, the same as right
// alone.
DWORD Device::PovValue() const
{
    const bool up = m_dpad[kDpadUp] && !m_dpad[kDpadDown];
    const bool down = m_dpad[kDpadDown] && !m_dpad[kDpadUp];
    const bool left = m_dpad[kDpadLeft] && !m_dpad[kDpadRight];
    const bool right = m_dpad[kDpadRight] && !m_dpad[kDpadLeft];
    if (up)
    {
        return right ? 4500 : left ? 31500 : 0;
    }
    if (down)
    {
        return right ? 13500 : left ? 22500 : 18000;
    }
    if (right)
    {
        return 9000;
    }
    if (left)
    {
        return 27000;
    }
    return DIPOV_CENTERED;
}

void Device::HandleEvent(const SDL_Event& event)
{
    // Only a foreground device reacts, and only when the window that lost focus is its own. This
    // comes before the test for acquisition, so held keys and buttons are cleared even if the
    // device isn't acquired.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
        (m_cooperation & DISCL_FOREGROUND) && win32::WindowFromSdlId(event.window.windowID) == m_window)
    {
        if (m_acquired)
        {
            m_acquired = false;
            m_lost = true;
            m_buffer.clear();
        }
        // The releases go to another window once focus is gone, so without this a key held during
        // the switch would look pressed forever.
        std::memset(m_keys, 0, sizeof(m_keys));
        std::memset(m_buttons, 0, sizeof(m_buttons));
        return;
    }
    if (m_kind == DeviceKind::GamePad && event.type == SDL_CONTROLLERDEVICEREMOVED &&
        event.cdevice.which == m_joystickInstance)
    {
        m_unplugged = true;
        if (m_acquired)
        {
            m_acquired = false;
            m_lost = true;
        }
        return;
    }
    // Input that arrives while the device isn't acquired changes neither state nor buffer.
    if (!m_acquired)
    {
        return;
    }
    const DWORD time = event.common.timestamp;
    switch (m_kind)
    {
    case DeviceKind::Mouse:
        if (event.type == SDL_MOUSEMOTION)
        {
            m_relative[0] += event.motion.xrel;
            m_relative[1] += event.motion.yrel;
            // A motion event often moves along one axis only; an entry is queued just for the axis
            // that changed.
            if (event.motion.xrel)
            {
                Queue(DIMOFS_X, static_cast<DWORD>(event.motion.xrel), time, 0);
            }
            if (event.motion.yrel)
            {
                Queue(DIMOFS_Y, static_cast<DWORD>(event.motion.yrel), time, 0);
            }
        }
        else if (event.type == SDL_MOUSEWHEEL)
        {
            int steps = event.wheel.y;
            // A flipped direction means the system reports the wheel with its sign reversed, so it
            // is turned back to keep the meaning of up and down.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            {
                steps = -steps;
            }
            if (steps)
            {
                // One wheel step counts as WHEEL_DELTA, which is 120, so two steps up add 240.
                m_relative[2] += steps * WHEEL_DELTA;
                Queue(DIMOFS_Z, static_cast<DWORD>(steps * WHEEL_DELTA), time, 0);
            }
        }
        else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
        {
            const int index = MouseButtonIndex(event.button.button);
            if (index >= 0)
            {
                const BYTE value = event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
                m_buttons[index] = value;
                Queue(DIMOFS_BUTTON0 + static_cast<DWORD>(index), value, time, 0);
            }
        }
        break;
    case DeviceKind::Keyboard:
        // Auto-repeat is ignored, so holding a key gives one press and one release.
        if ((event.type == SDL_KEYDOWN && !event.key.repeat) || event.type == SDL_KEYUP)
        {
            const int dik = win32::ScanCodeFromSdl(event.key.keysym.scancode);
            // The code indexes the 256-byte key table; the bounds drop keys without a translation.
            if (dik > 0 && dik < 256)
            {
                const BYTE value = event.type == SDL_KEYDOWN ? 0x80 : 0;
                m_keys[dik] = value;
                Queue(static_cast<DWORD>(dik), value, time, 0);
            }
        }
        break;
    case DeviceKind::GamePad:
        if (event.type == SDL_CONTROLLERAXISMOTION && event.caxis.which == m_joystickInstance)
        {
            const int axis = event.caxis.axis;
            // Triggers are sent as axes too, so a mapping may name either their axis id or their
            // button id.
            QueueControl(AxisId(axis), ScaleAxis(event.caxis.value), time);
            if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
            {
                const int which = axis - SDL_CONTROLLER_AXIS_TRIGGERLEFT;
                // A trigger counts as pressed above about half of its travel; a value of exactly
                // 16384 is still up.
                const bool down = event.caxis.value > 16384;
                // A moving trigger sends many axis events. Only a change of side is queued, so
                // 10000, 20000, 30000 gives a single press.
                if (down != m_triggerDown[which])
                {
                    m_triggerDown[which] = down;
                    QueueControl(ButtonId(static_cast<int>(kTriggerButtonBase) + which), down ? 0x80 : 0, time);
                }
            }
        }
        else if ((event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP) &&
                 event.cbutton.which == m_joystickInstance)
        {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            const int button = event.cbutton.button;
            if (button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
            {
                // The new button state must be stored before PovValue reads it. Pressing right
                // while up is held therefore queues 4500.
                m_dpad[button - SDL_CONTROLLER_BUTTON_DPAD_UP] = down;
                QueueControl(PovId(), PovValue(), time);
            }
            else
            {
                QueueControl(ButtonId(button), down ? 0x80 : 0, time);
            }
        }
        break;
    }
}
} // namespace dinput8
