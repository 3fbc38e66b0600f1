/*
 * Declares one class that serves as mouse, keyboard or game pad, with the kind fixed at
 * construction. Applications reach it through the reference-counted interface, while SDL events
 * come in through a static callback and update the private state that the read methods return. A
 * game pad also needs OpenController before its events can be matched to it.
 */
#pragma once
// The device objects behind IDirectInputDevice8A.
#include "platform/dinput8/DInput.h"

#include <SDL_events.h>

#include <deque>
#include <string>
#include <vector>

struct _SDL_GameController;

namespace dinput8
{
enum class DeviceKind
{
    Mouse,
    Keyboard,
    GamePad,
};

class Device : public IDirectInputDevice8A
{
public:
    Device(DeviceKind kind, const DIDEVICEINSTANCEA& instance);
    ~Device() override;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetCapabilities(DIDEVCAPS* caps) override;
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* reference, DWORD flags) override;
    HRESULT GetProperty(DIPROPID property, DIPROPHEADER* header) override;
    HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, void* data) override;
    HRESULT GetDeviceData(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* inOut, DWORD flags) override;
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* instance) override;
    HRESULT Poll() override;
    HRESULT BuildActionMap(DIACTIONFORMATA* format, const char* userName, DWORD flags) override;
    HRESULT SetActionMap(DIACTIONFORMATA* format, const char* userName, DWORD flags) override;

    // Opens the SDL controller of a game pad; false when it is gone.
    bool OpenController(int joystickInstance);

private:
    // One object on the device as reported to the application: its type GUID, its offset in the
    // data, its object id and its display name.
    struct Control
    {
        GUID type;
        DWORD offset;
        DWORD objectType;
        std::string name;
    };
    // Ties a control's object id to the application's own value, which is returned with each entry
    // queued for it.
    struct Mapping
    {
        DWORD objectId;
        std::uintptr_t appData;
    };

    static void OnHostEvent(const SDL_Event& event, void* self);
    void HandleEvent(const SDL_Event& event);
    void Queue(DWORD offset, DWORD data, DWORD timeStamp, std::uintptr_t appData);
    void QueueControl(DWORD objectId, DWORD data, DWORD timeStamp);
    HRESULT ReadableState();
    std::vector<Control> Controls() const;
    DWORD ControlForSemantic(DWORD semantic) const;
    DWORD ScaleAxis(int value) const;
    DWORD PovValue() const;

    // The creator holds the first reference, and the object deletes itself when the last one is
    // released.
    std::uint32_t m_refs = 1;
    DeviceKind m_kind;
    DIDEVICEINSTANCEA m_instance;
    const DIDATAFORMAT* m_format = nullptr;
    HWND m_window = nullptr;
    DWORD m_cooperation = 0;
    bool m_acquired = false;
    // Set when acquisition was taken away rather than given up; cleared once reported or on the
    // next Acquire.
    bool m_lost = false;
    bool m_unplugged = false;
    // Counted in entries, not bytes; zero means unbuffered.
    DWORD m_bufferSize = 0;
    std::deque<DIDEVICEOBJECTDATA> m_buffer;
    bool m_overflow = false;
    DWORD m_sequence = 0;
    // Mouse: movement since the last state read, buttons held.
    LONG m_relative[3] = {0, 0, 0};
    // Eight slots to match DIMOUSESTATE2, of which SDL's five buttons fill the first ones.
    BYTE m_buttons[8] = {};
    // Keyboard: the 256-byte state.
    BYTE m_keys[256] = {};
    // Game pad.
    _SDL_GameController* m_controller = nullptr;
    // SDL's id for the opened pad, compared with each controller event.
    int m_joystickInstance = -1;
    bool m_dpad[4] = {};        // up, down, left, right
    bool m_triggerDown[2] = {}; // left, right as buttons
    LONG m_axisMin = -100;
    LONG m_axisMax = 100;
    DWORD m_deadZone = 0;
    // Filled by SetActionMap; a non-empty list also lets Acquire succeed without a data format.
    std::vector<Mapping> m_actions;
};
} // namespace dinput8
