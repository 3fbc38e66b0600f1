#pragma once
// "animals": an amount objective preset to count the park's animals, of a kind and a sex ("male",
// "female"; empty: either). The editor offers "value", "objectkind" and "sex".
#include "game/quests/AmountReached.h"

class Animals : public AmountReached
{
public:
    static constexpr std::int32_t kKeywordCode = 447;

    Animals();
    void DeclareParameters() override;
    bool AcceptsObject(const GameObjectPtr& object) override;
    std::wstring GetText() override;
    void GetParameterText(std::wstring& text, const std::string& name,
                          const ObjectiveParameterEntries& entries) override;
    bool GetIcon(std::wstring& iconName, std::wstring& iconFolder) override;

    static Objective* Create();

    std::string m_sex;
};
