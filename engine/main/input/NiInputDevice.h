#pragma once
// An input device the engine input system opened: its description, its held modifiers and the
// actions mapped onto its controls. Each update keeps the previous state beside the current one,
// so presses and releases show as edges until the next update.
#include "engine/main/core/ClassTypeRecord.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class NiAction;
class NiInputSystem;

class NiInputDevice : public NiRefObject
{
public:
    enum Kind : std::uint32_t
    {
        KIND_NONE = 0,
        KIND_KEYBOARD = 1,
        KIND_MOUSE = 2,
        KIND_GAMEPAD = 3
    };

    // The device's own state (GetStatus), apart from the status codes its calls answer.
    enum State : std::int32_t
    {
        STATE_NEW = -1, // made, not opened by the input system yet
        STATE_OPEN = 0, // opened by the input system
        STATE_LOST = 2  // a game pad whose acquisition failed; open again once acquired
    };

    struct ControlDesc
    {
        enum Type : std::uint32_t
        {
            BUTTON = 0,
            AXIS = 1,
            POV = 2
        };
        std::uint32_t m_uiIndex = 0;
        std::string m_kName;
        std::uint32_t m_uiType = BUTTON;
        std::uint32_t m_uiFlags = 0;
        std::uint32_t m_uiPlatformType = 0;
    };

    class Description : public NiRefObject
    {
    public:
        Description() = default;
        Description(std::uint32_t kind, std::int32_t port, std::uint32_t slot)
            : m_uiKind(kind), m_iPort(port), m_uiSlot(slot)
        {
        }

        // The new number of controls, or -1 (the control is dropped) for one whose name, type and
        // flags equal a listed control's.
        std::int32_t AddControl(std::unique_ptr<ControlDesc> control);
        std::uint32_t GetControlCount() const { return static_cast<std::uint32_t>(m_kControls.size()); }
        const ControlDesc* GetFirstControl();
        const ControlDesc* GetNextControl();

        std::uint32_t GetDeviceId() const { return (m_uiSlot << 16) | static_cast<std::uint32_t>(m_iPort); }

        std::uint32_t m_uiKind = KIND_NONE;
        std::int32_t m_iPort = 0;
        std::uint32_t m_uiSlot = 0;
        std::string m_kProductName;
        std::string m_kInstanceName;
        bool m_bInUse = false;
        std::uint32_t m_uiButtonCount = 0;
        std::uint32_t m_uiAxisCount = 0;
        std::uint32_t m_uiPOVCount = 0;

    private:
        std::list<std::unique_ptr<ControlDesc>> m_kControls;
        std::list<std::unique_ptr<ControlDesc>>::iterator m_kControlPos;
    };
    using DescriptionPtr = NiPointer<Description>;

    // One button of a mouse or game pad.
    struct ButtonRecord
    {
        std::uint8_t m_ucValue = 0;
        std::uint8_t m_ucPressed = 0;
        std::uint8_t m_ucPrevValue = 0;
        std::uint8_t m_ucPrevPressed = 0;
        std::uint32_t m_uiModifiers = 0;
        std::uint32_t m_uiPrevModifiers = 0;

        void SavePrevious()
        {
            m_ucPrevValue = m_ucValue;
            m_ucPrevPressed = m_ucPressed;
            m_uiPrevModifiers = m_uiModifiers;
        }
    };

    // One axis of a mouse or game pad.
    struct AxisRecord
    {
        std::int32_t m_iRawValue = 0;
        std::int32_t m_iValue = 0;
        std::int32_t m_iPrevRawValue = 0;
        std::int32_t m_iPrevValue = 0;
        std::int32_t m_iRawMin = 0;
        std::int32_t m_iRawMax = 255;
        std::int32_t m_iLow = -1;
        std::int32_t m_iHigh = 1;

        void SavePrevious()
        {
            m_iPrevRawValue = m_iRawValue;
            m_iPrevValue = m_iValue;
        }
    };

    static const ClassTypeRecord ms_kTypeRecord;
    virtual const ClassTypeRecord* GetTypeRecord() const;

    explicit NiInputDevice(Description* description);
    ~NiInputDevice() override;

    virtual std::int32_t Update();
    // Updates, then reports the device's mapped actions that fired to the input system.
    virtual std::int32_t UpdateActionMap(NiInputSystem& system);
    virtual std::int32_t Unacquire();
    virtual std::int32_t Acquire();
    virtual void SavePreviousState();
    virtual bool IsControlMapped(std::int32_t control, std::uint32_t semantic, bool useModifiers,
                                 std::uint32_t modifiers, bool useRange, std::int32_t first, std::int32_t second) const;
    virtual std::int32_t AddMappedAction(NiAction* action);

    std::int32_t ClearMappedActions();
    bool ActionMatchesDevice(const NiAction& action, std::uint32_t requiredModifiers) const;
    static bool ButtonPressedNow(const ButtonRecord& button, std::uint32_t& modifiers);
    static bool ButtonReleasedNow(const ButtonRecord& button, std::uint32_t& modifiers);
    // Reports an action mapped to an axis when it fires: continuous actions every update, the
    // others when the value (or, with a range, being in the range) changed.
    void ReportAxisAction(NiInputSystem& system, const NiAction& action, const AxisRecord& axis);

    Description* GetDescription() const { return m_spDescription; }
    std::uint32_t GetDeviceId() const { return m_spDescription ? m_spDescription->GetDeviceId() : 0; }
    std::int32_t GetStatus() const { return m_iStatus; }
    void SetStatus(std::int32_t status) { m_iStatus = status; }
    std::uint32_t GetModifiers() const { return m_uiModifiers; }
    void SetModifiers(std::uint32_t modifiers) { m_uiModifiers = modifiers; }
    bool IsActionMapped() const { return m_uiActionMapped != 0; }
    void SetActionMapped(bool mapped) { m_uiActionMapped = mapped ? 1 : 0; }
    std::int32_t GetLastStatus() const { return m_iLastStatus; }
    std::uint32_t GetMappedActionCount() const
    {
        return m_pkActions ? static_cast<std::uint32_t>(m_pkActions->size()) : 0;
    }

protected:
    DescriptionPtr m_spDescription;
    std::int32_t m_iStatus = STATE_NEW;
    std::uint32_t m_uiModifiers = 0;
    std::uint32_t m_uiActionMapped = 0;
    std::unique_ptr<std::list<NiAction*>> m_pkActions;
    std::int32_t m_iLastStatus = 0;
};

using NiInputDevicePtr = NiPointer<NiInputDevice>;
