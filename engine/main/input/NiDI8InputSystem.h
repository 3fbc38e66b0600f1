#pragma once
// The engine input system over DirectInput 8. Game pads are found by their semantics in a
// default action format of 21 actions and opened during creation; the keyboard and the mouse
// are described then and opened on demand.
#include "engine/main/input/NiInputSystem.h"
#include "platform/dinput8/DInput.h"

#include <optional>
#include <string>

class NiDI8InputSystem : public NiInputSystem
{
public:
    static constexpr std::uint32_t DEFAULT_ACTION_COUNT = 21;

    class DI8CreateParams : public NiInputSystem::CreateParams
    {
    public:
        static const ClassTypeRecord ms_kTypeRecord;
        const ClassTypeRecord* GetTypeRecord() const override;

        HINSTANCE m_hInstance = nullptr;
        HWND m_hWnd = nullptr;
        const char* m_apcGamePadActionNames[DEFAULT_ACTION_COUNT] = {};
    };

    class DI8Description : public NiInputDevice::Description
    {
    public:
        GUID m_kGuidInstance{};
    };

    static const ClassTypeRecord ms_kTypeRecord;
    const ClassTypeRecord* GetTypeRecord() const override;

    // The framework's name for NiInputSystem::Create with a DirectInput record.
    static NiDI8InputSystem* CreateFromParams(DI8CreateParams* params);

    NiDI8InputSystem();
    ~NiDI8InputSystem() override;

    NiInputGamePad* OpenGamePad(std::int32_t port, std::uint32_t slot) override;
    NiInputMouse* OpenMouse() override;
    NiInputKeyboard* OpenKeyboard() override;
    std::int32_t ReacquireDevices() override;
    std::int32_t GetEnumerationStatus() override;
    std::int32_t ConfigureDevices() override;
    std::int32_t Initialize(CreateParams* params) override;
    std::int32_t Shutdown() override;
    virtual std::int32_t EnumerateDeviceControls(NiInputDevice::Description* description, IDirectInputDevice8A* device);

    bool SetGamePadActionName(std::uint32_t index, const char* name);
    // Runs the device enumeration once; 0x80000031 while its completion is not collected.
    std::int32_t EnumerateDevices();
    bool FillDescription(const DIDEVICEINSTANCEA* instance, DI8Description* description);
    std::int32_t ApplyActionFormat(IDirectInputDevice8A* device);

    const DIACTIONFORMATA& GetDefaultActionFormat() const { return m_kActionFormat; }
    const DIACTIONA* GetDefaultActions() const { return m_akDefaultActions; }
    IDirectInput8A* GetDirectInput() const { return m_pkDirectInput; }

    // The process-wide handles taken at creation; every call that needs a window uses them.
    static HINSTANCE GetInstanceHandle();
    static HWND GetWindowHandle();
    // The DirectInput cooperative level of a keyboard or mouse mode.
    static DWORD CooperativeLevel(std::uint32_t mode);
    // Acquires a device and turns DirectInput's answer into an input status.
    static std::int32_t AcquireDevice(IDirectInputDevice8A* device);

private:
    static BOOL EnumBySemanticsCallback(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device, DWORD flags,
                                        DWORD remaining, void* reference);
    static BOOL EnumAttachedCallback(const DIDEVICEINSTANCEA* instance, void* reference);
    static BOOL EnumControlsCallback(const DIDEVICEOBJECTINSTANCEA* object, void* reference);
    void AddDefaultActionMappedDevice(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device);
    void BuildDefaultActionFormat();
    // Creates the DirectInput device of the first enumerated description of a kind; null (with
    // the last status set) when there is none or the creation fails.
    NiInputDevice::DescriptionPtr CreateFirstDeviceOfKind(std::uint32_t kind, IDirectInputDevice8A*& device);

    IDirectInput8A* m_pkDirectInput = nullptr;
    std::uint32_t m_uiDefaultActionCount = DEFAULT_ACTION_COUNT;
    DIACTIONA m_akDefaultActions[DEFAULT_ACTION_COUNT] = {};
    DIACTIONFORMATA m_kActionFormat{};
    std::optional<std::string> m_akGamePadActionNames[DEFAULT_ACTION_COUNT];
};

using NiDI8InputSystemPtr = NiPointer<NiDI8InputSystem>;
