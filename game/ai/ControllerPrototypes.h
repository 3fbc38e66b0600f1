#pragma once
// The game's controller classes by registered name, in the order the AI hub registers them.
#include <cstddef>
#include <cstdint>

class AIController;
class AISystemImpl;

struct ControllerPrototype
{
    const char* name;
    AIController* (*create)();
    // "navigation" alone runs in pass 1, after every other controller.
    std::int32_t pass;
};

inline constexpr std::size_t kControllerPrototypeCount = 59;

// The 59 entries in registration order.
const ControllerPrototype* GetControllerPrototypes();
// Creates each prototype and registers it (the registry owns it from then on).
void RegisterControllerPrototypes(AISystemImpl& system);
