#pragma once
// A game pad: sixteen buttons (pressure 0 to 255, pressed from the threshold up) and eight axes
// mapped onto the system's axis range with a dead zone around the centre.
#include "engine/main/input/NiInputDevice.h"

class NiInputGamePad : public NiInputDevice
{
public:
    static constexpr std::uint32_t BUTTON_COUNT = 16;
    static std::uint32_t ms_uiAxisCount;      // 8
    static std::uint32_t ms_uiPressThreshold; // 32
    static float ms_fDeadZone;                // 0.2

    static const ClassTypeRecord ms_kTypeRecord;
    const ClassTypeRecord* GetTypeRecord() const override;

    NiInputGamePad(Description* description, std::int32_t axisLow, std::int32_t axisHigh);
    ~NiInputGamePad() override;

    std::int32_t UpdateActionMap(NiInputSystem& system) override;
    void SavePreviousState() override;
    bool IsControlMapped(std::int32_t control, std::uint32_t semantic, bool useModifiers, std::uint32_t modifiers,
                         bool useRange, std::int32_t first, std::int32_t second) const override;

    // Force-feedback hooks; pads without force feedback answer with their no-op forms.
    virtual std::int32_t GetForceFeedbackState();
    virtual std::int32_t SetForceFeedbackGain(std::uint32_t gain);
    virtual void StartRumble(std::uint32_t motor, std::uint32_t strength, std::uint32_t duration);
    virtual void GetRumbleStrength(std::uint32_t motor, std::uint32_t* strength);
    virtual void StopAllRumble();
    virtual void StopRumble(std::uint32_t motor);

    virtual bool ReportButtonActions(NiInputSystem& system);
    virtual bool ReportAxisActions(NiInputSystem& system);

    // Maps a raw value onto the axis range and returns the new value.
    std::int32_t SetAxis(std::uint32_t axis, std::int32_t raw);
    void PressButton(std::uint32_t button, std::uint32_t value);
    void ReleaseButton(std::uint32_t button);

    std::uint32_t GetPortIndex() const { return m_uiPortIndex; }
    void SetPortIndex(std::uint32_t slot) { m_uiPortIndex = slot; }
    std::uint32_t GetButtonsDown() const { return m_uiButtonsDown; }
    std::uint32_t GetButtonsPressed() const { return m_uiButtonsPressed; }
    void SetInvertedAxes(std::uint32_t mask) { m_uiInvertedAxes = mask; }
    const ButtonRecord& GetButton(std::uint32_t button) const
    {
        return m_pkButtons[button < m_uiButtonCount ? button : 0];
    }
    const AxisRecord& GetAxis(std::uint32_t axis) const { return m_pkAxes[axis < m_uiAxisCount ? axis : 0]; }
    std::uint32_t GetAxisCount() const { return m_uiAxisCount; }

    // The axis index of a game-pad axis control (stick bit << 16 | 1 or 2), or -1.
    static std::int32_t AxisForControl(std::int32_t control);

protected:
    std::uint32_t m_uiPortIndex = 0;
    std::uint32_t m_uiButtonsDown = 0;
    std::uint32_t m_uiButtonsPressed = 0;
    std::uint32_t m_uiButtonCount = BUTTON_COUNT;
    std::unique_ptr<ButtonRecord[]> m_pkButtons;
    std::uint32_t m_uiAxisCount;
    std::unique_ptr<AxisRecord[]> m_pkAxes;
    std::uint32_t m_uiInvertedAxes = 0;
};

using NiInputGamePadPtr = NiPointer<NiInputGamePad>;
