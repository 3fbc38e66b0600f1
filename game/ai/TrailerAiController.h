#pragma once
// The cars of a rail train ("trailerai"): each update a car finds the engine at the head of its
// chain of tractors, walks back along the track from the engine's rear axle to where its own
// couplings belong, and stands between them; it copies the engine's ride motion and animation and
// stays linked to the station building of the piece it stands on, so riders can board it there.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

#include <cstdint>

class TrailerAiController : public AIController
{
public:
    ~TrailerAiController() override = default;

    void UpdateObject(const GameObjectPtr& car) override;

    // The engine of the car's chain and the number of cars between it and the car; null when the
    // chain ends at a missing object or runs in a circle.
    static GameObjectPtr FindEngine(const GameObjectPtr& car, std::int32_t& carsBetween);
};

// Arc cosine in single precision, the argument clamped into [-1, 1].
float ArcCosF(float value);
