/*
 * Opens and maps DirectInput 8 devices for the engine. CreateFromParams stores the action names
 * and the window handles, runs Initialize to get the DirectInput object, then EnumerateDevices.
 * Enumeration makes two passes: the first, by semantics, opens each accepted game pad into a slot
 * with the default action format; the second, over attached devices, only describes keyboards and
 * mice. OpenMouse and OpenKeyboard later create their device from the first matching description.
 * DirectInput calls back into static functions, which get the instance or the description through
 * the reference pointer.
 */
#include "engine/main/input/NiDI8InputSystem.h"

#include "engine/main/input/NiInputDI8GamePad.h"
#include "engine/main/input/NiInputDI8Keyboard.h"
#include "engine/main/input/NiInputDI8Mouse.h"
#include "engine/main/input/NiInputTrace.h"
#include "engine/main/render/NiRenderer.h"

#include <cstring>

namespace
{
// Shared by the whole process: a later CreateFromParams overwrites both handles, and Initialize
// refuses to go on while either is null.
HINSTANCE g_instance = nullptr;
HWND g_window = nullptr;

struct DefaultAction
{
    DWORD semantic;
    const char* name;
};

// The position in this table is a contract with the game pad: it becomes uAppData, comes back with
// each event and selects the branch in NiInputDI8GamePad::DispatchEvent. Entries 0 to 7 are axes,
// 8 is the D-pad and 9 to 20 are buttons, so moving or inserting a row needs the matching change
// there. L1, for example, is entry 13 and arrives as action 13.
constexpr DefaultAction kDefaultActions[NiDI8InputSystem::DEFAULT_ACTION_COUNT] = {
    {0x09024204, "Stick 1 Horz"},
    {0x09010202, "Stick 1 Vert"},
    {0x09008201, "Stick 2 Horz"},
    {0x09018203, "Stick 2 Vert"},
    {0xFF004201, "Stick 3 Horz"},
    {0xFF004202, "Stick 3 Vert"},
    {0xFF004203, "Stick 4 Horz"},
    {0xFF004204, "Stick 4 Vert"},
    {0x09004601, "D-Pad (LUP/DOWN/LEFT/RIGHT)"},
    {0xFF004400, "R UP"},
    {0xFF004401, "R DOWN"},
    {0xFF004402, "R LEFT"},
    {0xFF004403, "R RIGHT"},
    {0xFF004404, "L1"},
    {0xFF004405, "R1"},
    {0xFF004406, "START"},
    {0xFF004407, "SELECT"},
    {0xFF004408, "L2"},
    {0xFF004409, "R2"},
    {0xFF00440A, "A"},
    {0xFF00440B, "B"},
};

// {C0619DE4-8481-4211-8829-B8F5E2CDEF93}
constexpr GUID kActionMapGuid{0xC0619DE4, 0x8481, 0x4211, {0x88, 0x29, 0xB8, 0xF5, 0xE2, 0xCD, 0xEF, 0x93}};

// Looks at the low byte alone, because DirectInput keeps the subtype in the byte above it: 0x0215
// is masked to 0x15 and gives KIND_GAMEPAD. AddDefaultActionMappedDevice and EnumAttachedCallback
// test the same type values on their own, so a change here has to be made there too.
std::uint32_t KindForDeviceType(DWORD deviceType)
{
    const DWORD type = deviceType & 0xFF;
    if (type == DI8DEVTYPE_MOUSE || type == 0x1A)
    {
        return NiInputDevice::KIND_MOUSE;
    }
    if (type == DI8DEVTYPE_KEYBOARD)
    {
        return NiInputDevice::KIND_KEYBOARD;
    }
    if ((type >= 0x14 && type <= 0x18) || type == 0x1C)
    {
        return NiInputDevice::KIND_GAMEPAD;
    }
    return NiInputDevice::KIND_NONE;
}

struct ControlEnumeration
{
    NiInputDevice::Description* description;
};
} // namespace

const ClassTypeRecord NiDI8InputSystem::DI8CreateParams::ms_kTypeRecord{"NiDI8InputSystem::DI8CreateParams",
                                                                        &NiInputSystem::CreateParams::ms_kTypeRecord};
const ClassTypeRecord NiDI8InputSystem::ms_kTypeRecord{"NiDI8InputSystem", &NiInputSystem::ms_kTypeRecord};

const ClassTypeRecord* NiDI8InputSystem::DI8CreateParams::GetTypeRecord() const
{
    return &ms_kTypeRecord;
}

const ClassTypeRecord* NiDI8InputSystem::GetTypeRecord() const
{
    return &ms_kTypeRecord;
}

HINSTANCE NiDI8InputSystem::GetInstanceHandle()
{
    return g_instance;
}

HWND NiDI8InputSystem::GetWindowHandle()
{
    return g_window;
}

// Translates each mode bit independently, so a missing or contradictory pair passes through and
// mode 0 gives level 0. DirectInput expects one of foreground or background and one of exclusive
// or nonexclusive; the mode has to supply both choices.
DWORD NiDI8InputSystem::CooperativeLevel(std::uint32_t mode)
{
    DWORD level = 0;
    if (mode & MODE_FOREGROUND)
    {
        level |= DISCL_FOREGROUND;
    }
    if (mode & MODE_BACKGROUND)
    {
        level |= DISCL_BACKGROUND;
    }
    if (mode & MODE_EXCLUSIVE)
    {
        level |= DISCL_EXCLUSIVE;
    }
    if (mode & MODE_NONEXCLUSIVE)
    {
        level |= DISCL_NONEXCLUSIVE;
    }
    return level;
}

std::int32_t NiDI8InputSystem::AcquireDevice(IDirectInputDevice8A* device)
{
    if (!device)
    {
        return NiInputStatus::DEVICE_ERROR;
    }
    const HRESULT result = device->Acquire();
    if (result == DI_OK)
    {
        return NiInputStatus::OK;
    }
    // These three results are grouped as a lost device, the one status that ReacquireDevices looks
    // for.
    if (result == DIERR_OTHERAPPHASPRIO || result == DIERR_NOTACQUIRED || result == DIERR_INPUTLOST)
    {
        return NiInputStatus::DEVICE_LOST;
    }
    return NiInputStatus::READ_FAILED;
}

NiDI8InputSystem* NiDI8InputSystem::CreateFromParams(DI8CreateParams* params)
{
    if (!params)
    {
        return nullptr;
    }
    bool direct = false;
    // Walks the type records from the actual class up to the root, so DI8CreateParams and classes
    // derived from it pass. A plain NiInputSystem::CreateParams cast to this type is refused
    // before the handles and names it lacks are read.
    for (const ClassTypeRecord* record = params->GetTypeRecord(); record; record = record->m_pkBaseRecord)
    {
        direct = direct || record == &DI8CreateParams::ms_kTypeRecord;
    }
    if (!direct)
    {
        return nullptr;
    }
    auto* system = new NiDI8InputSystem;
    // The names must be in place before EnumerateDevices, which builds the action format from
    // them. A null entry keeps the name from the default table.
    for (std::uint32_t index = 0; index < DEFAULT_ACTION_COUNT; ++index)
    {
        system->SetGamePadActionName(index, params->m_apcGamePadActionNames[index]);
    }
    // Set ahead of Initialize, which checks both handles and passes the instance to
    // DirectInput8Create.
    g_instance = params->m_hInstance;
    g_window = params->m_hWnd;
    if (system->Initialize(params) != NiInputStatus::OK)
    {
        delete system;
        return nullptr;
    }
    // The result is not a condition for creation: when enumeration fails the caller still gets the
    // system, with the failure in its last status.
    system->EnumerateDevices();
    return system;
}

NiDI8InputSystem::NiDI8InputSystem() = default;

NiDI8InputSystem::~NiDI8InputSystem()
{
    for (auto& name : m_akGamePadActionNames)
    {
        name.reset();
    }
    Shutdown();
}

// Copies the text, so the caller's string need not outlive the call; null removes the override.
// The action format holds bare pointers into these strings, so a new name takes effect only once
// BuildDefaultActionFormat runs again, and the old pointer must not be used after the change.
bool NiDI8InputSystem::SetGamePadActionName(std::uint32_t index, const char* name)
{
    if (index >= DEFAULT_ACTION_COUNT)
    {
        return false;
    }
    m_akGamePadActionNames[index].reset();
    if (name)
    {
        m_akGamePadActionNames[index] = name;
    }
    return true;
}

// The base class goes first and its status decides whether DirectInput is created at all. On each
// failure path m_pkDirectInput stays null, which the open and enumerate methods test before they
// use it.
std::int32_t NiDI8InputSystem::Initialize(CreateParams* params)
{
    NiInputSystem::Initialize(params);
    if (m_iLastStatus != NiInputStatus::OK)
    {
        return m_iLastStatus;
    }
    if (!g_instance || !g_window)
    {
        m_iLastStatus = NiInputStatus::INVALID_ARGUMENT;
        return m_iLastStatus;
    }
    void* object = nullptr;
    if (FAILED(DirectInput8Create(g_instance, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr)) || !object)
    {
        m_iLastStatus = NiInputStatus::CREATE_FAILED;
        return m_iLastStatus;
    }
    m_pkDirectInput = static_cast<IDirectInput8A*>(object);
    return m_iLastStatus;
}

// The base class shuts down while the DirectInput object still exists. Clearing the pointer makes
// a repeated call harmless to the reference count, which matters because the destructor calls
// Shutdown even after an explicit one.
std::int32_t NiDI8InputSystem::Shutdown()
{
    NiInputSystem::Shutdown();
    if (m_pkDirectInput)
    {
        m_pkDirectInput->Release();
        m_pkDirectInput = nullptr;
    }
    return NiInputStatus::OK;
}

// Rebuilds both the action array and the format that points to it. The format refers to members of
// this object and to the stored name strings, so it is usable only as long as the system lives and
// the names stay unchanged.
void NiDI8InputSystem::BuildDefaultActionFormat()
{
    std::memset(m_akDefaultActions, 0, sizeof(m_akDefaultActions));
    for (std::uint32_t index = 0; index < DEFAULT_ACTION_COUNT; ++index)
    {
        // DirectInput returns this value untouched with each event of the action, which lets the
        // pad recognise the action without knowing the physical control.
        m_akDefaultActions[index].uAppData = index;
        m_akDefaultActions[index].dwSemantic = kDefaultActions[index].semantic;
        m_akDefaultActions[index].lptszActionName =
            m_akGamePadActionNames[index] ? m_akGamePadActionNames[index]->c_str() : kDefaultActions[index].name;
    }
    std::memset(&m_kActionFormat, 0, sizeof(m_kActionFormat));
    m_kActionFormat.dwSize = 328;
    m_kActionFormat.dwActionSize = 40;
    // Four bytes of data for each action: 21 actions give 84.
    m_kActionFormat.dwDataSize = 4 * m_uiDefaultActionCount;
    m_kActionFormat.dwNumActions = m_uiDefaultActionCount;
    m_kActionFormat.rgoAction = m_akDefaultActions;
    m_kActionFormat.guidActionMap = kActionMapGuid;
    m_kActionFormat.dwGenre = 0x09000000;
    m_kActionFormat.dwBufferSize = m_uiDefaultActionCount;
    // DirectInput scales axis values to these limits, and the pads are constructed with the same
    // two numbers.
    m_kActionFormat.lAxisMin = m_iAxisRangeLow;
    m_kActionFormat.lAxisMax = m_iAxisRangeHigh;
    // The memset above left the last byte zero and the copy stops one short of the array, so the
    // text is terminated at whatever length.
    std::strncpy(m_kActionFormat.tszActionMap, "NiInput Default", sizeof(m_kActionFormat.tszActionMap) - 1);
}

std::int32_t NiDI8InputSystem::ApplyActionFormat(IDirectInputDevice8A* device)
{
    if (!device)
    {
        m_iLastStatus = NiInputStatus::INVALID_ARGUMENT;
        return m_iLastStatus;
    }
    // DirectInput does not accept a new action map while the device is acquired, so it is let go
    // first and acquired again after SetActionMap. Both failure paths return with the device still
    // unacquired.
    device->Unacquire();
    HRESULT result = device->BuildActionMap(&m_kActionFormat, nullptr, DIDBAM_DEFAULT);
    if (FAILED(result))
    {
        NiInputTraceError("BuildActionMap> Failed - 0x%08x!\n", static_cast<unsigned>(result));
        m_iLastStatus = NiInputStatus::ACTION_MAP_FAILED;
        return m_iLastStatus;
    }
    result = device->SetActionMap(&m_kActionFormat, nullptr, DIDSAM_DEFAULT);
    if (FAILED(result))
    {
        NiInputTraceError("SetActionMap> Failed - 0x%08x!\n", static_cast<unsigned>(result));
        m_iLastStatus = NiInputStatus::ACTION_MAP_FAILED;
        return m_iLastStatus;
    }
    device->Acquire();
    return NiInputStatus::OK;
}

std::int32_t NiDI8InputSystem::EnumerateDevices()
{
    if (!m_pkDirectInput)
    {
        m_iLastStatus = NiInputStatus::INVALID_ARGUMENT;
        return m_iLastStatus;
    }
    // A finished enumeration blocks another until GetEnumerationStatus has collected it, so
    // devices are not listed twice by a repeated call in between.
    if (m_bEnumerationComplete)
    {
        return NiInputStatus::ENUMERATION_UNCOLLECTED;
    }
    BuildDefaultActionFormat();
    // The order decides the port numbers: pads are described in the first pass and so precede
    // keyboards and mice. Starting from an empty list, two pads take ports 0 and 1 and the system
    // keyboard and mouse follow. If the first pass fails, the second does not run.
    if (FAILED(m_pkDirectInput->EnumDevicesBySemantics(nullptr, &m_kActionFormat, &EnumBySemanticsCallback, this, 0)) ||
        FAILED(m_pkDirectInput->EnumDevices(DI8DEVCLASS_ALL, &EnumAttachedCallback, this, DIEDFL_ATTACHEDONLY)))
    {
        m_iLastStatus = NiInputStatus::CREATE_FAILED;
        return m_iLastStatus;
    }
    m_bEnumerationComplete = true;
    return NiInputStatus::OK;
}

// Continues whatever became of the device, so a rejected or failed one does not hide those after
// it.
BOOL NiDI8InputSystem::EnumBySemanticsCallback(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device, DWORD,
                                               DWORD remaining, void* reference)
{
    NiInputTrace("EDBSCB> Devices Remaining: %2u\n", static_cast<unsigned>(remaining));
    static_cast<NiDI8InputSystem*>(reference)->AddDefaultActionMappedDevice(instance, device);
    return DIENUM_CONTINUE;
}

void NiDI8InputSystem::AddDefaultActionMappedDevice(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device)
{
    if (!instance || !device)
    {
        return;
    }
    NiInputTrace("AddDefaultActionMappedDevice> %s\n", instance->tszInstanceName);
    // A semantic search can also offer keyboards and mice. They are turned away here because the
    // attached-device pass describes them, and accepting them in both would list them twice.
    const DWORD type = instance->dwDevType & 0xFF;
    if (type == DI8DEVTYPE_MOUSE || type == DI8DEVTYPE_KEYBOARD || type == 0x1A)
    {
        NiInputTrace("AddDefaultActionMappedDevice> Does not use Keyboard or Mouse - REJECTING DEVICE!\n");
        return;
    }
    if (!((type >= 0x14 && type <= 0x18) || type == 0x1C))
    {
        NiInputTrace("AddDefaultActionMappedDevice> Not a gampad - REJECTING DEVICE!\n");
        return;
    }
    // Takes the lowest free slot, with MAX_GAMEPADS standing for none found: if slots 0 and 2 are
    // taken, the pad goes to 1. The search precedes ApplyActionFormat, so a device that has no
    // room is left unmapped.
    std::uint32_t slot = MAX_GAMEPADS;
    for (std::uint32_t candidate = 0; candidate < MAX_GAMEPADS; ++candidate)
    {
        if (!m_aspGamePads[candidate])
        {
            slot = candidate;
            break;
        }
    }
    if (slot == MAX_GAMEPADS)
    {
        m_iLastStatus = NiInputStatus::GAMEPAD_SLOTS_FULL;
        NiInputTraceError("AddDefaultActionMappedDevice> All %u game-pad slots are in use - '%s' is not opened.\n",
                          MAX_GAMEPADS, instance->tszInstanceName);
        return;
    }
    ApplyActionFormat(device);
    if (m_iLastStatus != NiInputStatus::OK)
    {
        NiInputTraceError("AddDefaultActionMappedDevice> '%s' is skipped (status 0x%08x).\n", instance->tszInstanceName,
                          static_cast<unsigned>(m_iLastStatus));
        return;
    }
    NiPointer<DI8Description> description = new DI8Description;
    // Must come before AddDescription, because the port is the number of descriptions listed so
    // far and would otherwise be one too high.
    FillDescription(instance, description);
    EnumerateDeviceControls(description, device);
    AddDescription(description);
    // DirectInput lends the device only for the duration of the callback. This extra reference
    // belongs to the pad, whose destructor releases it.
    device->AddRef();
    auto* pad = new NiInputDI8GamePad(description, device, m_iAxisRangeLow, m_iAxisRangeHigh);
    pad->SetPortIndex(slot);
    pad->SetActionMapped(true);
    pad->SetStatus(NiInputDevice::STATE_OPEN);
    m_aspGamePads[slot] = pad;
    // With an action map already set, the newcomer is mapped straight away.
    if (m_spActionMap)
    {
        MapGamePadActions(pad);
    }
}

BOOL NiDI8InputSystem::EnumAttachedCallback(const DIDEVICEINSTANCEA* instance, void* reference)
{
    auto* system = static_cast<NiDI8InputSystem*>(reference);
    IDirectInputDevice8A* device = nullptr;
    // The device is created only so that its controls can be listed; it is released at the end of
    // the callback, and OpenMouse or OpenKeyboard creates a new one. A device that cannot be
    // created is passed over and the enumeration goes on.
    if (!instance || FAILED(system->m_pkDirectInput->CreateDevice(instance->guidInstance, &device, nullptr)) || !device)
    {
        return DIENUM_CONTINUE;
    }
    if (instance->guidInstance == GUID_SysKeyboard)
    {
        NiInputTrace("SYSTEM KEYBOARD FOUND.\n");
    }
    else if (instance->guidInstance == GUID_SysMouse)
    {
        NiInputTrace("SYSTEM MOUSE FOUND.\n");
    }
    const DWORD type = instance->dwDevType & 0xFF;
    if (type == DI8DEVTYPE_MOUSE || type == DI8DEVTYPE_KEYBOARD || type == 0x1A)
    {
        NiPointer<DI8Description> description = new DI8Description;
        system->FillDescription(instance, description);
        system->EnumerateDeviceControls(description, device);
        system->AddDescription(description);
    }
    device->Release();
    return DIENUM_CONTINUE;
}

bool NiDI8InputSystem::FillDescription(const DIDEVICEINSTANCEA* instance, DI8Description* description)
{
    if (!instance || !description)
    {
        return false;
    }
    description->m_iPort = static_cast<std::int32_t>(GetDescriptionCount());
    description->m_kGuidInstance = instance->guidInstance;
    description->m_kProductName = instance->tszProductName;
    description->m_kInstanceName = instance->tszInstanceName;
    description->m_uiKind = KindForDeviceType(instance->dwDevType);
    return true;
}

std::int32_t NiDI8InputSystem::EnumerateDeviceControls(NiInputDevice::Description* description,
                                                       IDirectInputDevice8A* device)
{
    if (!m_pkDirectInput || !device)
    {
        return NiInputStatus::INVALID_ARGUMENT;
    }
    // May live on the stack, because EnumObjects makes all its callbacks before it returns.
    ControlEnumeration enumeration{description};
    device->EnumObjects(&EnumControlsCallback, &enumeration, DIDFT_ALL);
    return NiInputStatus::OK;
}

// Turns one DirectInput object into a control description. Axes, buttons and POV hats become
// entries; a key only raises the button count, and other object types are ignored. A null
// description ends the enumeration, as there is nothing to fill.
BOOL NiDI8InputSystem::EnumControlsCallback(const DIDEVICEOBJECTINSTANCEA* object, void* reference)
{
    NiInputDevice::Description* description = static_cast<ControlEnumeration*>(reference)->description;
    if (!description)
    {
        return DIENUM_STOP;
    }
    if (!object)
    {
        return DIENUM_CONTINUE;
    }
    const GUID& type = object->guidType;
    auto control = std::make_unique<NiInputDevice::ControlDesc>();
    if (type == GUID_XAxis || type == GUID_YAxis || type == GUID_ZAxis || type == GUID_RxAxis || type == GUID_RyAxis ||
        type == GUID_RzAxis || type == GUID_Slider)
    {
        control->m_uiType = NiInputDevice::ControlDesc::AXIS;
        control->m_uiFlags = 0x12;
    }
    else if (type == GUID_Button)
    {
        control->m_uiType = NiInputDevice::ControlDesc::BUTTON;
        control->m_uiFlags = 0x11;
    }
    else if (type == GUID_POV)
    {
        control->m_uiType = NiInputDevice::ControlDesc::POV;
        control->m_uiFlags = 0x11;
    }
    else
    {
        if (type == GUID_Key)
        {
            ++description->m_uiButtonCount;
        }
        return DIENUM_CONTINUE;
    }
    // Read before AddControl, so the index equals the control's own position in the list: the
    // first control gets 0.
    control->m_uiIndex = description->GetControlCount();
    control->m_kName = object->tszName;
    control->m_uiPlatformType = object->dwType;
    description->AddControl(std::move(control));
    return DIENUM_CONTINUE;
}

// Creates nothing: it looks up a pad opened during enumeration. The port is compared with the
// description's port, not with the slot number; a port above 7 accepts the first pad found, and a
// negative one matches none. The second argument is ignored.
NiInputGamePad* NiDI8InputSystem::OpenGamePad(std::int32_t port, std::uint32_t)
{
    if (!m_pkDirectInput)
    {
        m_iLastStatus = NiInputStatus::INVALID_ARGUMENT;
        return nullptr;
    }
    for (std::uint32_t slot = 0; slot < MAX_GAMEPADS; ++slot)
    {
        NiInputGamePad* pad = GetGamePad(slot);
        if (!pad)
        {
            continue;
        }
        if (port > 7 || (port >= 0 && pad->GetDescription() && pad->GetDescription()->m_iPort == port))
        {
            return pad;
        }
    }
    return nullptr;
}

// On success the caller receives the new device with one reference to pass on. Only the first
// description of the kind is tried: if its creation fails, later ones are not attempted. Callers
// must have checked m_pkDirectInput.
NiInputDevice::DescriptionPtr NiDI8InputSystem::CreateFirstDeviceOfKind(std::uint32_t kind,
                                                                        IDirectInputDevice8A*& device)
{
    device = nullptr;
    for (const auto& description : m_kDescriptions)
    {
        if (description->m_uiKind != kind)
        {
            continue;
        }
        // The cast relies on the list holding only DI8Description objects, the type both
        // enumeration passes add.
        const GUID& guid = static_cast<DI8Description*>(description.Get())->m_kGuidInstance;
        if (FAILED(m_pkDirectInput->CreateDevice(guid, &device, nullptr)) || !device)
        {
            device = nullptr;
            m_iLastStatus = NiInputStatus::DEVICE_CREATE_FAILED;
            return nullptr;
        }
        return description;
    }
    m_iLastStatus = NiInputStatus::NO_DEVICE;
    return nullptr;
}

NiInputMouse* NiDI8InputSystem::OpenMouse()
{
    if (!m_pkDirectInput)
    {
        m_iLastStatus = NiInputStatus::INVALID_ARGUMENT;
        return nullptr;
    }
    // Repeated calls share one mouse; a second DirectInput device is not created.
    if (m_spMouse)
    {
        return GetMouse();
    }
    IDirectInputDevice8A* device = nullptr;
    NiInputDevice::DescriptionPtr description = CreateFirstDeviceOfKind(NiInputDevice::KIND_MOUSE, device);
    if (!description)
    {
        return nullptr;
    }
    auto* mouse = new NiInputDI8Mouse(description, device, m_uiMouseMode);
    mouse->SetStatus(NiInputDevice::STATE_OPEN);
    // Stored before the mapping, since MapMouseActions is given no device and has to find it in
    // the system.
    m_spMouse = mouse;
    if (m_spActionMap)
    {
        MapMouseActions();
    }
    return mouse;
}

// Follows the same steps as OpenMouse, with the keyboard's own mode and mapping call.
NiInputKeyboard* NiDI8InputSystem::OpenKeyboard()
{
    if (!m_pkDirectInput)
    {
        m_iLastStatus = NiInputStatus::INVALID_ARGUMENT;
        return nullptr;
    }
    if (m_spKeyboard)
    {
        return GetKeyboard();
    }
    IDirectInputDevice8A* device = nullptr;
    NiInputDevice::DescriptionPtr description = CreateFirstDeviceOfKind(NiInputDevice::KIND_KEYBOARD, device);
    if (!description)
    {
        return nullptr;
    }
    auto* keyboard = new NiInputDI8Keyboard(description, device, m_uiKeyboardMode);
    keyboard->SetStatus(NiInputDevice::STATE_OPEN);
    m_spKeyboard = keyboard;
    if (m_spActionMap)
    {
        MapKeyboardActions();
    }
    return keyboard;
}

// Tries every open device even after one is found lost, so a missing pad does not keep the
// keyboard or the others from being acquired. DEVICE_LOST from any of them becomes the overall
// result; other failures leave it OK.
std::int32_t NiDI8InputSystem::ReacquireDevices()
{
    m_iLastStatus = NiInputStatus::OK;
    bool lost = false;
    for (NiInputDevice* device : {m_spKeyboard.Get(), m_spMouse.Get()})
    {
        if (device && device->Acquire() == NiInputStatus::DEVICE_LOST)
        {
            lost = true;
        }
    }
    for (auto& pad : m_aspGamePads)
    {
        if (pad && pad->Acquire() == NiInputStatus::DEVICE_LOST)
        {
            lost = true;
        }
    }
    if (lost)
    {
        m_iLastStatus = NiInputStatus::DEVICE_LOST;
    }
    return m_iLastStatus;
}

std::int32_t NiDI8InputSystem::GetEnumerationStatus()
{
    if (!m_bEnumerationComplete)
    {
        return NiInputStatus::ENUMERATION_PENDING;
    }
    // Hands the completion over once: the next call reports ENUMERATION_PENDING until
    // EnumerateDevices has finished again.
    m_bEnumerationComplete = false;
    return NiInputStatus::OK;
}

// The configuration dialog edits the default game-pad format. This platform has no such dialog,
// so DirectInput refuses it and nothing changes; with a dialog the pads take their new mapping.
std::int32_t NiDI8InputSystem::ConfigureDevices()
{
    if (!m_pkDirectInput)
    {
        return NiInputStatus::OK;
    }
    // Passed to DirectInput as DICONFIGUREDEVICESPARAMSA, so the order of the fields must follow
    // that structure. The zeroed tail keeps the 64 bytes announced in size inside the object.
    struct ConfigureParams
    {
        DWORD size;
        DWORD users;
        const char* userNames;
        DWORD formats;
        DIACTIONFORMATA* format;
        HWND window;
        std::uint8_t rest[64];
    } params{};
    params.size = 64;
    params.users = 1;
    params.formats = 1;
    params.format = &m_kActionFormat;
    params.window = g_window;
    if (FAILED(
            m_pkDirectInput->ConfigureDevices(nullptr, reinterpret_cast<DICONFIGUREDEVICESPARAMSA*>(&params), 1, this)))
    {
        return NiInputStatus::OK;
    }
    // The dialog changes m_kActionFormat itself, so each pad has to be given the format again. The
    // cast depends on the slots holding only NiInputDI8GamePad objects, which is what enumeration
    // puts there.
    for (auto& pad : m_aspGamePads)
    {
        if (pad)
        {
            ApplyActionFormat(static_cast<NiInputDI8GamePad*>(pad.Get())->GetDIDevice());
            pad->Acquire();
        }
    }
    for (NiInputDevice* device : {m_spKeyboard.Get(), m_spMouse.Get()})
    {
        if (device)
        {
            device->Acquire();
        }
    }
    UpdateAllDevices();
    return NiInputStatus::OK;
}
