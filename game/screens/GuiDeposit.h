#pragma once
// The deposit display of the in-game frame. So far the least of it: the amount it shows and how
// often it was redrawn; the frame's panel draws it.
#include <cstdint>

class GuiDeposit
{
public:
    GuiDeposit() = default;
    ~GuiDeposit();
    GuiDeposit(const GuiDeposit&) = delete;
    GuiDeposit& operator=(const GuiDeposit&) = delete;

    // Redraws the shown deposit with the park's deposit now.
    void RefreshDeposit(std::int64_t deposit);

    std::int64_t GetShownDeposit() const { return m_shownDeposit; }
    std::uint64_t GetRefreshCount() const { return m_refreshCount; }

private:
    std::int64_t m_shownDeposit = 0;
    std::uint64_t m_refreshCount = 0;
};

GuiDeposit* GUIDEPOSIT();
