/*
 * Implements the IDirectInput8A entry point on top of SDL, offering one system mouse, one system
 * keyboard and the game controllers SDL reports. DirectInput8Create checks its arguments, starts
 * the host video and controller support, and hands out the object. A pad found by AttachedPads
 * gets a GUID built from its SDL instance id; enumeration gives that GUID to the program, and
 * CreateDevice and GetDeviceStatus turn it back into the id. Each of these calls lists the
 * attached pads anew, so no pad state is kept between calls.
 */
#include "platform/dinput8/DInput.h"
#include "platform/dinput8/Devices.h"

#include "platform/win32/HostEvents.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace
{
// The struct starts zeroed and each copy stops one byte short of the field, so the names stay
// terminated even when a long one is cut.
DIDEVICEINSTANCEA MakeInstance(const GUID& instance, const GUID& product, DWORD type, const char* name)
{
    DIDEVICEINSTANCEA info{};
    info.dwSize = sizeof(info);
    info.guidInstance = instance;
    info.guidProduct = product;
    info.dwDevType = type;
    std::strncpy(info.tszInstanceName, name, sizeof(info.tszInstanceName) - 1);
    std::strncpy(info.tszProductName, name, sizeof(info.tszProductName) - 1);
    return info;
}

DIDEVICEINSTANCEA MouseInstance()
{
    // The low byte of the device type holds the kind and the next byte the subtype, hence the
    // shift by 8 here and in the other descriptions.
    return MakeInstance(GUID_SysMouse, GUID_SysMouse, DI8DEVTYPE_MOUSE | (1u << 8), "Mouse");
}

DIDEVICEINSTANCEA KeyboardInstance()
{
    return MakeInstance(GUID_SysKeyboard, GUID_SysKeyboard, DI8DEVTYPE_KEYBOARD | (4u << 8), "Keyboard");
}

// A game pad's instance id carries its SDL joystick instance, so it stays the same while the
// pad stays plugged in.
GUID PadGuid(SDL_JoystickID id)
{
    // The first three fields act as a tag that PadIdFromGuid compares, so both functions must use
    // the same values. Data4 starts zeroed and the id fills only its first bytes, so equal ids
    // give equal GUIDs.
    GUID guid{0x47414D45, 0x5041, 0x0044, {}};
    std::memcpy(guid.Data4, &id, sizeof(id));
    return guid;
}

// Recognises a pad GUID by its tag alone and leaves id untouched when the tag differs. Success
// says nothing about the pad still being plugged in; callers look for the id in AttachedPads.
bool PadIdFromGuid(const GUID& guid, SDL_JoystickID& id)
{
    if (guid.Data1 != 0x47414D45 || guid.Data2 != 0x5041 || guid.Data3 != 0x0044)
    {
        return false;
    }
    std::memcpy(&id, guid.Data4, sizeof(id));
    return true;
}

// Pairs the SDL id, used to find and open the pad, with the description handed to the program.
struct Pad
{
    SDL_JoystickID id;
    DIDEVICEINSTANCEA instance;
};

std::vector<Pad> AttachedPads()
{
    std::vector<Pad> pads;
    // SDL notices controllers coming and going while events are processed, so pumping comes before
    // counting.
    win32::PumpHostEvents();
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
    {
        // Joysticks for which SDL has no controller mapping are left out.
        if (!SDL_IsGameController(index))
        {
            continue;
        }
        // The index is only a position in SDL's current list and can shift when a pad is
        // unplugged; the instance id does not, which is why the GUID carries the id.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        const SDL_JoystickGUID sdlGuid = SDL_JoystickGetDeviceGUID(index);
        GUID product{};
        // Both GUID types are 16 bytes. SDL derives its GUID from the device model, so two pads of
        // one model can share a product GUID while their instance GUIDs differ.
        std::memcpy(&product, sdlGuid.data, sizeof(product));
        const char* name = SDL_GameControllerNameForIndex(index);
        // SDL may have no name for the controller, and MakeInstance needs a real string.
        pads.push_back({id, MakeInstance(PadGuid(id), product, DI8DEVTYPE_GAMEPAD | (2u << 8), name ? name : "Pad")});
    }
    return pads;
}

class DirectInput final : public win32::ComObject<IDirectInput8A>
{
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return win32::AnswerQuery(iid, iid == IID_IDirectInput8A, this, static_cast<IDirectInput8A*>(this), object);
    }

    // Sets the result to null before the other checks, so a failure after that point leaves no
    // stale pointer. The mouse and keyboard are created directly, while a pad must be attached now
    // and must also open.
    HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, IUnknown* outer) override
    {
        if (!device)
        {
            return E_POINTER;
        }
        *device = nullptr;
        if (outer)
        {
            // Aggregation into an outer object is refused.
            return DIERR_NOINTERFACE;
        }
        if (instance == GUID_SysMouse)
        {
            *device = new dinput8::Device(dinput8::DeviceKind::Mouse, MouseInstance());
            return DI_OK;
        }
        if (instance == GUID_SysKeyboard)
        {
            *device = new dinput8::Device(dinput8::DeviceKind::Keyboard, KeyboardInstance());
            return DI_OK;
        }
        SDL_JoystickID id = -1;
        if (!PadIdFromGuid(instance, id))
        {
            return DIERR_DEVICENOTREG;
        }
        // The GUID may come from an earlier enumeration, so the id is checked against a new list.
        for (const Pad& attached : AttachedPads())
        {
            if (attached.id == id)
            {
                auto* pad = new dinput8::Device(dinput8::DeviceKind::GamePad, attached.instance);
                if (!pad->OpenController(id))
                {
                    // The device exists but its controller did not open, so the reference held
                    // here is given back and the caller receives none.
                    pad->Release();
                    return DIERR_DEVICENOTREG;
                }
                *device = pad;
                return DI_OK;
            }
        }
        return DIERR_DEVICENOTREG;
    }

    // Gathers the matching descriptions first and calls back afterwards, in the order mouse,
    // keyboard, pads. A class that matches none of the tests gives no callbacks and still returns
    // DI_OK.
    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* reference, DWORD) override
    {
        if (!callback)
        {
            return DIERR_INVALIDPARAM;
        }
        std::vector<DIDEVICEINSTANCEA> devices;
        if (deviceClass == DI8DEVCLASS_ALL || deviceClass == DI8DEVCLASS_POINTER)
        {
            devices.push_back(MouseInstance());
        }
        if (deviceClass == DI8DEVCLASS_ALL || deviceClass == DI8DEVCLASS_KEYBOARD)
        {
            devices.push_back(KeyboardInstance());
        }
        if (deviceClass == DI8DEVCLASS_ALL || deviceClass == DI8DEVCLASS_GAMECTRL)
        {
            for (const Pad& pad : AttachedPads())
            {
                devices.push_back(pad.instance);
            }
        }
        for (const DIDEVICEINSTANCEA& device : devices)
        {
            // The pointer leads into the local vector, so a callback must copy whatever it wants
            // to keep after EnumDevices returns.
            if (callback(&device, reference) == DIENUM_STOP)
            {
                break;
            }
        }
        return DI_OK;
    }

    // Tells three cases apart: present, a pad GUID whose pad is gone, and a GUID that is not one
    // of this object's devices.
    HRESULT GetDeviceStatus(REFGUID instance) override
    {
        if (instance == GUID_SysMouse || instance == GUID_SysKeyboard)
        {
            return DI_OK;
        }
        SDL_JoystickID id = -1;
        if (PadIdFromGuid(instance, id))
        {
            for (const Pad& pad : AttachedPads())
            {
                if (pad.id == id)
                {
                    return DI_OK;
                }
            }
            return DI_NOEFFECT; // known kind, not attached
        }
        return DIERR_DEVICENOTREG;
    }

    // Offers pads first, then keyboard and mouse, and creates a real device for each callback.
    HRESULT EnumDevicesBySemantics(const char*, DIACTIONFORMATA* format, LPDIENUMDEVICESBYSEMANTICSCBA callback,
                                   void* reference, DWORD) override
    {
        if (!format || !callback)
        {
            return DIERR_INVALIDPARAM;
        }
        std::vector<GUID> devices;
        for (const Pad& pad : AttachedPads())
        {
            devices.push_back(pad.instance.guidInstance);
        }
        devices.push_back(GUID_SysKeyboard);
        devices.push_back(GUID_SysMouse);
        DWORD remaining = static_cast<DWORD>(devices.size());
        for (const GUID& guid : devices)
        {
            // Counts the devices still to come, before any skip. With one pad the list has three
            // entries, and the callbacks receive 2, 1 and 0.
            --remaining;
            IDirectInputDevice8A* device = nullptr;
            if (FAILED(CreateDevice(guid, &device, nullptr)))
            {
                // A pad can vanish between listing and creation; it is passed over and the rest
                // are still offered.
                continue;
            }
            DIDEVICEINSTANCEA instance{};
            device->GetDeviceInfo(&instance);
            const BOOL more = callback(&instance, device, 0, remaining, reference);
            device->Release(); // a callback that keeps the device added its own reference
            if (more == DIENUM_STOP)
            {
                break;
            }
        }
        return DI_OK;
    }

    HRESULT ConfigureDevices(void*, DICONFIGUREDEVICESPARAMSA*, DWORD, void*) override { return DIERR_UNSUPPORTED; }
};
} // namespace

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID iid, void** out, IUnknown* outer)
{
    if (!out)
    {
        return E_POINTER;
    }
    *out = nullptr;
    if (outer)
    {
        return DIERR_NOINTERFACE;
    }
    if (version < DIRECTINPUT_VERSION)
    {
        return DIERR_OLDDIRECTINPUTVERSION;
    }
    // IUnknown is accepted as well, because the interface pointer returned below also serves as an
    // IUnknown pointer.
    if (!(iid == IID_IDirectInput8A) && !(iid == IID_IUnknown))
    {
        return DIERR_NOINTERFACE;
    }
    // Host start-up waits until all arguments have passed, so a refused call has no side effects.
    win32::InitHostVideo();
    win32::InitHostGameControllers();
    *out = static_cast<IDirectInput8A*>(new DirectInput);
    return DI_OK;
}
