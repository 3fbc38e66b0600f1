#pragma once
// Editor markers such as way points ("editmode"): hidden in play, shown while an editor tool
// dialog is open; with the way editor open only the way points of the way chosen there.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

#include <cstddef>

class EditmodeController : public AIController
{
public:
    // The dialog slot of the way editor.
    static constexpr std::size_t kWayEditorSlot = 12;

    void UpdateObject(const GameObjectPtr& object) override;
};
