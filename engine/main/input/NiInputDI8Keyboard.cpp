/*
 * Polls the system keyboard and turns raw scan codes into the engine's key numbers. The
 * constructor builds the translation table before setting up and acquiring the device. Each update
 * then reads one full snapshot and records a down or up for each scan code that has a key number.
 * The last snapshot is kept only to tell a new press of an unmapped key from a held one.
 */
#include "engine/main/input/NiInputDI8Keyboard.h"

#include "engine/main/input/NiDI8InputSystem.h"
#include "engine/main/input/NiInputTrace.h"

const ClassTypeRecord NiInputDI8Keyboard::ms_kTypeRecord{"NiInputDI8Keyboard", &NiInputKeyboard::ms_kTypeRecord};

const ClassTypeRecord* NiInputDI8Keyboard::GetTypeRecord() const
{
    return &ms_kTypeRecord;
}

NiInputDI8Keyboard::NiInputDI8Keyboard(Description* description, IDirectInputDevice8A* device, std::uint32_t mode)
    : NiInputKeyboard(description), m_pkDevice(device)
{
    BuildKeyTable();
    if (!m_pkDevice)
    {
        m_iLastStatus = NiInputStatus::DEVICE_ERROR;
        return;
    }
    // The data format and cooperative level must be in place before DirectInput can acquire the
    // device, so a failure here returns without acquiring.
    if (FAILED(m_pkDevice->SetDataFormat(&c_dfDIKeyboard)) ||
        FAILED(m_pkDevice->SetCooperativeLevel(NiDI8InputSystem::GetWindowHandle(),
                                               NiDI8InputSystem::CooperativeLevel(mode))))
    {
        m_iLastStatus = NiInputStatus::DEVICE_SETUP_FAILED;
        return;
    }
    Acquire();
}

NiInputDI8Keyboard::~NiInputDI8Keyboard()
{
    if (m_pkDevice)
    {
        m_pkDevice->Unacquire();
        // The constructor adds no reference, so this gives up the one that came with the device
        // pointer, even when setup failed.
        m_pkDevice->Release();
    }
}

void NiInputDI8Keyboard::BuildKeyTable()
{
    // Order matters: the position in this list decides the key number, so inserting or moving an
    // entry renumbers the ones after it.
    static constexpr std::uint8_t kExtraScanCodes[] = {
        0x56, 0x57, 0x58, 0x64, 0x65, 0x66, 0x70, 0x73, 0x79, 0x7B, 0x7D, 0x7E, 0x8D, 0x90, 0x91, 0x92,
        0x93, 0x94, 0x95, 0x96, 0x97, 0x99, 0x9C, 0x9D, 0xA0, 0xA1, 0xA2, 0xA4, 0xAE, 0xB0, 0xB2, 0xB3,
        0xB5, 0xB7, 0xB8, 0xC5, 0xC7, 0xC8, 0xC9, 0xCB, 0xCD, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xDB, 0xDC,
        0xDD, 0xDE, 0xDF, 0xE3, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED};
    for (std::uint32_t scanCode = 0; scanCode < 256; ++scanCode)
    {
        m_auiKeyTable[scanCode] = 0;
    }
    // Scan codes 1 to 0x53 are their own key numbers, which leaves key at 84 for the extra codes:
    // 0x56 becomes 84, 0x57 becomes 85, and the last, 0xED, becomes 144.
    std::uint32_t key = 1;
    for (; key <= 0x53; ++key)
    {
        m_auiKeyTable[key] = key;
    }
    for (std::uint8_t scanCode : kExtraScanCodes)
    {
        m_auiKeyTable[scanCode] = key++;
    }
}

std::int32_t NiInputDI8Keyboard::Acquire()
{
    m_iLastStatus = NiDI8InputSystem::AcquireDevice(m_pkDevice);
    return m_iLastStatus;
}

std::int32_t NiInputDI8Keyboard::Unacquire()
{
    if (m_pkDevice)
    {
        m_pkDevice->Unacquire();
    }
    return NiInputStatus::OK;
}

std::int32_t NiInputDI8Keyboard::Update()
{
    m_iLastStatus = NiInputStatus::OK;
    // Must come before the new keys are recorded, or the previous state would already hold this
    // update's presses.
    SavePreviousState();
    if (!m_pkDevice)
    {
        return NiInputStatus::DEVICE_ERROR;
    }
    std::uint8_t state[256] = {};
    const HRESULT result = m_pkDevice->GetDeviceState(sizeof(state), state);
    if (result == DIERR_OTHERAPPHASPRIO || result == DIERR_NOTACQUIRED || result == DIERR_INPUTLOST)
    {
        // Tries to regain the keyboard for a later update; this one records no keys and reports
        // the loss.
        m_pkDevice->Acquire();
        m_iLastStatus = NiInputStatus::DEVICE_LOST;
        return m_iLastStatus;
    }
    if (FAILED(result))
    {
        return NiInputStatus::OK;
    }
    for (std::uint32_t scanCode = 0; scanCode < 256; ++scanCode)
    {
        const std::uint32_t key = m_auiKeyTable[scanCode];
        const bool down = state[scanCode] != 0;
        if (key == 0)
        {
            // Keys the table does not know change nothing; say so once per press.
            if (down && !m_aucState[scanCode])
            {
                NiInputTraceError("Keyboard> Scan code 0x%02x has no key number - ignored.\n", scanCode);
            }
        }
        else if (down)
        {
            RecordKeyDown(key);
        }
        else
        {
            RecordKeyUp(key);
        }
        // Stored after the comparison above, so an unmapped key is traced again only once it has
        // been seen up.
        m_aucState[scanCode] = state[scanCode];
    }
    return NiInputStatus::OK;
}
