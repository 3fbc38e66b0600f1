/*
 * Reports mouse movement and button changes to the input system as actions. UpdateActionMap calls
 * Update for fresh state, then makes two passes over the same mapped actions, buttons first and
 * axes second. Axes and buttons both number their controls from 0, so each pass rejects the
 * other's semantics before using the control as an index. Press and release edges depend on
 * SavePreviousState having kept the earlier records.
 */
#include "engine/main/input/NiInputMouse.h"

#include "engine/main/input/NiAction.h"
#include "engine/main/input/NiInputStatus.h"
#include "engine/main/input/NiInputSystem.h"

namespace
{
bool IsMouseAxisSemantic(std::uint32_t semantic)
{
    return (semantic >= 0x40000001u && semantic <= 0x40000003u) || (semantic >= 0x40010001u && semantic <= 0x40010003u);
}

bool IsMouseButtonSemantic(std::uint32_t semantic)
{
    return semantic >= 0x40001000u && semantic <= 0x40001007u;
}

bool SemanticsMatch(std::uint32_t a, std::uint32_t b)
{
    // Dropping the low 12 bits leaves the kind of control: 0x40001003 becomes 0x40001000 and
    // 0x40000001 becomes 0x40000000, so button 0 and the X axis never match.
    return (a & ~0xFFFu) == (b & ~0xFFFu);
}
} // namespace

constinit const ClassTypeRecord NiInputMouse::ms_kTypeRecord =
    InitClassTypeRecord("NiInputMouse", &NiInputDevice::ms_kTypeRecord);

const ClassTypeRecord* NiInputMouse::GetTypeRecord() const
{
    return &ms_kTypeRecord;
}

NiInputMouse::NiInputMouse(Description* description) : NiInputDevice(description) {}

bool NiInputMouse::GetPositionDelta(std::uint32_t axis, std::int32_t& delta) const
{
    if (axis >= AXIS_COUNT)
    {
        return false;
    }
    delta = m_akAxes[axis].m_iValue;
    return true;
}

std::int32_t NiInputMouse::UpdateActionMap(NiInputSystem& system)
{
    const std::int32_t status = Update();
    // With nothing mapped the state is still updated, but both passes are skipped.
    if (status != NiInputStatus::OK || GetMappedActionCount() == 0)
    {
        return status;
    }
    const bool buttons = ReportButtonActions(system);
    const bool axes = ReportAxisActions(system);
    // Both passes have run by now, so a failure in one does not keep the other's reports back.
    return buttons && axes ? status : NiInputStatus::FAILED;
}

void NiInputMouse::SavePreviousState()
{
    for (AxisRecord& axis : m_akAxes)
    {
        axis.SavePrevious();
    }
    for (ButtonRecord& button : m_akButtons)
    {
        button.SavePrevious();
    }
}

bool NiInputMouse::IsControlMapped(std::int32_t control, std::uint32_t semantic, bool useModifiers,
                                   std::uint32_t modifiers, bool, std::int32_t, std::int32_t) const
{
    if (!m_pkActions)
    {
        return false;
    }
    for (const NiAction* action : *m_pkActions)
    {
        if (action->m_iControl != control || !SemanticsMatch(action->m_uiSemantic, semantic))
        {
            continue;
        }
        const bool needsModifiers = (action->m_uiFlags & NiAction::USE_MODIFIERS) != 0;
        // An action with modifiers clashes only with one asking for the same set, and a plain
        // action only with a plain one. Button 0 alone and button 0 with modifier 0x100 can both
        // be mapped.
        if (useModifiers ? (needsModifiers && action->m_uiMouseModifiers == modifiers) : !needsModifiers)
        {
            return true;
        }
    }
    return false;
}

bool NiInputMouse::ReportButtonActions(NiInputSystem& system)
{
    if (!m_pkActions)
    {
        return true;
    }
    for (NiAction* action : *m_pkActions)
    {
        if (IsMouseAxisSemantic(action->m_uiSemantic) || !ActionMatchesDevice(*action, action->m_uiMouseModifiers))
        {
            continue;
        }
        if (action->m_iControl < 0 || action->m_iControl >= static_cast<std::int32_t>(BUTTON_COUNT))
        {
            continue;
        }
        const ButtonRecord& button = m_akButtons[action->m_iControl];
        std::uint32_t modifiers = 0;
        const bool edge =
            button.m_ucPressed ? ButtonPressedNow(button, modifiers) : ButtonReleasedNow(button, modifiers);
        if (!action->IsContinuous() && !edge)
        {
            continue;
        }
        // Boolean actions get the pressed flag, others the button's stored value. A one-shot
        // action gets here on release as well as on press.
        const std::uint32_t value = action->IsBoolean() ? button.m_ucPressed : button.m_ucValue;
        system.ReportAction(this, action->m_uiAppData, 0, value, action->m_uiContext);
    }
    return true;
}

bool NiInputMouse::ReportAxisActions(NiInputSystem& system)
{
    if (!m_pkActions)
    {
        return true;
    }
    for (NiAction* action : *m_pkActions)
    {
        if (IsMouseButtonSemantic(action->m_uiSemantic) || !ActionMatchesDevice(*action, action->m_uiMouseModifiers))
        {
            continue;
        }
        if (action->m_iControl < 0 || action->m_iControl >= static_cast<std::int32_t>(AXIS_COUNT))
        {
            continue;
        }
        const AxisRecord& axis = m_akAxes[action->m_iControl];
        ReportAxisAction(system, *action, axis);
    }
    return true;
}
