#pragma once
// "births": fulfilled when the statistics have recorded at least the wanted number of births of a
// kind (empty or "all": of every kind). Texts are those of "happyanimals"; the icon is the young
// animal's.
#include "game/quests/HappyAnimals.h"

class Births : public HappyAnimals
{
public:
    static constexpr std::int32_t kKeywordCode = 441;

    Births();

    void GetParameterText(std::wstring& text, const std::string& name,
                          const ObjectiveParameterEntries& entries) override;
    void DeclareParameters() override;

    static Objective* Create();

protected:
    std::uint32_t Count() const override;
    std::wstring IconName() const override;
};
