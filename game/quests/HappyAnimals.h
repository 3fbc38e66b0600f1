#pragma once
// "happyanimals": fulfilled when at least the wanted number of fully satisfied animals of a kind
// (empty: any) and sex ("male", "female", "neutral"; any other text: either) live in the park.
#include "base/quest/DayChange.h"

#include <cstdint>
#include <string>
#include <vector>

class HappyAnimals : public DayChange
{
public:
    static constexpr std::int32_t kKeywordCode = 440;

    HappyAnimals();

    bool IsFullfilled() override;
    std::wstring GetText() override;
    bool GetIcon(std::wstring& iconName, std::wstring& iconFolder) override;
    void GetParameterText(std::wstring& text, const std::string& name,
                          const ObjectiveParameterEntries& entries) override;
    bool HasValue() override { return true; }
    bool IsAmountObjective() override { return true; }
    void DeclareParameters() override;

    static Objective* Create();

    std::uint32_t m_value = 1;
    std::string m_objectKind;
    std::string m_sex;

    // The editor's kinds: "all" (the empty value) first, then the level editor's animal kinds in
    // the catalogue's order, only in the "editor" state.
    static std::vector<ParameterOption> AnimalKindOptions();
    // The SEX code counted: 1 "male", 0 "female", 2 "neutral", no filter (3) for anything else.
    static std::int32_t SexCode(const std::string& sex);

protected:
    virtual std::uint32_t Count() const;
    // The icon name made of the kind.
    virtual std::wstring IconName() const;
    // Declares "value" (1 to 1000) and "objectkind".
    void DeclareValueAndKind();
    // The text of "objectkind" values; false for other names.
    bool KindParameterText(std::wstring& text, const std::string& name, const ObjectiveParameterEntries& entries);
};
