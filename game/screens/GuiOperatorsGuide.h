#pragma once
// The operators guide panel: for now only its build hint, the short text shown next to the mouse
// when a build tool cannot act (the ground is not flat, the account is blocked, ...). The panel
// itself comes with the in-game menus.
#include <cstdint>

class GuiOperatorsGuide
{
public:
    // Hint kinds of the build tools.
    enum : std::int32_t
    {
        kNoHint = 0,
        kBuildOnGround = 1,
        kBuildInsidePark = 2,
        kBuildOnFlatGround = 3,
        kBlockedAcquirement = 4, // the value is the amount that unblocks the account
        kNotEnoughSpace = 5,
    };

    GuiOperatorsGuide() = default;
    virtual ~GuiOperatorsGuide();
    GuiOperatorsGuide(const GuiOperatorsGuide&) = delete;
    GuiOperatorsGuide& operator=(const GuiOperatorsGuide&) = delete;

    // Shows the hint of the kind with its value; kind 0 removes the hint.
    void SetBuildHint(std::int32_t kind, std::int32_t value);

    std::int32_t GetHintKind() const { return m_hintKind; }
    std::int32_t GetHintValue() const { return m_hintValue; }
    // The hint's label in the language files; null without a hint or for a kind of its own.
    static const char* HintLabel(std::int32_t kind);

private:
    std::int32_t m_hintKind = kNoHint;
    std::int32_t m_hintValue = 0;
};

GuiOperatorsGuide* GUIOPERATORSGUIDE();
