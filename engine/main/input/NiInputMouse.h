#pragma once
// The mouse: three relative axes (X, Y, wheel; each value is the movement of the last update) and
// eight buttons. Its modifiers are its held buttons in bits 0 to 7 and the keyboard's modifiers
// in bits 8 to 16, which the input system mirrors into it.
#include "engine/main/input/NiInputDevice.h"

class NiInputMouse : public NiInputDevice
{
public:
    static constexpr std::uint32_t AXIS_COUNT = 3;
    static constexpr std::uint32_t BUTTON_COUNT = 8;

    static const ClassTypeRecord ms_kTypeRecord;
    const ClassTypeRecord* GetTypeRecord() const override;

    explicit NiInputMouse(Description* description);

    std::int32_t UpdateActionMap(NiInputSystem& system) override;
    void SavePreviousState() override;
    bool IsControlMapped(std::int32_t control, std::uint32_t semantic, bool useModifiers, std::uint32_t modifiers,
                         bool useRange, std::int32_t first, std::int32_t second) const override;

    virtual bool ReportButtonActions(NiInputSystem& system);
    virtual bool ReportAxisActions(NiInputSystem& system);

    const AxisRecord& GetAxis(std::uint32_t axis) const { return m_akAxes[axis < AXIS_COUNT ? axis : 0]; }
    const ButtonRecord& GetButton(std::uint32_t button) const
    {
        return m_akButtons[button < BUTTON_COUNT ? button : 0];
    }
    // The relative movement of the last update; false for an axis past the wheel.
    bool GetPositionDelta(std::uint32_t axis, std::int32_t& delta) const;

protected:
    AxisRecord m_akAxes[AXIS_COUNT];
    ButtonRecord m_akButtons[BUTTON_COUNT];
};

using NiInputMousePtr = NiPointer<NiInputMouse>;
