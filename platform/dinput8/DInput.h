/*
 * Declares the constants, structures and two abstract interfaces a caller uses to find, set up and
 * read input devices. DirectInput8Create gives out an IDirectInput8A, and its CreateDevice or an
 * enumeration leads to an IDirectInputDevice8A. The usual order on a device is data format,
 * cooperative level, properties such as the buffer size, then Acquire; after that GetDeviceState
 * gives a snapshot and GetDeviceData the buffered events. Game pads instead take their layout from
 * BuildActionMap and SetActionMap.
 */
#pragma once
// DirectInput 8 (the A interfaces) over SDL2: the system mouse (relative axes, wheel, buttons),
// the system keyboard (256-byte state in DirectInput scan codes) and SDL game controllers as
// game pads read through action maps. All devices fill their buffers from the process's one
// SDL event hub; reading a device pumps it first.
#include "platform/win32/Com.h"
#include "platform/win32/WindowApi.h"

#include <cstdint>

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

constexpr HRESULT DI_OK = S_OK;
// This and DI_BUFFEROVERFLOW are both S_FALSE, a success code: SUCCEEDED and FAILED do not single
// them out, and only the call that returned it tells which is meant.
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DI_BUFFEROVERFLOW = S_FALSE;
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
// The 0x8007 codes are Win32 errors wrapped in an HRESULT; this one carries 5, access denied, so
// it equals E_ACCESSDENIED.
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_NOTFOUND = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT DIERR_NOTBUFFERED = static_cast<HRESULT>(0x80040207u);
constexpr HRESULT DIERR_UNPLUGGED = static_cast<HRESULT>(0x80040209u);
constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;

// A cooperative level takes one flag from this pair and one from the next, such as
// DISCL_NONEXCLUSIVE | DISCL_FOREGROUND = 6.
constexpr DWORD DISCL_EXCLUSIVE = 0x1;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
constexpr DWORD DISCL_FOREGROUND = 0x4;
constexpr DWORD DISCL_BACKGROUND = 0x8;

constexpr DWORD DI8DEVCLASS_ALL = 0;
constexpr DWORD DI8DEVCLASS_DEVICE = 1;
constexpr DWORD DI8DEVCLASS_POINTER = 2;
constexpr DWORD DI8DEVCLASS_KEYBOARD = 3;
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;
constexpr DWORD DIEDFL_ALLDEVICES = 0x0;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x1;
// Enumeration callbacks return one of these two; 0 ends the enumeration, so a callback must not
// return 0 to mean success.
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;
constexpr DWORD DIGDD_PEEK = 0x1;

constexpr DWORD DIDFT_ALL = 0x0;
constexpr DWORD DIDFT_RELAXIS = 0x1;
constexpr DWORD DIDFT_ABSAXIS = 0x2;
// The union of the two axis bits, as DIDFT_BUTTON is of the two button bits, so it works as a
// mask: type & DIDFT_AXIS is non-zero for either kind.
constexpr DWORD DIDFT_AXIS = 0x3;
constexpr DWORD DIDFT_PSHBUTTON = 0x4;
constexpr DWORD DIDFT_TGLBUTTON = 0x8;
constexpr DWORD DIDFT_BUTTON = 0xC;
constexpr DWORD DIDFT_POV = 0x10;
// A point-of-view hat reads hundredths of a degree clockwise from up (0, 4500, ... 31500), or this
// when it is centred.
constexpr DWORD DIPOV_CENTERED = 0xFFFFFFFFu;
// Puts the instance number in bits 8 to 23, clear of the type bits below: button 3 is
// DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(3) = 0x304, and DIDFT_GETINSTANCE gives back 3. Higher bits
// of n are cut off.
inline DWORD DIDFT_MAKEINSTANCE(DWORD n)
{
    return (n & 0xFFFF) << 8;
}
inline DWORD DIDFT_GETINSTANCE(DWORD type)
{
    return (type >> 8) & 0xFFFF;
}

constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;
constexpr DWORD DIPH_BYID = 2;
constexpr DWORD DIAH_UNMAPPED = 0x0;
constexpr DWORD DIAH_DEFAULT = 0x20;
constexpr DWORD DIDBAM_DEFAULT = 0x0;
constexpr DWORD DIDSAM_DEFAULT = 0x0;

// Mouse data offsets of the extended mouse format.
constexpr DWORD DIMOFS_X = 0;
// The offsets have to match the fields of DIMOUSESTATE2: three 4-byte LONGs, then one byte per
// button, so button n is at 12 + n.
constexpr DWORD DIMOFS_Y = 4;
constexpr DWORD DIMOFS_Z = 8;
constexpr DWORD DIMOFS_BUTTON0 = 12;

// Property ids are small numbers passed as GUID pointers.
using DIPROPID = const GUID*;
// The result is a number in pointer form, to be compared and never dereferenced.
inline DIPROPID MAKEDIPROP(std::uintptr_t id)
{
    return reinterpret_cast<DIPROPID>(id);
}
// These are inline const rather than constexpr, because a reinterpret_cast to a pointer is not a
// constant expression.
inline const DIPROPID DIPROP_BUFFERSIZE = MAKEDIPROP(1);
inline const DIPROPID DIPROP_AXISMODE = MAKEDIPROP(2);
inline const DIPROPID DIPROP_RANGE = MAKEDIPROP(4);
inline const DIPROPID DIPROP_DEADZONE = MAKEDIPROP(5);
constexpr DWORD DIPROPAXISMODE_ABS = 0;
constexpr DWORD DIPROPAXISMODE_REL = 1;

extern const GUID GUID_SysMouse;
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_XAxis;
extern const GUID GUID_YAxis;
extern const GUID GUID_ZAxis;
extern const GUID GUID_RxAxis;
extern const GUID GUID_RyAxis;
extern const GUID GUID_RzAxis;
extern const GUID GUID_Slider;
extern const GUID GUID_Button;
extern const GUID GUID_Key;
extern const GUID GUID_POV;
extern const IID IID_IDirectInput8A;
extern const IID IID_IDirectInputDevice8A;

struct DIDEVICEINSTANCEA
{
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[MAX_PATH];
    char tszProductName[MAX_PATH];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
};

struct DIDEVICEOBJECTINSTANCEA
{
    DWORD dwSize;
    GUID guidType;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
    char tszName[MAX_PATH];
};

struct DIDEVCAPS
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDevType;
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
};

// One buffered change; dwOfs tells which object it belongs to. With an action map, uAppData
// carries back the value the caller set in DIACTIONA.
struct DIDEVICEOBJECTDATA
{
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
    std::uintptr_t uAppData;
};

// Has to be the first member of each property structure, since GetProperty and SetProperty take
// only a pointer to it. dwSize covers the whole structure, 20 bytes for DIPROPDWORD and 24 for
// DIPROPRANGE, and dwHeaderSize just these 16.
struct DIPROPHEADER
{
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};

struct DIPROPDWORD
{
    DIPROPHEADER diph;
    DWORD dwData;
};

struct DIPROPRANGE
{
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};

struct DIMOUSESTATE
{
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[4];
};

struct DIMOUSESTATE2
{
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[8];
};

// A data format names the layout a device reports; the three system formats are provided.
struct DIDATAFORMAT
{
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwNumObjs;
    const void* rgodf;
};
extern const DIDATAFORMAT c_dfDIMouse;
extern const DIDATAFORMAT c_dfDIMouse2;
extern const DIDATAFORMAT c_dfDIKeyboard;

struct DIACTIONA
{
    std::uintptr_t uAppData;
    DWORD dwSemantic;
    DWORD dwFlags;
    const char* lptszActionName;
    GUID guidInstance;
    DWORD dwObjID;
    DWORD dwHow;
};

struct DIACTIONFORMATA
{
    DWORD dwSize;
    DWORD dwActionSize;
    DWORD dwDataSize;
    DWORD dwNumActions;
    DIACTIONA* rgoAction;
    GUID guidActionMap;
    DWORD dwGenre;
    DWORD dwBufferSize;
    LONG lAxisMin;
    LONG lAxisMax;
    HINSTANCE hInstString;
    FILETIME ftTimeStamp;
    DWORD dwCRC;
    char tszActionMap[MAX_PATH];
};

struct DICONFIGUREDEVICESPARAMSA;

// Named ahead of its definition because the semantics callback below takes a pointer to it.
class IDirectInputDevice8A;
using LPDIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* instance, void* reference);
using LPDIENUMDEVICESBYSEMANTICSCBA = BOOL (*)(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device,
                                               DWORD flags, DWORD remaining, void* reference);
using LPDIENUMDEVICEOBJECTSCALLBACKA = BOOL (*)(const DIDEVICEOBJECTINSTANCEA* object, void* reference);

class IDirectInputDevice8A : public IUnknown
{
public:
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* reference, DWORD flags) = 0;
    virtual HRESULT GetProperty(DIPROPID property, DIPROPHEADER* header) = 0;
    virtual HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    // On the way in inOut holds the room in data, counted in entries, and on the way out the
    // number of entries delivered; objectSize is the size of one entry. With DIGDD_PEEK the
    // entries stay in the buffer.
    virtual HRESULT GetDeviceData(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* inOut, DWORD flags) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* instance) = 0;
    virtual HRESULT Poll() = 0;
    virtual HRESULT BuildActionMap(DIACTIONFORMATA* format, const char* userName, DWORD flags) = 0;
    virtual HRESULT SetActionMap(DIACTIONFORMATA* format, const char* userName, DWORD flags) = 0;
};

class IDirectInput8A : public IUnknown
{
public:
    virtual HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, IUnknown* outer) = 0;
    virtual HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* reference, DWORD flags) = 0;
    virtual HRESULT GetDeviceStatus(REFGUID instance) = 0;
    virtual HRESULT EnumDevicesBySemantics(const char* userName, DIACTIONFORMATA* format,
                                           LPDIENUMDEVICESBYSEMANTICSCBA callback, void* reference, DWORD flags) = 0;
    // This platform has no device configuration dialog: DIERR_UNSUPPORTED.
    virtual HRESULT ConfigureDevices(void* callback, DICONFIGUREDEVICESPARAMSA* parameters, DWORD flags,
                                     void* reference) = 0;
};

// A success hands the caller a reference in out, to be given back with Release.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, void** out, IUnknown* outer);
