#pragma once
// Application actions bound to device controls, the map that lists them, and the records the
// input system hands back when an action fires.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiAction
{
public:
    // Flags.
    static constexpr std::uint32_t RANGE = 0x40;
    static constexpr std::uint32_t ANY_CHANGE = 0x80;
    static constexpr std::uint32_t RETURN_BOOLEAN = 0x100;
    static constexpr std::uint32_t USE_MODIFIERS = 0x200;
    static constexpr std::uint32_t DEVICE_SPECIFIC = 0x400;
    static constexpr std::uint32_t CONTINUOUS = 0x1000;
    // Device-kind bits of a semantic and the group bit.
    static constexpr std::uint32_t GAMEPAD_SEMANTIC = 0x10000000;
    static constexpr std::uint32_t KEYBOARD_SEMANTIC = 0x20000000;
    static constexpr std::uint32_t MOUSE_SEMANTIC = 0x40000000;
    static constexpr std::uint32_t GROUP_SEMANTIC = 0x00010000;
    // Mapping status written by the mapping pass.
    static constexpr std::uint32_t MAPPED = 2;
    static constexpr std::uint32_t REFUSED = 4;
    static constexpr std::uint32_t GROUP_UNMAPPED = 6;

    NiAction() = default;
    NiAction(std::uint32_t appData, std::uint32_t semantic, std::uint32_t flags = 0, std::uint32_t context = 0)
        : m_uiAppData(appData), m_uiSemantic(semantic), m_uiFlags(flags), m_uiContext(context)
    {
    }

    std::uint32_t m_uiAppData = 0;
    std::uint32_t m_uiSemantic = 0;
    std::uint32_t m_uiFlags = 0;
    std::uint32_t m_uiDeviceId = 0;
    std::int32_t m_iRangeLow = 0;
    std::int32_t m_iRangeHigh = 0;
    std::uint32_t m_uiContext = 0;
    std::uint32_t m_uiKeyModifiers = 0;
    std::uint32_t m_uiMouseModifiers = 0;
    std::uint32_t m_uiPadModifiers = 0;
    std::int32_t m_iControl = -1;
    std::uint32_t m_uiMappingStatus = 0;

    bool IsContinuous() const { return (m_uiFlags & CONTINUOUS) != 0; }
    bool IsBoolean() const { return (m_uiFlags & RETURN_BOOLEAN) != 0; }
    bool HasRange() const { return (m_uiFlags & RANGE) != 0; }
    bool InRange(std::int32_t value) const { return m_iRangeLow <= value && value <= m_iRangeHigh; }
};

// The application's list of actions; it owns them. Removed entries leave an empty slot.
class NiActionMap : public NiRefObject
{
public:
    // Returns the index of the new action.
    std::uint32_t AddAction(const NiAction& action);
    void RemoveAction(std::uint32_t index);
    std::uint32_t GetActionCount() const { return static_cast<std::uint32_t>(m_kActions.size()); }
    // Null for an index past the end or an empty slot.
    NiAction* GetAction(std::uint32_t index) const;

private:
    std::vector<std::unique_ptr<NiAction>> m_kActions;
};

using NiActionMapPtr = NiPointer<NiActionMap>;

class NiActionData
{
public:
    virtual ~NiActionData() = default;

    std::uint32_t m_uiAppData = 0;
    std::uint32_t m_uiDeviceId = 0xFFFFFFFFu;
    std::uint32_t m_uiValue = 0;
    std::uint32_t m_uiContext = 0;
    std::uint32_t m_uiReserved = 0;
    std::uint32_t m_uiSequence = 0;
};
