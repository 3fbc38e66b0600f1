#pragma once
// The commands with which a quest guides the player through the GUI: a pulsing button, a button
// enabled or disabled, the instruction panel placed or given a text, a game screen opened or
// closed by name. A button is addressed by its name and the name of the layer that holds it; a
// button, container or screen that does not exist makes the command do nothing (a highlight
// of a missing button only ends the current one). Every Execute answers true.
#include "base/quest/Command.h"

#include <cstdint>
#include <string>

class GuiHighlightButton : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 502;

    GuiHighlightButton() : Command(kTypeCode) {}

    // Replaces the one highlight of the GUI by this button's (none when it is not found).
    bool Execute() override;
    // "buttonname" and "buttonfolder", both optional.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::string m_buttonName;
    std::string m_buttonLayer;
};

class GuiSetButtonState : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 503;

    GuiSetButtonState() : Command(kTypeCode) {}

    bool Execute() override;
    // "buttonname", "buttonfolder" and "buttonenabled", all required.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::string m_buttonName;
    std::string m_buttonLayer;
    bool m_enabled = true;
};

class GuiSetContainerPos : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 504;

    GuiSetContainerPos() : Command(kTypeCode) {}

    // Moves the instruction panel to the fraction of its parent; any other container name
    // (compared case-sensitively) changes nothing.
    bool Execute() override;
    // "containername", "relposx" and "relposy", all required.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::string m_containerName;
    float m_relX = 0.0f;
    float m_relY = 0.0f;
};

class GuiOpenInstructionPanel : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 505;

    GuiOpenInstructionPanel() : Command(kTypeCode) {}

    // Shows the label (language folder "quest") in the instruction panel, an empty label
    // hiding its text, and then shows the panel in every case.
    bool Execute() override;
    // "text", required.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::wstring m_label;
};

class GuiOpenMenu : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 507;

    GuiOpenMenu() : Command(kTypeCode) {}

    // Opens (loads now when needed, then shows) or hides the screen registered under the name.
    bool Execute() override;
    // "name" and "open" required, "state" optional (kept with the quest, without effect).
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::wstring m_screenName;
    bool m_open = true;
    std::uint32_t m_state = 0;
};
