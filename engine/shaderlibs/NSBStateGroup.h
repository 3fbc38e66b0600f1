#pragma once
// A list of states in the text-shader compiler's numbering (render states, texture-stage states
// or sampler states), each with its value, a save flag (put the old value back after the pass)
// and a flag that keeps it from the Direct3D 9 set-up. The conversion into Direct3D 9 groups
// lives with the other conversions (NSBStateConversion.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NSBStreamContext;

class NSBStateGroup
{
public:
    enum : std::uint32_t
    {
        STATE_SAVE = 0x1,
        STATE_NOT_APPLIED = 0x2
    };

    class NSBSGEntry
    {
    public:
        bool IsSaved() const { return (m_uiFlags & STATE_SAVE) != 0; }
        bool IsApplied() const { return (m_uiFlags & STATE_NOT_APPLIED) == 0; }
        bool SaveBinary(NSBStreamContext& context) const;
        bool LoadBinary(NSBStreamContext& context);

        std::uint32_t m_uiFlags = 0;
        std::uint32_t m_uiState = 0xFFFFFFFF;
        std::uint32_t m_uiValue = 0xFFFFFFFF;
        std::string m_kAttribute;
    };

    // An existing entry of the state is overwritten (with a warning), else a new one appended.
    // The save flag takes the argument; the not-applied flag is cleared.
    void SetState(std::uint32_t state, std::uint32_t value, bool save);
    NSBSGEntry* FindEntry(std::uint32_t state) const;
    std::uint32_t GetStateCount() const { return static_cast<std::uint32_t>(m_kEntries.size()); }
    const NSBSGEntry* EntryAt(std::uint32_t index) const
    {
        return index < m_kEntries.size() ? m_kEntries[index].get() : nullptr;
    }
    // Whether the group holds the state with exactly that value.
    bool HoldsValue(std::uint32_t state, std::uint32_t value) const;

    bool SaveBinary(NSBStreamContext& context) const;
    // States at or above the limit are refused (the file names a state its kind does not have).
    bool LoadBinary(NSBStreamContext& context, std::uint32_t stateLimit);

private:
    std::vector<std::unique_ptr<NSBSGEntry>> m_kEntries;
};
