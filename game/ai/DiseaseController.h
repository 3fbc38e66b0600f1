#pragma once
// Animals and plants falling ill ("disease"): on each update a healthy animal may catch a disease
// from one of seven causes (dirt, heat, cold, hunger, thirst, lack of sympathy, chance), a cut may
// turn into gangrene, a healthy plant may fall ill by chance, and a sick animal may pass a
// contagious disease on to its herd. Which diseases a cause brings is read per cause from the
// settings ("controller\disease") and filtered by the object's own DISEASELIST.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

enum DiseaseCause : std::int32_t
{
    kDiseaseCauseCold = 0,
    kDiseaseCauseHeat = 1,
    kDiseaseCauseHunger = 2,
    kDiseaseCauseWater = 3,
    kDiseaseCauseSympathy = 4,
    kDiseaseCauseCleanness = 5,
    kDiseaseCauseRandom = 6,
};

class DiseaseController : public AIController
{
public:
    // The float settings, 0 until read (a cause whose chance is 0 never triggers).
    struct FloatSettings
    {
        float chanceInfection = 0.0f;
        float chanceInfectionCorpse = 0.0f;
        float infectionDistance = 0.0f;
        float hungerThreshold = 0.0f;
        float chanceHunger = 0.0f;
        float coldThreshold = 0.0f;
        float chanceCold = 0.0f;
        float heatThreshold = 0.0f;
        float chanceHeat = 0.0f;
        float parchingThreshold = 0.0f;
        float cleannessThreshold = 0.0f;
        float chanceCleanness = 0.0f;
        float sympathyThreshold = 0.0f;
        float chanceSympathy = 0.0f;
        float randomThreshold = 0.0f;
        float randomThresholdPlants = 0.0f;
        float chanceGangrene = 0.0f;
        float chanceParching = 0.0f;
    };

    // The float settings that the settings object holds as floats, and the cause lists it holds
    // (a list it lacks leaves the cause as it was). True.
    bool ReadSettings() override;
    // CheckDiseaseCauses, then SpreadInfection.
    void UpdateObject(const GameObjectPtr& object) override;
    // A sick animal with a contagious disease and a herd infects the members that the draw and
    // the reach allow, whatever they had.
    virtual void SpreadInfection(const GameObjectPtr& object);
    // Adds DISEASE when the object lacks it; then the causes of a healthy animal with one draw in
    // their order, a cut's turn to gangrene, or a healthy plant's chance.
    virtual void CheckDiseaseCauses(const GameObjectPtr& object);
    // Gives the object one of the cause's diseases that its DISEASELIST names (a name listed
    // twice there counts twice) and posts the message "disease"; false when none matches.
    bool CatchDisease(const GameObjectPtr& object, DiseaseCause cause);

    const FloatSettings& GetSettings() const { return m_settings; }
    const std::vector<std::string>* GetCauseList(DiseaseCause cause, bool plants) const;

protected:
    // The draws, from the program's Mersenne twister so that runs and replays agree: a chance in
    // [0, 1] and an index from 0 to last. Tests put draws of their own in.
    virtual float DrawChance();
    virtual std::uint32_t DrawIndex(std::uint32_t last);

    std::unordered_map<std::int32_t, std::vector<std::string>> m_animalDiseases;
    std::unordered_map<std::int32_t, std::vector<std::string>> m_plantDiseases;
    std::unordered_map<std::string, std::int32_t> m_animalListNames;
    std::unordered_map<std::string, std::int32_t> m_plantListNames;
    FloatSettings m_settings;

private:
    void CheckAnimal(const GameObjectPtr& object, std::string& disease);
};

class GameObject;
// Tells the player that the object has fallen ill (message "disease" with its name and the
// disease's text) when its DISEASE text is not empty; nothing otherwise. A quest that sets the
// disease tells the player as a catch does.
void PostDiseaseMessage(GameObject& object);
