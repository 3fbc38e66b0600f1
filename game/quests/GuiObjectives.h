#pragma once
// The objectives with which tutorials wait for the player's use of the GUI: one button of one
// layer pressed, a container shown or hidden. The GUI manager's observers build a temporary one
// with the names the GUI reports and dispatch it.
#include "base/quest/Objective.h"

#include <cstdint>
#include <string>

// Waits for the player to press one button of one GUI layer.
class GuiPressButton : public Objective
{
public:
    static constexpr std::int32_t kTypeCode = 201;

    GuiPressButton() : Objective(kTypeCode) {}
    // An event: the pressed button's name and the name of the layer that holds it.
    GuiPressButton(const std::string& buttonName, const std::string& buttonLayer)
        : Objective(kTypeCode), m_buttonName(buttonName), m_buttonLayer(buttonLayer)
    {
    }

    // Fulfilled when both names equal the event's, byte for byte.
    bool OnEvent(Objective* event) override;
    bool HasValue() override { return false; }
    void DeclareParameters() override {}
    // The label's text with the button's hint (from the language folder named after its layer)
    // in place of its value.
    std::wstring GetText() override;
    // "buttonname" and "buttonfolder", both required.
    bool LoadParameters(XMLDocument* document, bool definition) override;
    bool SaveParameters(XMLDocument* document, bool definition) override;

    static Objective* Create();

    const std::string& GetButtonName() const { return m_buttonName; }
    const std::string& GetButtonLayer() const { return m_buttonLayer; }

private:
    std::string m_buttonName;
    std::string m_buttonLayer;
};

// Waits for a GUI container to be shown (open) or hidden.
class GuiContainerState : public Objective
{
public:
    static constexpr std::int32_t kTypeCode = 202;

    GuiContainerState() : Objective(kTypeCode) {}
    // An event: the container's name and whether it was shown (true) or hidden.
    GuiContainerState(const std::string& containerName, bool open)
        : Objective(kTypeCode), m_containerName(containerName), m_open(open)
    {
    }

    // Fulfilled when the name (byte for byte) and the open flag equal the event's.
    bool OnEvent(Objective* event) override;
    bool HasValue() override { return false; }
    void DeclareParameters() override {}
    // "containername" and "containeropen", both required.
    bool LoadParameters(XMLDocument* document, bool definition) override;
    bool SaveParameters(XMLDocument* document, bool definition) override;

    static Objective* Create();

    const std::string& GetContainerName() const { return m_containerName; }
    bool IsOpen() const { return m_open; }

private:
    std::string m_containerName;
    bool m_open = true;
};
