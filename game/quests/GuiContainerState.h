#pragma once
// Waits for a GUI container to be shown (open) or hidden. The GUI manager's container observers
// build a temporary one with the container's name and whether it was shown, and dispatch it.
#include "base/quest/Objective.h"

#include <cstdint>
#include <string>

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
