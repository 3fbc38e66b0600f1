/*
 * Turns key-down and key-up events into held state, press and release edges, and action reports.
 * Two bit arrays hold the current and the previous update; a key whose bits differ has just
 * changed. SavePreviousState has to run before the new events are recorded, since afterwards both
 * arrays would be equal and no edge could be seen. UpdateActionMap drives the cycle: it updates,
 * then walks the mapped actions and reports them through the input system.
 */
#include "engine/main/input/NiInputKeyboard.h"

#include "engine/main/input/NiAction.h"
#include "engine/main/input/NiInputStatus.h"
#include "engine/main/input/NiInputSystem.h"

#include <cstring>

namespace
{
bool BitSet(const std::uint8_t* bits, std::uint32_t key)
{
    // The bound keeps key / 8 inside the 32-byte arrays; key 58 is bit 2 of byte 7.
    return key < 256 && (bits[key / 8] & (1u << (key % 8))) != 0;
}
} // namespace

constinit const ClassTypeRecord NiInputKeyboard::ms_kTypeRecord =
    InitClassTypeRecord("NiInputKeyboard", &NiInputDevice::ms_kTypeRecord);

const ClassTypeRecord* NiInputKeyboard::GetTypeRecord() const
{
    return &ms_kTypeRecord;
}

NiInputKeyboard::NiInputKeyboard(Description* description) : NiInputDevice(description) {}

std::uint32_t NiInputKeyboard::ModifierForKey(std::uint32_t key)
{
    switch (key)
    {
    case 29: // left Ctrl
        return 0x001;
    case 107: // right Ctrl
        return 0x002;
    case 56: // left Alt
        return 0x004;
    case 118: // right Alt
        return 0x008;
    case 130: // left Windows
        return 0x010;
    case 131: // right Windows
        return 0x020;
    case 42: // left Shift
        return 0x040;
    case 54: // right Shift
        return 0x080;
    case KEY_CAPSLOCK:
        return 0x100;
    default:
        return 0;
    }
}

std::int32_t NiInputKeyboard::Update()
{
    SavePreviousState();
    return NiInputStatus::OK;
}

std::int32_t NiInputKeyboard::UpdateActionMap(NiInputSystem& system)
{
    const std::int32_t status = Update();
    if (status != NiInputStatus::OK)
    {
        return status;
    }
    ReportKeyActions(system);
    return NiInputStatus::OK;
}

void NiInputKeyboard::SavePreviousState()
{
    std::memcpy(m_aucPrevKeys, m_aucKeys, sizeof(m_aucKeys));
}

bool NiInputKeyboard::IsControlMapped(std::int32_t control, std::uint32_t semantic, bool, std::uint32_t, bool,
                                      std::int32_t, std::int32_t) const
{
    if (!m_pkActions)
    {
        return false;
    }
    for (const NiAction* action : *m_pkActions)
    {
        // Modifiers are ignored, so a key counts as taken even when the two actions ask for
        // different modifiers.
        if (action->m_iControl == control && (action->m_uiSemantic & ~0xFFFu) == (semantic & ~0xFFFu))
        {
            return true;
        }
    }
    return false;
}

bool NiInputKeyboard::KeyIsDown(std::uint32_t key) const
{
    return key != 0 && BitSet(m_aucKeys, key);
}

bool NiInputKeyboard::KeyWasDown(std::uint32_t key) const
{
    return key != 0 && BitSet(m_aucPrevKeys, key);
}

bool NiInputKeyboard::KeyPressedNow(std::uint32_t key) const
{
    return KeyIsDown(key) && !KeyWasDown(key);
}

bool NiInputKeyboard::KeyReleasedNow(std::uint32_t key) const
{
    return key != 0 && !KeyIsDown(key) && KeyWasDown(key);
}

void NiInputKeyboard::RecordKeyDown(std::uint32_t key)
{
    // A key already held is dropped, so a repeated key-down neither makes a new edge nor flips
    // caps lock a second time.
    if (key == 0 || key >= 256 || BitSet(m_aucKeys, key))
    {
        return;
    }
    m_aucKeys[key / 8] |= static_cast<std::uint8_t>(1u << (key % 8));
    m_uiModifiers |= ModifierForKey(key);
    if (key == KEY_CAPSLOCK)
    {
        m_bCapsLock = !m_bCapsLock;
    }
}

void NiInputKeyboard::RecordKeyUp(std::uint32_t key)
{
    if (key == 0 || key >= 256 || !BitSet(m_aucKeys, key))
    {
        return;
    }
    m_aucKeys[key / 8] &= static_cast<std::uint8_t>(~(1u << (key % 8)));
    // Caps lock loses its modifier bit here like the others; the toggle in m_bCapsLock stays.
    m_uiModifiers &= ~ModifierForKey(key);
}

bool NiInputKeyboard::ReportKeyActions(NiInputSystem& system)
{
    if (!m_pkActions)
    {
        return true;
    }
    for (NiAction* action : *m_pkActions)
    {
        // The range test comes first because the cast below would turn -1 into a huge key number.
        if (action->m_iControl < 0 || action->m_iControl >= static_cast<std::int32_t>(KEY_COUNT) ||
            !ActionMatchesDevice(*action, action->m_uiKeyModifiers))
        {
            continue;
        }
        const std::uint32_t key = static_cast<std::uint32_t>(action->m_iControl);
        const bool down = KeyIsDown(key);
        std::uint32_t value = down ? 255u : 0u;
        if (action->IsBoolean())
        {
            value = value ? 1u : 0u;
        }
        // A held key makes an edge only on its first update, and a key just let go makes one with
        // value 0, so a one-shot action can be reported twice per stroke.
        const bool edge = down ? KeyPressedNow(key) : KeyReleasedNow(key);
        if (action->IsContinuous() || edge)
        {
            system.ReportAction(this, action->m_uiAppData, 0, value, action->m_uiContext);
        }
    }
    return true;
}
