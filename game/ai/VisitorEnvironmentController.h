#pragma once
// The "visitorenvironment" controller: how a visitor rates what it sees around it. Each update
// recomputes, for the ratings the visitor carries, its ride diversity, the animal world and the
// diversity of the species it watched, the decoration, the cleanness and the plants around it and
// how it bears the temperature, each a value in [0, 1] that the visitor AI weighs into its mood.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class GameObject;

class VisitorEnvironmentController : public AIController
{
public:
    // Survey weights and radii. Only the cleanness weight has a value of its own; the others are
    // expected in the controller's settings object, and one it lacks counts as 0.
    struct SurveySettings
    {
        float weightAnimalWorld = 0.0f;
        float weightDecoration = 0.0f;
        float weightPlants = 0.0f;
        float weightCleanness = 1.0f;
        float rangeAnimalWorld = 0.0f;
        float rangeDecoration = 0.0f;
        float rangePlants = 0.0f;
        float rangeCleanness = 0.0f;
    };

    // Each setting the settings object holds as a float; a missing one of the seven without a
    // value of its own, and one that is no number, is logged (once, here) and keeps its value.
    bool ReadSettings() override;
    void UpdateObject(const GameObjectPtr& object) override;

    // The ratings of one visitor, in this order: ride diversity, animal world and diversity,
    // decoration, cleanness, plants, temperature. A rating the visitor does not carry is skipped,
    // and so is the survey of its figure; figures of one range come from one survey.
    void Update(const GameObjectPtr& visitor);

    const SurveySettings& GetSettings() const { return m_settings; }

private:
    void UpdateRideDiversity(GameObject& visitor, float progress) const;
    // The animal world and the cleanness from their survey figures (surveyed false: the terrain
    // layer had nothing to survey there).
    void UpdateAnimalWorld(GameObject& visitor, bool surveyed, float sum) const;
    void UpdateAnimalDiversity(GameObject& visitor, float progress) const;
    void UpdateCleanness(GameObject& visitor, bool surveyed, float dirt) const;
    void UpdateTemperature(GameObject& visitor);

    SurveySettings m_settings;
    // A temperature that is no number is reported once until the weather has a number again.
    bool m_reportedTemperature = false;
};
