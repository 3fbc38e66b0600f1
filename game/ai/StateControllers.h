#pragma once
// The game's controllers that keep state of their own beyond the controller base.
#include "base/ai/AIController.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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
