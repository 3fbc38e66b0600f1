#pragma once
// The system mouse read through DirectInput 8: buffered relative movement and buttons.
#include "engine/main/input/NiInputMouse.h"

class IDirectInputDevice8A;

class NiInputDI8Mouse : public NiInputMouse
{
public:
    static constexpr std::uint32_t BUFFER_SIZE = 64;

    static const ClassTypeRecord ms_kTypeRecord;
    const ClassTypeRecord* GetTypeRecord() const override;

    // Sets the device up (extended mouse format, cooperative level from the mode, 64 buffered
    // events) and acquires it; a failed step leaves its status as the last status.
    NiInputDI8Mouse(Description* description, IDirectInputDevice8A* device, std::uint32_t mode);
    ~NiInputDI8Mouse() override;

    std::int32_t Update() override;
    std::int32_t Unacquire() override;
    std::int32_t Acquire() override;

    IDirectInputDevice8A* GetDIDevice() const { return m_pkDevice; }

private:
    void ButtonEvent(std::uint32_t button, std::uint32_t data);

    IDirectInputDevice8A* m_pkDevice;
    std::uint32_t m_uiBufferSize = BUFFER_SIZE;
    std::uint32_t m_uiChangedButtons = 0;
};
