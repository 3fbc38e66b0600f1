#pragma once
// The system keyboard read through DirectInput 8: its whole 256-byte state per update,
// translated from scan codes to key numbers.
#include "engine/main/input/NiInputKeyboard.h"

class IDirectInputDevice8A;

class NiInputDI8Keyboard : public NiInputKeyboard
{
public:
    static const ClassTypeRecord ms_kTypeRecord;
    const ClassTypeRecord* GetTypeRecord() const override;

    NiInputDI8Keyboard(Description* description, IDirectInputDevice8A* device, std::uint32_t mode);
    ~NiInputDI8Keyboard() override;

    std::int32_t Update() override;
    std::int32_t Unacquire() override;
    std::int32_t Acquire() override;

    // The key number of a DirectInput scan code, 0 for none.
    std::uint32_t KeyForScanCode(std::uint32_t scanCode) const { return scanCode < 256 ? m_auiKeyTable[scanCode] : 0; }
    IDirectInputDevice8A* GetDIDevice() const { return m_pkDevice; }

private:
    void BuildKeyTable();

    IDirectInputDevice8A* m_pkDevice;
    std::uint8_t m_aucState[256] = {};
    std::uint32_t m_auiKeyTable[256] = {};
};
