#pragma once
// A game pad read through DirectInput 8 in the default game-pad action format: each buffered
// event carries the index of its default action.
#include "engine/main/input/NiInputGamePad.h"

class IDirectInputDevice8A;

class NiInputDI8GamePad : public NiInputGamePad
{
public:
    static constexpr std::uint32_t EVENTS_PER_READ = 17;

    static const ClassTypeRecord ms_kTypeRecord;
    const ClassTypeRecord* GetTypeRecord() const override;

    // Takes a reference on the device of its own.
    NiInputDI8GamePad(Description* description, IDirectInputDevice8A* device, std::int32_t axisLow,
                      std::int32_t axisHigh);
    ~NiInputDI8GamePad() override;

    std::int32_t Update() override;
    std::int32_t Unacquire() override;
    std::int32_t Acquire() override;

    // One buffered event of the default action format: action index and data.
    void DispatchEvent(std::uint32_t actionIndex, std::uint32_t data);

    IDirectInputDevice8A* GetDIDevice() const { return m_pkDevice; }

private:
    void SetDPad(std::uint32_t hundredthsOfDegree);

    IDirectInputDevice8A* m_pkDevice;
    std::uint32_t m_uiChangedButtons = 0;
    std::uint32_t m_uiChangedAxes = 0;
};
