/*
 * Keeps a game pad's button and axis records and reports the actions mapped to them. Raw input
 * enters through SetAxis, PressButton and ReleaseButton, which save the old state, scale or
 * threshold the new one and maintain the masks of held buttons. UpdateActionMap first updates the
 * pad, then makes one pass over the actions for buttons and one for axes. The semantic of an
 * action decides which pass handles it.
 */
#include "engine/main/input/NiInputGamePad.h"

#include "engine/main/input/NiAction.h"
#include "engine/main/input/NiInputStatus.h"
#include "engine/main/input/NiInputSystem.h"

namespace
{
// Splits the actions between the two report passes: the button pass skips these eight codes and
// the axis pass takes nothing else.
bool IsPadAxisSemantic(std::uint32_t semantic)
{
    return semantic >= 0x10000001u && semantic <= 0x10000008u;
}
} // namespace

// Read when a pad is constructed; each pad keeps its own copy, so a later change leaves existing
// pads and their arrays alone.
std::uint32_t NiInputGamePad::ms_uiAxisCount = 8;
// Button values of 32 and up count as pressed, and lower ones as released.
std::uint32_t NiInputGamePad::ms_uiPressThreshold = 32;
float NiInputGamePad::ms_fDeadZone = 0.2f;

constinit const ClassTypeRecord NiInputGamePad::ms_kTypeRecord =
    InitClassTypeRecord("NiInputGamePad", &NiInputDevice::ms_kTypeRecord);

const ClassTypeRecord* NiInputGamePad::GetTypeRecord() const
{
    return &ms_kTypeRecord;
}

NiInputGamePad::NiInputGamePad(Description* description, std::int32_t axisLow, std::int32_t axisHigh)
    : NiInputDevice(description), m_pkButtons(std::make_unique<ButtonRecord[]>(BUTTON_COUNT)),
      m_uiAxisCount(ms_uiAxisCount), m_pkAxes(std::make_unique<AxisRecord[]>(ms_uiAxisCount))
{
    for (std::uint32_t axis = 0; axis < m_uiAxisCount; ++axis)
    {
        m_pkAxes[axis].m_iLow = axisLow;
        m_pkAxes[axis].m_iHigh = axisHigh;
    }
}

NiInputGamePad::~NiInputGamePad() = default;

// Maps a control code to its place in the table, so 0x20001 gives axis 2. Unknown codes give -1,
// and a pad may have fewer axes than the table, so callers must check both ends.
std::int32_t NiInputGamePad::AxisForControl(std::int32_t control)
{
    static constexpr std::int32_t kControls[8] = {0x10001, 0x10002, 0x20001, 0x20002,
                                                  0x40001, 0x40002, 0x80001, 0x80002};
    for (std::int32_t axis = 0; axis < 8; ++axis)
    {
        if (kControls[axis] == control)
        {
            return axis;
        }
    }
    return -1;
}

std::int32_t NiInputGamePad::GetForceFeedbackState()
{
    return 0;
}

std::int32_t NiInputGamePad::SetForceFeedbackGain(std::uint32_t)
{
    return 0;
}

void NiInputGamePad::StartRumble(std::uint32_t, std::uint32_t, std::uint32_t) {}

void NiInputGamePad::GetRumbleStrength(std::uint32_t, std::uint32_t* strength)
{
    // A pad without rumble still writes 0, so the caller's variable never stays unset.
    if (strength)
    {
        *strength = 0;
    }
}

void NiInputGamePad::StopAllRumble() {}

void NiInputGamePad::StopRumble(std::uint32_t) {}

std::int32_t NiInputGamePad::UpdateActionMap(NiInputSystem& system)
{
    // Has to run first, since both passes compare the state it leaves with the previous one. If it
    // does not return OK, no action is reported.
    const std::int32_t status = Update();
    if (status != NiInputStatus::OK || GetMappedActionCount() == 0)
    {
        return status;
    }
    const bool buttons = ReportButtonActions(system);
    // Stored before the results are combined, so a failed button pass would not keep the axis pass
    // from running.
    const bool axes = ReportAxisActions(system);
    return buttons && axes ? status : NiInputStatus::FAILED;
}

// After this, a button that stays held is pressed in both current and previous state and shows no
// edge. It must therefore run before new input is applied.
void NiInputGamePad::SavePreviousState()
{
    for (std::uint32_t button = 0; button < m_uiButtonCount; ++button)
    {
        m_pkButtons[button].SavePrevious();
    }
    for (std::uint32_t axis = 0; axis < m_uiAxisCount; ++axis)
    {
        m_pkAxes[axis].SavePrevious();
    }
}

bool NiInputGamePad::IsControlMapped(std::int32_t control, std::uint32_t semantic, bool useModifiers,
                                     std::uint32_t modifiers, bool useRange, std::int32_t first,
                                     std::int32_t second) const
{
    if (!m_pkActions)
    {
        return false;
    }
    for (const NiAction* action : *m_pkActions)
    {
        // The low 12 bits of the semantic are ignored, so 0x10000001 and 0x10000008 compare as
        // equal here; the control number tells them apart.
        if (action->m_iControl != control || (action->m_uiSemantic & ~0xFFFu) != (semantic & ~0xFFFu))
        {
            continue;
        }
        if (useModifiers && action->m_uiPadModifiers != modifiers)
        {
            return false;
        }
        if (useRange && ((action->m_iRangeLow >= first && action->m_iRangeHigh <= first) ||
                         (action->m_iRangeLow >= second && action->m_iRangeHigh <= second)))
        {
            return false;
        }
        return true;
    }
    return false;
}

// Scales a raw reading to the axis's low to high range, with a dead zone in the middle. An index
// beyond the pad's axes changes nothing and returns 0, which can also be a valid axis value. The
// raw minimum and maximum must differ, as their difference is a divisor.
std::int32_t NiInputGamePad::SetAxis(std::uint32_t axisIndex, std::int32_t raw)
{
    if (axisIndex >= m_uiAxisCount)
    {
        return 0;
    }
    AxisRecord& axis = m_pkAxes[axisIndex];
    axis.m_iPrevRawValue = axis.m_iRawValue;
    axis.m_iPrevValue = axis.m_iValue;
    axis.m_iRawValue = raw;
    // Inversion mirrors the reading within the raw range: for 0 to 255, 10 becomes 245. The stored
    // raw value stays unmirrored.
    const std::int32_t r = (m_uiInvertedAxes & (1u << axisIndex)) ? axis.m_iRawMax + axis.m_iRawMin - raw : raw;
    const float t = static_cast<float>(r - axis.m_iRawMin) / static_cast<float>(axis.m_iRawMax - axis.m_iRawMin);
    const float upper = ms_fDeadZone * 0.5f + 0.5f;
    const float lower = 0.5f - ms_fDeadZone * 0.5f;
    // Readings inside the dead zone keep this centre value. Outside it, each side is stretched to
    // fill its half, so the output starts from the centre without a jump and still reaches both
    // ends.
    float f = 0.5f;
    if (upper < t)
    {
        f = 0.5f + (t - upper) * 0.5f / (1.0f - upper);
    }
    else if (t < lower)
    {
        f = t / lower * 0.5f;
    }
    const float span = static_cast<float>(axis.m_iHigh - axis.m_iLow);
    // For raw 230 of 0 to 255, a dead zone of 0.2 and a range of -100 to 100, t is about 0.902 and
    // f about 0.877. The product 175.49 is cut to 175, giving 75.
    axis.m_iValue = axis.m_iLow + static_cast<std::int32_t>(span * f);
    return axis.m_iValue;
}

void NiInputGamePad::PressButton(std::uint32_t buttonIndex, std::uint32_t value)
{
    if (buttonIndex >= m_uiButtonCount)
    {
        return;
    }
    ButtonRecord& button = m_pkButtons[buttonIndex];
    const std::uint32_t bit = 1u << buttonIndex;
    button.SavePrevious();
    button.m_ucValue = static_cast<std::uint8_t>(value & 0xFF);
    // Taken before this button's own bit is added, so a fresh press records only the other buttons
    // held.
    button.m_uiModifiers = m_uiModifiers;
    // A weak value is kept but counts as up: 10 is stored as the value while pressed becomes 0 and
    // both held masks lose the bit.
    if (button.m_ucValue < ms_uiPressThreshold)
    {
        button.m_ucPressed = 0;
        m_uiModifiers &= ~bit;
        m_uiButtonsDown &= ~bit;
        return;
    }
    button.m_ucPressed = 1;
    m_uiModifiers |= bit;
    // Marks only the change from up to down; further values from a button already held do not set
    // the bit again.
    if (!(m_uiButtonsDown & bit))
    {
        m_uiButtonsPressed |= bit;
    }
    m_uiButtonsDown |= bit;
}

void NiInputGamePad::ReleaseButton(std::uint32_t buttonIndex)
{
    if (buttonIndex >= m_uiButtonCount)
    {
        return;
    }
    ButtonRecord& button = m_pkButtons[buttonIndex];
    const std::uint32_t bit = 1u << buttonIndex;
    button.SavePrevious();
    button.m_ucValue = 0;
    button.m_ucPressed = 0;
    button.m_uiModifiers = 0;
    m_uiModifiers &= ~bit;
    m_uiButtonsDown &= ~bit;
    // Takes the released button out of the modifiers recorded by the others. If button 1 was
    // pressed while 0 was held, its record drops from 1 to 0 when 0 is released. Their previous
    // modifiers stay as they were.
    for (std::uint32_t other = 0; other < m_uiButtonCount; ++other)
    {
        if (other != buttonIndex)
        {
            m_pkButtons[other].m_uiModifiers &= ~bit;
        }
    }
}

// Continuous actions report on each update. ANY_CHANGE actions need a different value, and the
// rest need a press or release edge.
bool NiInputGamePad::ReportButtonActions(NiInputSystem& system)
{
    if (!m_pkActions)
    {
        return true;
    }
    for (NiAction* action : *m_pkActions)
    {
        if (IsPadAxisSemantic(action->m_uiSemantic) || !ActionMatchesDevice(*action, action->m_uiPadModifiers))
        {
            continue;
        }
        // The control is used directly as a button index, so numbers outside the array are
        // skipped.
        if (action->m_iControl < 0 || action->m_iControl >= static_cast<std::int32_t>(m_uiButtonCount))
        {
            continue;
        }
        const ButtonRecord& button = m_pkButtons[action->m_iControl];
        if (!action->IsContinuous())
        {
            if (action->m_uiFlags & NiAction::ANY_CHANGE)
            {
                if (button.m_ucValue == button.m_ucPrevValue)
                {
                    continue;
                }
            }
            else
            {
                std::uint32_t modifiers = 0;
                const bool edge =
                    button.m_ucPressed ? ButtonPressedNow(button, modifiers) : ButtonReleasedNow(button, modifiers);
                if (!edge)
                {
                    continue;
                }
            }
        }
        std::uint32_t value = button.m_ucValue;
        if (action->HasRange())
        {
            const bool inRange = action->InRange(button.m_ucValue);
            if (!inRange)
            {
                value = 0;
            }
            // A range adds a second condition: the value must have entered or left it. For 100 to
            // 200, an ANY_CHANGE action going from 150 to 160 stays silent, while 150 to 220
            // reports 0.
            if (!action->IsContinuous() && inRange == action->InRange(button.m_ucPrevValue))
            {
                continue;
            }
        }
        // Boolean actions send the pressed flag, even when a range decided whether to report.
        system.ReportAction(this, action->m_uiAppData, 0, action->IsBoolean() ? button.m_ucPressed : value,
                            action->m_uiContext);
    }
    return true;
}

bool NiInputGamePad::ReportAxisActions(NiInputSystem& system)
{
    if (!m_pkActions)
    {
        return true;
    }
    for (NiAction* action : *m_pkActions)
    {
        if (!IsPadAxisSemantic(action->m_uiSemantic) || !ActionMatchesDevice(*action, action->m_uiPadModifiers))
        {
            continue;
        }
        const std::int32_t axisIndex = AxisForControl(action->m_iControl);
        // Covers both a control with no axis and a pad constructed with fewer than eight axes.
        if (axisIndex < 0 || axisIndex >= static_cast<std::int32_t>(m_uiAxisCount))
        {
            continue;
        }
        const AxisRecord& axis = m_pkAxes[axisIndex];
        ReportAxisAction(system, *action, axis);
    }
    return true;
}
