#pragma once
// The keyboard: one bit per key number (1 to 144) for the current and the previous update, the
// held modifier keys and the caps-lock toggle.
#include "engine/main/input/NiInputDevice.h"

class NiInputKeyboard : public NiInputDevice
{
public:
    static constexpr std::uint32_t KEY_COUNT = 145; // key numbers 0 (none) to 144
    static constexpr std::uint32_t KEY_CAPSLOCK = 58;

    static const ClassTypeRecord ms_kTypeRecord;
    const ClassTypeRecord* GetTypeRecord() const override;

    explicit NiInputKeyboard(Description* description);

    std::int32_t Update() override;
    std::int32_t UpdateActionMap(NiInputSystem& system) override;
    void SavePreviousState() override;
    bool IsControlMapped(std::int32_t control, std::uint32_t semantic, bool useModifiers, std::uint32_t modifiers,
                         bool useRange, std::int32_t first, std::int32_t second) const override;

    bool KeyIsDown(std::uint32_t key) const;
    bool KeyWasDown(std::uint32_t key) const;
    bool KeyPressedNow(std::uint32_t key) const;
    bool KeyReleasedNow(std::uint32_t key) const;
    bool GetCapsLock() const { return m_bCapsLock; }

    // The modifier bit of a key number, 0 for keys that are not modifiers.
    static std::uint32_t ModifierForKey(std::uint32_t key);

protected:
    void RecordKeyDown(std::uint32_t key);
    void RecordKeyUp(std::uint32_t key);
    bool ReportKeyActions(NiInputSystem& system);

    bool m_bCapsLock = false;
    std::uint8_t m_aucKeys[32] = {};
    std::uint8_t m_aucPrevKeys[32] = {};
};

using NiInputKeyboardPtr = NiPointer<NiInputKeyboard>;
