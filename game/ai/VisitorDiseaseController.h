#pragma once
// Ride sickness ("visitordisease"): a visitor riding a vehicle harder than its MAXACCELERATION may
// catch a light disease, or a severe one above 1.25 times the limit, chosen at random from the
// diseases its type can catch. The ride's guest book notes each disease once.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class VisitorDiseaseController : public AIController
{
public:
    ~VisitorDiseaseController() override = default;

    void UpdateObject(const GameObjectPtr& visitor) override;
};
