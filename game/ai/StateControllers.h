#pragma once
// The game's controllers that keep state of their own beyond the controller base.
#include "base/ai/AIController.h"
#include "base/ai/BaseNeedController.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// The needs of actors: per need code, the objects that can satisfy it.
class NeedController : public BaseNeedController
{
protected:
    std::map<std::int32_t, std::vector<std::uint32_t>> m_satisfiers;
    std::int32_t m_satisfierCount = 0;
};

// Animals and plants falling ill: per cause, the diseases it can bring, and the settings lists'
// names of the causes, each for animals and for plants.
class DiseaseController : public AIController
{
protected:
    std::unordered_map<std::int32_t, std::vector<std::string>> m_animalDiseases;
    std::unordered_map<std::int32_t, std::vector<std::string>> m_plantDiseases;
    std::unordered_map<std::string, std::int32_t> m_animalListNames;
    std::unordered_map<std::string, std::int32_t> m_plantListNames;
};
