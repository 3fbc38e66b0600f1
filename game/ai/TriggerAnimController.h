#pragma once
// Automatic doors and gates driven by their animation ("triggeranim"): the object operates while
// an actor of one of its OPENFOR kinds stands in the trigger area in front of it (or of its
// linked door), and stands otherwise.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

#include <cstdint>
#include <set>

class TriggerAnimController : public AIController
{
public:
    ~TriggerAnimController() override = default;

    // TARGETANIM 410 "operate" at the first actor that triggers; else 110 "stand" unless the
    // object stands already.
    void UpdateObject(const GameObjectPtr& object) override;

private:
    // Scratch of the candidate query, kept between updates.
    std::set<std::uint32_t> m_candidates;
};
