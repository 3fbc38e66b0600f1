#pragma once
// The one object through which the engine reads its input devices: at most one keyboard, one
// mouse and eight game pads. It keeps the descriptions of the attached devices, opens and updates
// the devices, binds the actions of an action map to their controls and queues the actions that
// fire as pooled action-data records for the application to drain.
#include "engine/main/core/ClassTypeRecord.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/main/core/NiTBlockPool.h"
#include "engine/main/input/NiAction.h"
#include "engine/main/input/NiInputDevice.h"
#include "engine/main/input/NiInputStatus.h"

#include <cstdint>
#include <list>
#include <memory>

class NiInputGamePad;
class NiInputKeyboard;
class NiInputMouse;
class NiRenderer;

class NiInputSystem : public NiRefObject
{
public:
    static constexpr std::uint32_t MAX_GAMEPADS = 8;
    // Mode bits of the keyboard and the mouse.
    static constexpr std::uint32_t MODE_FOREGROUND = 0x10000000;
    static constexpr std::uint32_t MODE_BACKGROUND = 0x20000000;
    static constexpr std::uint32_t MODE_EXCLUSIVE = 0x40000000;
    static constexpr std::uint32_t MODE_NONEXCLUSIVE = 0x80000000;

    class CreateParams
    {
    public:
        static const ClassTypeRecord ms_kTypeRecord;
        virtual const ClassTypeRecord* GetTypeRecord() const;
        CreateParams();
        virtual ~CreateParams();
        CreateParams(const CreateParams&) = delete;
        CreateParams& operator=(const CreateParams&) = delete;

        NiActionMap* m_pkActionMap = nullptr; // not referenced by the record
        std::uint32_t m_uiKeyboardMode = 0;
        std::uint32_t m_uiMouseMode = 8;
        std::uint32_t m_uiGamePadCount = 8;
        std::int32_t m_iAxisRangeLow = -100;
        std::int32_t m_iAxisRangeHigh = 100;
        NiPointer<NiRenderer> m_spRenderer;
    };

    static const ClassTypeRecord ms_kTypeRecord;
    virtual const ClassTypeRecord* GetTypeRecord() const;

    // A new DirectInput 8 system for a DirectInput creation record, or null (wrong record kind,
    // or initialisation failed).
    static NiInputSystem* Create(CreateParams* params);

    NiInputSystem();
    ~NiInputSystem() override;

    virtual NiInputDevice* OpenDevice(std::uint32_t kind, std::int32_t port, std::uint32_t slot);
    virtual std::int32_t CloseDevice(NiInputDevice* device);
    virtual NiInputDevice* OpenGamePadFor(NiInputDevice::Description* description);
    virtual NiInputGamePad* OpenGamePad(std::int32_t port, std::uint32_t slot);
    virtual NiInputMouse* OpenMouse();
    virtual NiInputKeyboard* OpenKeyboard();
    virtual std::int32_t UpdateAllDevices();
    virtual std::int32_t UpdateActionMap();
    virtual NiActionMap* GetActionMap() const;
    virtual std::int32_t SetActionMap(NiActionMap* actionMap);
    virtual std::uint32_t GetActionDataCount() const;
    virtual NiActionData* PopActionData();
    virtual NiActionData* GetFirstActionData();
    virtual NiActionData* GetNextActionData();
    virtual std::int32_t ReleaseAllActionData();
    virtual std::int32_t ReacquireDevices();
    virtual std::int32_t Reserved0();
    virtual std::int32_t Reserved1();
    virtual std::int32_t GetEnumerationStatus();
    virtual std::int32_t ConfigureDevices();
    virtual std::int32_t Initialize(CreateParams* params);
    virtual std::int32_t Shutdown();
    virtual std::uint32_t AddDescription(NiInputDevice::Description* description);
    virtual void RemoveDescription(std::int32_t port, std::uint32_t slot);
    virtual std::uint32_t GetDescriptionCount() const;
    virtual NiInputDevice::Description* GetFirstDescription();
    virtual NiInputDevice::Description* GetNextDescription();
    virtual NiInputDevice::Description* FindDescription(std::int32_t port, std::uint32_t slot);

    // The framework's names for the operations it calls.
    std::int32_t CheckEnumerationDone() { return GetEnumerationStatus(); }
    std::int32_t UpdateDevices() { return UpdateAllDevices(); }
    NiInputMouse* CreateMouseDevice() { return OpenMouse(); }

    // A device reports one fired action; sequence number 0 takes the next value of the
    // process-wide counter.
    std::int32_t ReportAction(NiInputDevice* device, std::uint32_t appData, std::uint32_t sequence, std::uint32_t value,
                              std::uint32_t context);

    std::int32_t GetLastStatus() const { return m_iLastStatus; }
    NiRenderer* GetRenderer() const { return m_spRenderer; }
    bool IsActionMapped() const { return m_uiActionMapped != 0; }
    NiInputMouse* GetMouse() const;
    NiInputKeyboard* GetKeyboard() const;
    NiInputGamePad* GetGamePad(std::uint32_t slot) const;
    std::int32_t GetAxisRangeLow() const { return m_iAxisRangeLow; }
    std::int32_t GetAxisRangeHigh() const { return m_iAxisRangeHigh; }
    std::uint32_t GetKeyboardMode() const { return m_uiKeyboardMode; }
    std::uint32_t GetMouseMode() const { return m_uiMouseMode; }
    std::uint32_t GetGamePadCount() const { return m_uiGamePadCount; }
    const NiTBlockPool<NiActionData>* GetActionDataPool() const { return m_pkActionDataPool.get(); }

protected:
    // Mapping passes: each empties the device's action list and binds the map's actions of its
    // kind to it.
    std::int32_t MapKeyboardActions();
    std::int32_t MapMouseActions();
    std::int32_t MapGamePadActions(NiInputGamePad* pad);
    std::int32_t MapAllActions();
    void MirrorModifiers();
    void ReturnActionData();

    std::int32_t m_iLastStatus = 0;
    NiPointer<NiRenderer> m_spRenderer;
    std::uint32_t m_uiActionMapped = 0;
    std::uint32_t m_uiKeyboardMode = 0;
    std::uint32_t m_uiMouseMode = 0;
    std::uint32_t m_uiGamePadCount = 0;
    std::int32_t m_iAxisRangeLow = -100;
    std::int32_t m_iAxisRangeHigh = 100;
    bool m_bEnumerationComplete = false;
    std::list<NiInputDevice::DescriptionPtr> m_kDescriptions;
    std::list<NiInputDevice::DescriptionPtr>::iterator m_kDescriptionPos;
    NiPointer<NiInputDevice> m_spKeyboard;
    NiPointer<NiInputDevice> m_spMouse;
    NiPointer<NiInputDevice> m_aspGamePads[MAX_GAMEPADS];
    NiActionMapPtr m_spActionMap;
    std::list<NiActionData*>::iterator m_kActionDataPos;
    std::list<NiActionData*> m_kActionData;
    std::unique_ptr<NiTBlockPool<NiActionData>> m_pkActionDataPool;
    std::uint32_t m_uiMirroredModifiers = 0;
};

using NiInputSystemPtr = NiPointer<NiInputSystem>;
