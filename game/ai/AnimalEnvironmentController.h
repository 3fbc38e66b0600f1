#pragma once
// The "animalenvironment" controller: how an animal's enclosure suits it. Each update rates the
// cleanness, the plants, the ground, the herd size, the temperature, the hilliness and the free
// space around the animal into its SAT variables (with flags telling on which side a factor
// misses), and drifts its HEAT towards freezing or sunstroke, warning the player when a death
// risk begins. The animal AI turns these values into satisfaction, behaviour and deaths. A step
// runs only when the animal carries its output; every step leaves a null handle alone.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class AnimalEnvironmentController : public AIController
{
public:
    struct Settings
    {
        float weightCleanness = 1.0f;
        float weightPlants = 1.0f;
        float weightHillyness = 1.0f;
        float rangeCleanness = 0.0f;
        float rangePlants = 0.0f;
        float rangeHillyness = 0.0f;
    };

    // The six settings, each only when the settings object holds it as a float; not clamped.
    bool ReadSettings() override;
    // The eight steps below, in this order.
    void UpdateObject(const GameObjectPtr& object) override;

    void UpdateCleanness(const GameObjectPtr& animal) const;
    void UpdatePlants(const GameObjectPtr& animal) const;
    // SATGROUND and SOFTGROUND from the hardness of the cell the animal stands on dry, pulled up
    // by better ground of the same softness among the eight neighbours.
    static void UpdateGround(const GameObjectPtr& animal);
    // SATHERDSIZE and LOWHERDSIZE from the herd, and the crowding of the animal's kind in the park.
    void UpdateHerdSize(const GameObjectPtr& animal);
    // SATTEMPERATURE and LOWTEMPERATURE from the weather, eased by snow and water (too warm), open
    // heaters or coolers reaching the animal's cell and warming or cooling items it carries.
    static void UpdateTemperature(const GameObjectPtr& animal);
    void UpdateHillyness(const GameObjectPtr& animal) const;
    // SATFREESPACE: whether a path of 1000 x MINFREESPACE (at most 1000) leads away from the animal.
    static void UpdateFreeSpace(const GameObjectPtr& animal);
    // HEAT drifts while the temperature satisfaction is below one half; water and roofs cool it.
    static void UpdateHeat(const GameObjectPtr& animal);

    const Settings& GetSettings() const { return m_settings; }

private:
    // The active animals of the kind in the park, counted for every kind at once on the first
    // question of each AI step.
    std::uint32_t CountActiveOfKind(const std::string& kind);

    Settings m_settings;
    // A scratch of the AI step, not state of any animal: every animal of one step gets the same
    // counts, and the park is walked once per step rather than once per animal.
    std::unordered_map<std::string, std::uint32_t> m_kindCounts;
    std::int64_t m_kindCountStep = -1;
    bool m_kindCountsValid = false;
};
