/*
 * Keeps the open devices, the known device descriptions, the action map and the queue of action
 * reports together. A map is first bound: each action's semantic is turned into a control number
 * and the action is handed to its device. From then on UpdateActionMap lets the devices update and
 * call back into ReportAction, which fills pooled entries and appends them to the queue that
 * callers walk or pop. The keyboard goes before the mouse in each update because its modifiers are
 * mirrored into the mouse. Queue entries come from the pool, so they must go back before the pool
 * is destroyed.
 */
#include "engine/main/input/NiInputSystem.h"

#include "engine/main/input/NiDI8InputSystem.h"
#include "engine/main/input/NiInputGamePad.h"
#include "engine/main/input/NiInputKeyboard.h"
#include "engine/main/input/NiInputMouse.h"
#include "engine/main/input/NiInputTrace.h"
#include "engine/main/render/NiRenderer.h"

namespace
{
// Shared by every input system of the process, so sequence numbers never repeat between them.
std::uint32_t g_sequenceCounter = 0;

// Compares records by address, so a type matches itself and its bases, and a null record matches
// nothing.
bool RecordChainContains(const ClassTypeRecord* record, const ClassTypeRecord* wanted)
{
    for (; record; record = record->m_pkBaseRecord)
    {
        if (record == wanted)
        {
            return true;
        }
    }
    return false;
}

// The control a semantic resolves to, -1 for none.
std::int32_t ControlForSemantic(std::uint32_t semantic)
{
    switch (semantic)
    {
    // Stick axes pack two numbers, the stick bit in the high half and the axis in the low one:
    // 0x20001 is stick bit 2, axis 1.
    case 0x10000001u:
        return 0x10001;
    case 0x10000002u:
        return 0x10002;
    case 0x10000003u:
        return 0x20001;
    case 0x10000004u:
        return 0x20002;
    case 0x40000001u:
        return 0;
    case 0x40000002u:
        return 1;
    case 0x40000003u:
        return 2;
    default:
        break;
    }
    if (semantic >= 0x10000100u && semantic <= 0x1000010Fu)
    {
        return static_cast<std::int32_t>(semantic - 0x10000100u);
    }
    if (semantic >= 0x40001000u && semantic <= 0x40001007u)
    {
        return static_cast<std::int32_t>(semantic - 0x40001000u);
    }
    // The key number is the offset from KEYBOARD_SEMANTIC. Values with both bits of 0x20010000 set
    // are turned away and end up as -1.
    if ((semantic & 0xF0000000u) == NiAction::KEYBOARD_SEMANTIC && (semantic & 0x20010000u) != 0x20010000u)
    {
        return static_cast<std::int32_t>(semantic - NiAction::KEYBOARD_SEMANTIC);
    }
    return -1;
}

// Both the kind bit and the group bit must be set; a plain non-zero test would let any semantic of
// the kind through.
bool IsGroup(std::uint32_t semantic, std::uint32_t kindBit)
{
    const std::uint32_t group = kindBit | NiAction::GROUP_SEMANTIC;
    return (semantic & group) == group;
}
} // namespace

constinit const ClassTypeRecord NiInputSystem::CreateParams::ms_kTypeRecord =
    InitClassTypeRecord("NiInputSystem::CreateParams", nullptr);
constinit const ClassTypeRecord NiInputSystem::ms_kTypeRecord = InitClassTypeRecord("NiInputSystem", nullptr);

const ClassTypeRecord* NiInputSystem::CreateParams::GetTypeRecord() const
{
    return &ms_kTypeRecord;
}

NiInputSystem::CreateParams::CreateParams() = default;
NiInputSystem::CreateParams::~CreateParams() = default;

const ClassTypeRecord* NiInputSystem::GetTypeRecord() const
{
    return &ms_kTypeRecord;
}

NiInputSystem* NiInputSystem::Create(CreateParams* params)
{
    // The record test is what makes the static_cast below valid, as it checks at run time that
    // params really are DI8CreateParams or derived from them.
    if (!params || !RecordChainContains(params->GetTypeRecord(), &NiDI8InputSystem::DI8CreateParams::ms_kTypeRecord))
    {
        return nullptr;
    }
    return NiDI8InputSystem::CreateFromParams(static_cast<NiDI8InputSystem::DI8CreateParams*>(params));
}

// Both positions start at the end, so asking for the next entry before the first gives null. The
// lists have to be declared ahead of the positions, because members are built in declaration order
// and end() needs a built list.
NiInputSystem::NiInputSystem() : m_kDescriptionPos(m_kDescriptions.end()), m_kActionDataPos(m_kActionData.end()) {}

NiInputSystem::~NiInputSystem()
{
    m_spActionMap = nullptr;
    ReturnActionData();
    m_kActionData.clear();
    m_pkActionDataPool.reset();
    m_spRenderer = nullptr;
    for (auto& pad : m_aspGamePads)
    {
        pad = nullptr;
    }
    m_spMouse = nullptr;
    m_spKeyboard = nullptr;
    m_kDescriptions.clear();
}

NiInputMouse* NiInputSystem::GetMouse() const
{
    return static_cast<NiInputMouse*>(m_spMouse.Get());
}

NiInputKeyboard* NiInputSystem::GetKeyboard() const
{
    return static_cast<NiInputKeyboard*>(m_spKeyboard.Get());
}

NiInputGamePad* NiInputSystem::GetGamePad(std::uint32_t slot) const
{
    return slot < MAX_GAMEPADS ? static_cast<NiInputGamePad*>(m_aspGamePads[slot].Get()) : nullptr;
}

// Port and slot matter only for game pads. An unknown kind gives null with DEVICE_ERROR in
// m_iLastStatus.
NiInputDevice* NiInputSystem::OpenDevice(std::uint32_t kind, std::int32_t port, std::uint32_t slot)
{
    switch (kind)
    {
    case NiInputDevice::KIND_KEYBOARD:
        return OpenKeyboard();
    case NiInputDevice::KIND_MOUSE:
        return OpenMouse();
    case NiInputDevice::KIND_GAMEPAD:
        return OpenGamePad(port, slot);
    default:
        m_iLastStatus = NiInputStatus::DEVICE_ERROR;
        return nullptr;
    }
}

std::int32_t NiInputSystem::CloseDevice(NiInputDevice* device)
{
    if (!device)
    {
        return NiInputStatus::OK;
    }
    // The device is only compared by address from here on, so it does not matter if clearing a
    // slot destroys it. A device held nowhere still gives OK.
    if (m_spKeyboard == device)
    {
        m_spKeyboard = nullptr;
    }
    if (m_spMouse == device)
    {
        m_spMouse = nullptr;
    }
    for (auto& pad : m_aspGamePads)
    {
        if (pad == device)
        {
            pad = nullptr;
        }
    }
    return NiInputStatus::OK;
}

NiInputDevice* NiInputSystem::OpenGamePadFor(NiInputDevice::Description* description)
{
    if (!description)
    {
        return nullptr;
    }
    return OpenGamePad(description->m_iPort, description->m_uiSlot);
}

// This form opens nothing and leaves NOT_IMPLEMENTED for the caller to read, as do the mouse and
// keyboard forms below.
NiInputGamePad* NiInputSystem::OpenGamePad(std::int32_t, std::uint32_t)
{
    m_iLastStatus = NiInputStatus::NOT_IMPLEMENTED;
    return nullptr;
}

NiInputMouse* NiInputSystem::OpenMouse()
{
    m_iLastStatus = NiInputStatus::NOT_IMPLEMENTED;
    return nullptr;
}

NiInputKeyboard* NiInputSystem::OpenKeyboard()
{
    m_iLastStatus = NiInputStatus::NOT_IMPLEMENTED;
    return nullptr;
}

// Carries the keyboard's modifier bits 0 to 8 over to the mouse's bits 8 to 16, touching only
// those that changed since the last mirroring. Left Ctrl going down changes 0x001 and so sets
// 0x100 in the mouse; the mouse's own held buttons in bits 0 to 7 stay as they are.
void NiInputSystem::MirrorModifiers()
{
    if (!m_spKeyboard || !m_spMouse)
    {
        // m_uiMirroredModifiers is left alone here, so the difference is still there to carry over
        // once both devices are open.
        return;
    }
    const std::uint32_t keys = m_spKeyboard->GetModifiers();
    if (keys == m_uiMirroredModifiers)
    {
        return;
    }
    std::uint32_t mouse = m_spMouse->GetModifiers();
    for (std::uint32_t bit = 0; bit <= 8; ++bit)
    {
        const std::uint32_t mask = 1u << bit;
        if ((keys ^ m_uiMirroredModifiers) & mask)
        {
            mouse = (keys & mask) ? (mouse | (mask << 8)) : (mouse & ~(mask << 8));
        }
    }
    m_spMouse->SetModifiers(mouse);
    m_uiMirroredModifiers = keys;
}

// The remaining devices are updated even after one reports a loss, so a lost pad does not stop the
// rest. Only DEVICE_LOST reaches the result; other failure codes are not passed on.
std::int32_t NiInputSystem::UpdateAllDevices()
{
    m_iLastStatus = NiInputStatus::OK;
    bool lost = false;
    if (m_spKeyboard)
    {
        if (m_spKeyboard->Update() == NiInputStatus::DEVICE_LOST)
        {
            lost = true;
        }
        else
        {
            MirrorModifiers();
        }
    }
    if (m_spMouse && m_spMouse->Update() == NiInputStatus::DEVICE_LOST)
    {
        lost = true;
    }
    for (auto& pad : m_aspGamePads)
    {
        if (pad && pad->Update() == NiInputStatus::DEVICE_LOST)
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

// Reports are queued in the order keyboard, mouse, pads by slot. Nothing here empties the queue,
// so entries pile up over updates until they are popped or released.
std::int32_t NiInputSystem::UpdateActionMap()
{
    m_iLastStatus = NiInputStatus::OK;
    bool lost = false;
    if (m_spKeyboard)
    {
        if (m_spKeyboard->UpdateActionMap(*this) == NiInputStatus::DEVICE_LOST)
        {
            lost = true;
        }
        else
        {
            // Mouse actions can ask for held keys; mirrored any later, a Ctrl click would be
            // judged by the keys of the previous update.
            MirrorModifiers();
        }
    }
    if (m_spMouse && m_spMouse->UpdateActionMap(*this) == NiInputStatus::DEVICE_LOST)
    {
        lost = true;
    }
    for (auto& pad : m_aspGamePads)
    {
        if (pad && pad->UpdateActionMap(*this) == NiInputStatus::DEVICE_LOST)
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

NiActionMap* NiInputSystem::GetActionMap() const
{
    return m_spActionMap;
}

// Binds the map's keyboard actions afresh. Actions are taken in map order, so of two that want the
// same key the first one wins and the later one yields CONTROL_TAKEN and KEYBOARD_MAPPING_FAILED.
// One failure does not stop the loop.
std::int32_t NiInputSystem::MapKeyboardActions()
{
    if (!m_spActionMap)
    {
        return NiInputStatus::NO_ACTION_MAP;
    }
    NiInputDevice* keyboard = m_spKeyboard;
    if (keyboard)
    {
        // Without this, the actions from the last mapping would still hold their keys and the same
        // map would clash with itself.
        keyboard->ClearMappedActions();
    }
    std::int32_t result = NiInputStatus::OK;
    bool reportedMissing = false;
    for (std::uint32_t index = 0; index < m_spActionMap->GetActionCount(); ++index)
    {
        NiAction* action = m_spActionMap->GetAction(index);
        if (!action || !(action->m_uiSemantic & NiAction::KEYBOARD_SEMANTIC))
        {
            continue;
        }
        if (!keyboard)
        {
            if (!reportedMissing)
            {
                NiInputTraceError("Action map> Action %u names the keyboard, which is not open - not bound.\n",
                                  action->m_uiAppData);
                reportedMissing = true;
            }
            continue;
        }
        if (IsGroup(action->m_uiSemantic, NiAction::KEYBOARD_SEMANTIC))
        {
            action->m_uiMappingStatus = NiAction::GROUP_UNMAPPED;
            continue;
        }
        const std::int32_t control = ControlForSemantic(action->m_uiSemantic);
        if (control < 0 || control >= static_cast<std::int32_t>(NiInputKeyboard::KEY_COUNT))
        {
            NiInputTraceError("Action map> Action %u names key %d, which the keyboard does not have.\n",
                              action->m_uiAppData, control);
        }
        if (keyboard->IsControlMapped(control, action->m_uiSemantic, (action->m_uiFlags & NiAction::USE_MODIFIERS) != 0,
                                      action->m_uiKeyModifiers, false, 0, 0))
        {
            m_iLastStatus = NiInputStatus::CONTROL_TAKEN;
            result = NiInputStatus::KEYBOARD_MAPPING_FAILED;
            continue;
        }
        const std::int32_t added = keyboard->AddMappedAction(action);
        if (added != NiInputStatus::OK)
        {
            m_iLastStatus = added;
            action->m_uiMappingStatus = NiAction::REFUSED;
            result = NiInputStatus::KEYBOARD_MAPPING_FAILED;
            continue;
        }
        action->m_uiMappingStatus = NiAction::MAPPED;
        action->m_iControl = control;
    }
    return result;
}

std::int32_t NiInputSystem::MapMouseActions()
{
    if (!m_spActionMap)
    {
        return NiInputStatus::NO_ACTION_MAP;
    }
    NiInputDevice* mouse = m_spMouse;
    if (mouse)
    {
        mouse->ClearMappedActions();
    }
    std::int32_t result = NiInputStatus::OK;
    bool reportedMissing = false;
    for (std::uint32_t index = 0; index < m_spActionMap->GetActionCount(); ++index)
    {
        NiAction* action = m_spActionMap->GetAction(index);
        if (!action || !(action->m_uiSemantic & NiAction::MOUSE_SEMANTIC))
        {
            continue;
        }
        if (!mouse)
        {
            if (!reportedMissing)
            {
                NiInputTraceError("Action map> Action %u names the mouse, which is not open - not bound.\n",
                                  action->m_uiAppData);
                reportedMissing = true;
            }
            continue;
        }
        const std::uint32_t semantic = action->m_uiSemantic;
        const bool axis = semantic >= 0x40000001u && semantic <= 0x40000003u;
        const bool button = semantic >= 0x40001000u && semantic <= 0x40001007u;
        if (!axis && !button)
        {
            // Nothing outside the two ranges is bound. Group semantics with a bit of 0x103 set are
            // marked, the others keep the status they had.
            if (IsGroup(semantic, NiAction::MOUSE_SEMANTIC) && (semantic & 0x103u))
            {
                action->m_uiMappingStatus = NiAction::GROUP_UNMAPPED;
            }
            continue;
        }
        const std::int32_t control = ControlForSemantic(semantic);
        // The clash test takes mouse modifiers into account here, so one button can serve several
        // actions that ask for different modifiers.
        if (mouse->IsControlMapped(control, semantic, (action->m_uiFlags & NiAction::USE_MODIFIERS) != 0,
                                   action->m_uiMouseModifiers, false, 0, 0))
        {
            m_iLastStatus = NiInputStatus::CONTROL_TAKEN;
            result = NiInputStatus::MOUSE_MAPPING_FAILED;
            continue;
        }
        const std::int32_t added = mouse->AddMappedAction(action);
        if (added != NiInputStatus::OK)
        {
            m_iLastStatus = added;
            action->m_uiMappingStatus = NiAction::REFUSED;
            result = NiInputStatus::MOUSE_MAPPING_FAILED;
            continue;
        }
        action->m_uiMappingStatus = NiAction::MAPPED;
        action->m_iControl = control;
    }
    return result;
}

// Unlike the keyboard and mouse mapping this does not ask IsControlMapped, so it raises no
// CONTROL_TAKEN itself. MapAllActions calls it for each open pad with the same actions; the
// control depends only on the semantic, so each pass stores the same number.
std::int32_t NiInputSystem::MapGamePadActions(NiInputGamePad* pad)
{
    if (!m_spActionMap)
    {
        return NiInputStatus::NO_ACTION_MAP;
    }
    if (!pad)
    {
        return NiInputStatus::OK;
    }
    pad->ClearMappedActions();
    std::int32_t result = NiInputStatus::OK;
    for (std::uint32_t index = 0; index < m_spActionMap->GetActionCount(); ++index)
    {
        NiAction* action = m_spActionMap->GetAction(index);
        if (!action || !(action->m_uiSemantic & NiAction::GAMEPAD_SEMANTIC))
        {
            continue;
        }
        const std::uint32_t semantic = action->m_uiSemantic;
        const bool known = (semantic >= 0x10000001u && semantic <= 0x10000008u) ||
                           (semantic >= 0x10000100u && semantic <= 0x1000010Fu);
        if (!known)
        {
            if (IsGroup(semantic, NiAction::GAMEPAD_SEMANTIC) || (semantic & 0x10001004u) == 0x10001004u)
            {
                action->m_uiMappingStatus = NiAction::GROUP_UNMAPPED;
            }
            continue;
        }
        action->m_iControl = ControlForSemantic(semantic);
        const std::int32_t added = pad->AddMappedAction(action);
        if (added != NiInputStatus::OK)
        {
            m_iLastStatus = added;
            result = NiInputStatus::GAMEPAD_MAPPING_FAILED;
        }
    }
    return result;
}

// The mappers' results are not collected: the return value is ACTION_MAP_SET whether or not each
// action was bound, and the second half only writes traces for actions whose device is absent.
std::int32_t NiInputSystem::MapAllActions()
{
    MapKeyboardActions();
    MapMouseActions();
    bool anyPad = false;
    for (std::uint32_t slot = 0; slot < MAX_GAMEPADS; ++slot)
    {
        if (m_aspGamePads[slot])
        {
            anyPad = true;
            MapGamePadActions(GetGamePad(slot));
        }
    }
    if (m_spActionMap)
    {
        bool reportedPad = anyPad;
        for (std::uint32_t index = 0; index < m_spActionMap->GetActionCount(); ++index)
        {
            const NiAction* action = m_spActionMap->GetAction(index);
            if (action && (action->m_uiSemantic & NiAction::GAMEPAD_SEMANTIC) && !reportedPad)
            {
                NiInputTraceError("Action map> Action %u names a game pad, and none is open - not bound.\n",
                                  action->m_uiAppData);
                reportedPad = true;
            }
            if (action && (action->m_uiFlags & NiAction::DEVICE_SPECIFIC))
            {
                // The id holds the port in its low 16 bits and the slot above: 0x00020001 is port
                // 1, slot 2.
                const std::int32_t port = static_cast<std::int32_t>(action->m_uiDeviceId & 0xFFFF);
                if (!FindDescription(port, action->m_uiDeviceId >> 16))
                {
                    NiInputTraceError("Action map> Action %u is bound to device 0x%08x, which is not attached.\n",
                                      action->m_uiAppData, action->m_uiDeviceId);
                }
            }
        }
    }
    return NiInputStatus::ACTION_MAP_SET;
}

// Hands the queued entries back but leaves the list as it is, so the three callers clear it right
// afterwards; a second call before that would return the same entries twice.
void NiInputSystem::ReturnActionData()
{
    if (!m_pkActionDataPool)
    {
        return;
    }
    for (NiActionData* data : m_kActionData)
    {
        m_pkActionDataPool->Return(data);
    }
}

// A new map is bound at once and gives ACTION_MAP_SET; null unbinds the devices and drops the
// queue. Replacing one map with another keeps the pool and the reports already queued.
std::int32_t NiInputSystem::SetActionMap(NiActionMap* actionMap)
{
    // The same pointer does nothing, so changes made inside the current map, or a map stored by
    // Initialize, take effect through MapAllActions or the separate mappers.
    if (actionMap == m_spActionMap)
    {
        return NiInputStatus::OK;
    }
    m_spActionMap = actionMap;
    if (actionMap)
    {
        m_uiActionMapped = 1;
        if (!m_pkActionDataPool)
        {
            m_pkActionDataPool = std::make_unique<NiTBlockPool<NiActionData>>(8);
        }
        m_iLastStatus = MapAllActions();
        return m_iLastStatus;
    }
    if (m_uiActionMapped)
    {
        ReturnActionData();
        m_kActionData.clear();
        m_kActionDataPos = m_kActionData.end();
        for (NiInputDevice* device : {m_spKeyboard.Get(), m_spMouse.Get()})
        {
            if (device)
            {
                device->ClearMappedActions();
            }
        }
        for (auto& pad : m_aspGamePads)
        {
            if (pad)
            {
                pad->ClearMappedActions();
            }
        }
        // This comes last because the queue held entries of this pool until it was cleared above.
        m_pkActionDataPool.reset();
        m_uiActionMapped = 0;
    }
    return m_iLastStatus;
}

std::uint32_t NiInputSystem::GetActionDataCount() const
{
    return static_cast<std::uint32_t>(m_kActionData.size());
}

NiActionData* NiInputSystem::PopActionData()
{
    if (m_kActionData.empty())
    {
        return nullptr;
    }
    // The walk position must leave the front entry before pop_front destroys it; otherwise the
    // next GetNextActionData would use a dead iterator.
    if (m_kActionDataPos == m_kActionData.begin())
    {
        ++m_kActionDataPos;
    }
    NiActionData* data = m_kActionData.front();
    m_kActionData.pop_front();
    return data;
}

NiActionData* NiInputSystem::GetFirstActionData()
{
    m_kActionDataPos = m_kActionData.begin();
    return GetNextActionData();
}

NiActionData* NiInputSystem::GetNextActionData()
{
    if (m_kActionDataPos == m_kActionData.end())
    {
        return nullptr;
    }
    return *m_kActionDataPos++;
}

std::int32_t NiInputSystem::ReleaseAllActionData()
{
    ReturnActionData();
    m_kActionData.clear();
    m_kActionDataPos = m_kActionData.end();
    return NiInputStatus::OK;
}

std::int32_t NiInputSystem::ReportAction(NiInputDevice* device, std::uint32_t appData, std::uint32_t sequence,
                                         std::uint32_t value, std::uint32_t context)
{
    if (!m_pkActionDataPool)
    {
        // Devices keep mapped actions only while a map is set; a stray report has nowhere to go.
        m_pkActionDataPool = std::make_unique<NiTBlockPool<NiActionData>>(8);
    }
    NiActionData* data = m_pkActionDataPool->Take();
    data->m_uiAppData = appData;
    data->m_uiValue = value;
    data->m_uiContext = context;
    data->m_uiReserved = 0;
    // Zero asks for the next shared number, which is what the keyboard and mouse pass; a caller's
    // own number is used as it is and does not advance the counter. The first automatic number is
    // 0, the next 1.
    data->m_uiSequence = sequence ? sequence : g_sequenceCounter++;
    data->m_uiDeviceId = device ? device->GetDeviceId() : 0xFFFFFFFFu;
    m_kActionData.push_back(data);
    return NiInputStatus::OK;
}

std::int32_t NiInputSystem::ReacquireDevices()
{
    return NiInputStatus::OK;
}

std::int32_t NiInputSystem::Reserved0()
{
    return NiInputStatus::OK;
}

std::int32_t NiInputSystem::Reserved1()
{
    return NiInputStatus::OK;
}

std::int32_t NiInputSystem::GetEnumerationStatus()
{
    return NiInputStatus::NOT_IMPLEMENTED;
}

std::int32_t NiInputSystem::ConfigureDevices()
{
    return NiInputStatus::OK;
}

// Copies the settings but opens no device and binds no action. A map given here is only stored, so
// it has to be bound with MapAllActions once the devices are open.
std::int32_t NiInputSystem::Initialize(CreateParams* params)
{
    if (!params)
    {
        m_iLastStatus = NiInputStatus::INVALID_ARGUMENT;
        return m_iLastStatus;
    }
    m_spRenderer = params->m_spRenderer;
    m_uiKeyboardMode = params->m_uiKeyboardMode;
    m_uiMouseMode = params->m_uiMouseMode;
    m_uiGamePadCount = params->m_uiGamePadCount;
    m_iAxisRangeLow = params->m_iAxisRangeLow;
    m_iAxisRangeHigh = params->m_iAxisRangeHigh;
    m_spActionMap = params->m_pkActionMap;
    if (m_spActionMap)
    {
        m_uiActionMapped = 1;
        m_pkActionDataPool = std::make_unique<NiTBlockPool<NiActionData>>(8);
    }
    return m_iLastStatus;
}

// Lets go of devices and descriptions only; the map, the queue and the renderer are not touched
// here.
std::int32_t NiInputSystem::Shutdown()
{
    m_spKeyboard = nullptr;
    m_spMouse = nullptr;
    for (auto& pad : m_aspGamePads)
    {
        pad = nullptr;
    }
    m_kDescriptions.clear();
    m_kDescriptionPos = m_kDescriptions.end();
    return NiInputStatus::OK;
}

std::uint32_t NiInputSystem::AddDescription(NiInputDevice::Description* description)
{
    m_kDescriptions.emplace_back(description);
    // This is the new count, not an index. Duplicates are not looked for, and a lookup finds the
    // earliest.
    return static_cast<std::uint32_t>(m_kDescriptions.size());
}

void NiInputSystem::RemoveDescription(std::int32_t port, std::uint32_t slot)
{
    for (auto it = m_kDescriptions.begin(); it != m_kDescriptions.end(); ++it)
    {
        if ((*it)->m_iPort == port && (*it)->m_uiSlot == slot)
        {
            // Stepping past the entry keeps a walk going when the description it would return next
            // is removed, for instance from inside a loop over the descriptions.
            if (m_kDescriptionPos == it)
            {
                ++m_kDescriptionPos;
            }
            m_kDescriptions.erase(it);
            return;
        }
    }
}

std::uint32_t NiInputSystem::GetDescriptionCount() const
{
    return static_cast<std::uint32_t>(m_kDescriptions.size());
}

NiInputDevice::Description* NiInputSystem::GetFirstDescription()
{
    m_kDescriptionPos = m_kDescriptions.begin();
    return GetNextDescription();
}

NiInputDevice::Description* NiInputSystem::GetNextDescription()
{
    if (m_kDescriptionPos == m_kDescriptions.end())
    {
        return nullptr;
    }
    return *m_kDescriptionPos++;
}

// Both numbers must match. The list keeps its own hold on the description, so do not rely on the
// returned pointer after RemoveDescription or Shutdown.
NiInputDevice::Description* NiInputSystem::FindDescription(std::int32_t port, std::uint32_t slot)
{
    for (const auto& description : m_kDescriptions)
    {
        if (description->m_iPort == port && description->m_uiSlot == slot)
        {
            return description;
        }
    }
    return nullptr;
}
