#pragma once
// Objectives on the earnings of named facilities rather than the park's books: "facilityincome"
// sums the income of the services of a name (strictly above the target passes), "facilityprofit"
// the income less maintenance of the objects of a name and folder, or of a marker (the target or
// more passes); either for the running month or, with "total", for the last closed one. They read
// and write their keys themselves.
#include "base/quest/DayChange.h"

#include <cstdint>
#include <string>

class XMLDocument;

class FacilityIncome : public DayChange
{
public:
    static constexpr std::int32_t kKeywordCode = 448;

    FacilityIncome();

    bool IsFullfilled() override;
    bool HasValue() override { return false; }
    void DeclareParameters() override {}
    // "value", "objectname" and "total", all required.
    bool LoadParameters(XMLDocument* document, bool definition) override;
    // The same keys, so a saved quest loads again.
    bool SaveParameters(XMLDocument* document, bool definition) override;
    // The service's name first, then the target.
    std::wstring GetText() override;

    static Objective* Create();

    std::int64_t m_value = 0;
    bool m_total = false;
    std::string m_objectName;
};

class FacilityProfit : public DayChange
{
public:
    static constexpr std::int32_t kKeywordCode = 449;

    FacilityProfit();

    bool IsFullfilled() override;
    // An icon of the quest file, else the object's own (folder and name).
    bool GetIcon(std::wstring& iconName, std::wstring& iconFolder) override;
    bool HasValue() override { return false; }
    void DeclareParameters() override {}
    // "value", "objectname", "objectfolder" and "total" required, "objectmarker" optional.
    bool LoadParameters(XMLDocument* document, bool definition) override;
    bool SaveParameters(XMLDocument* document, bool definition) override;
    // The target first, then the object's name.
    std::wstring GetText() override;

    static Objective* Create();

    std::int64_t m_value = 0;
    bool m_total = false;
    std::wstring m_objectMarker;
    std::wstring m_objectFolder;
    std::wstring m_objectName;
};
