#pragma once
// Waits for the player to press one button of one GUI layer. The GUI manager's button observer
// builds a temporary one with the pressed button's names and dispatches it.
#include "base/quest/Objective.h"

#include <cstdint>
#include <string>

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
