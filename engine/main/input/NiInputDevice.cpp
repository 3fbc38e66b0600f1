/*
 * Supplies the shared base of the input devices: a description listing the controls, a list of
 * mapped actions, and the tests that decide whether an action fires. The virtual calls here do
 * nothing and report OK or false, so a device overrides just what it supports. Subclasses refresh
 * their records first and then use the matching and edge helpers, which compare current with
 * previous state.
 */
#include "engine/main/input/NiInputDevice.h"

#include "engine/main/input/NiAction.h"
#include "engine/main/input/NiInputStatus.h"
#include "engine/main/input/NiInputSystem.h"

constinit const ClassTypeRecord NiInputDevice::ms_kTypeRecord = InitClassTypeRecord("NiInputDevice", nullptr);

const ClassTypeRecord* NiInputDevice::GetTypeRecord() const
{
    return &ms_kTypeRecord;
}

std::int32_t NiInputDevice::Description::AddControl(std::unique_ptr<ControlDesc> control)
{
    if (!control)
    {
        return -1;
    }
    for (const auto& listed : m_kControls)
    {
        if (listed->m_kName == control->m_kName && listed->m_uiType == control->m_uiType &&
            listed->m_uiFlags == control->m_uiFlags)
        {
            return -1;
        }
    }
    // Counted before the move below, which leaves control null. A control of another type is still
    // listed but raises none of the three counts.
    switch (control->m_uiType)
    {
    case ControlDesc::BUTTON:
        ++m_uiButtonCount;
        break;
    case ControlDesc::AXIS:
        ++m_uiAxisCount;
        break;
    case ControlDesc::POV:
        ++m_uiPOVCount;
        break;
    default:
        break;
    }
    m_kControls.push_back(std::move(control));
    return static_cast<std::int32_t>(m_kControls.size());
}

// Restarts the walk. The position lives in the description, so only one walk can run at a time,
// and GetNextControl needs this call first.
const NiInputDevice::ControlDesc* NiInputDevice::Description::GetFirstControl()
{
    m_kControlPos = m_kControls.begin();
    return GetNextControl();
}

const NiInputDevice::ControlDesc* NiInputDevice::Description::GetNextControl()
{
    if (m_kControlPos == m_kControls.end())
    {
        return nullptr;
    }
    return (m_kControlPos++)->get();
}

NiInputDevice::NiInputDevice(Description* description) : m_spDescription(description)
{
    if (m_spDescription)
    {
        m_spDescription->m_bInUse = true;
    }
}

NiInputDevice::~NiInputDevice()
{
    // Frees only the list; the actions are raw pointers and are not deleted.
    m_pkActions.reset();
    if (m_spDescription)
    {
        m_spDescription->m_bInUse = false;
    }
}

std::int32_t NiInputDevice::Update()
{
    return NiInputStatus::OK;
}

std::int32_t NiInputDevice::UpdateActionMap(NiInputSystem&)
{
    return NiInputStatus::OK;
}

std::int32_t NiInputDevice::Unacquire()
{
    return NiInputStatus::OK;
}

std::int32_t NiInputDevice::Acquire()
{
    return NiInputStatus::OK;
}

void NiInputDevice::SavePreviousState() {}

bool NiInputDevice::IsControlMapped(std::int32_t, std::uint32_t, bool, std::uint32_t, bool, std::int32_t,
                                    std::int32_t) const
{
    return false;
}

// Stores the pointer without taking ownership or looking for duplicates, so the action must
// outlive its place in the list.
std::int32_t NiInputDevice::AddMappedAction(NiAction* action)
{
    if (!m_pkActions)
    {
        m_pkActions = std::make_unique<std::list<NiAction*>>();
    }
    m_pkActions->push_back(action);
    return NiInputStatus::OK;
}

// Fails only if no action was ever added. The emptied list is kept, so clearing twice still
// answers OK.
std::int32_t NiInputDevice::ClearMappedActions()
{
    if (!m_pkActions)
    {
        return NiInputStatus::INVALID_ARGUMENT;
    }
    m_pkActions->clear();
    return NiInputStatus::OK;
}

bool NiInputDevice::ActionMatchesDevice(const NiAction& action, std::uint32_t requiredModifiers) const
{
    if ((action.m_uiFlags & NiAction::DEVICE_SPECIFIC) && action.m_uiDeviceId != GetDeviceId())
    {
        return false;
    }
    if (action.m_uiFlags & NiAction::USE_MODIFIERS)
    {
        // A held button counts among its own modifiers.
        const std::uint32_t withOwn = requiredModifiers | (1u << (static_cast<std::uint32_t>(action.m_iControl) & 31));
        return m_uiModifiers == requiredModifiers || m_uiModifiers == withOwn;
    }
    return true;
}

// Writes the modifiers recorded with the button whether or not there is an edge.
bool NiInputDevice::ButtonPressedNow(const ButtonRecord& button, std::uint32_t& modifiers)
{
    modifiers = button.m_uiModifiers;
    return button.m_ucPressed && !button.m_ucPrevPressed;
}

bool NiInputDevice::ButtonReleasedNow(const ButtonRecord& button, std::uint32_t& modifiers)
{
    modifiers = button.m_uiModifiers;
    return !button.m_ucPressed && button.m_ucPrevPressed;
}

void NiInputDevice::ReportAxisAction(NiInputSystem& system, const NiAction& action, const AxisRecord& axis)
{
    if (!action.IsContinuous() && axis.m_iValue == axis.m_iPrevValue)
    {
        return;
    }
    bool booleanForm = axis.m_iValue != 0;
    if (action.HasRange())
    {
        booleanForm = action.InRange(axis.m_iValue);
        // Only crossing the range boundary counts. For a range of 50 to 100, going from 10 to 60
        // reports, 60 to 70 does not, and 70 to 120 reports again.
        if (!action.IsContinuous() && booleanForm == action.InRange(axis.m_iPrevValue))
        {
            return;
        }
    }
    // Negative values travel as their unsigned bit pattern, so -1 is sent as 0xFFFFFFFF and the
    // receiver has to convert it back.
    const std::uint32_t value =
        action.IsBoolean() ? (booleanForm ? 1u : 0u) : static_cast<std::uint32_t>(axis.m_iValue);
    system.ReportAction(this, action.m_uiAppData, 0, value, action.m_uiContext);
}
