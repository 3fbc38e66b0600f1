#pragma once
// Periodic objectives that compare one typed variable of selected game objects with a value:
// fulfilled when enough of the objects pass (the count rule of ObjectSelection). Only active
// objects ("active") and no decaying ones pass. For the mounted top speed and acceleration the
// highest value found (one decimal, cut) becomes the value text.
#include "base/GameObject/KeyId.h"
#include "game/quests/PeriodicObjective.h"

#include <cstdint>
#include <string>

class ObjectParameterCompare : public PeriodicObjective
{
public:
    static constexpr std::int32_t kTypeCode = 412;

    ObjectParameterCompare() : ObjectParameterCompare(kTypeCode) {}

    bool IsFullfilled() override;
    std::wstring GetValueText() override { return m_valueText; }
    // The objective's own icon, else the object name in the object folder; none without a name.
    bool GetIcon(std::wstring& iconName, std::wstring& iconFolder) override;
    // The label's text with the object text and the value (and, for more than one object, the
    // count between them).
    std::wstring GetText() override;
    // "objectnumber", "once", "active" optional; "hashkey", "datatype", "value" required;
    // "operator" optional ("equal") but a word outside the comparison keywords fails; then
    // "updateticks" and "objectkind" optional.
    bool LoadParameters(XMLDocument* document, bool definition) override;
    // The keys the load reads; "objectkind" only when set.
    bool SaveParameters(XMLDocument* document, bool definition) override;

    // The evaluation: candidates, count rule, and per object the typed comparison.
    bool CheckObjects();
    // Keeps the number's text (six significant digits) as the value text; the quest list is
    // refreshed when it changed.
    void SetValueText(float value);

    static Objective* Create();

    std::uint32_t m_numObjects = 0;
    bool m_once = false;
    bool m_active = true;
    KeyId m_keyId = 0;
    std::string m_hashKey;
    std::string m_dataType;
    std::string m_value = "0";
    std::string m_compareOperator = "equal";
    std::string m_objectKind;
    std::int32_t m_compareCode = 3;

protected:
    explicit ObjectParameterCompare(std::int32_t typeCode);
    bool CheckPeriodic() override { return CheckObjects(); }
};

class ObjParamCompareExtended : public ObjectParameterCompare
{
public:
    static constexpr std::int32_t kTypeCode = 413;

    ObjParamCompareExtended() : ObjectParameterCompare(kTypeCode) {}

    // The short text: the object text never plural, no count.
    std::wstring GetText() override;
    // The base keys, then "keycategory" (required). A failed base reading fails the load: an
    // objective with an invalid operator could never pass.
    bool LoadParameters(XMLDocument* document, bool definition) override;
    bool SaveParameters(XMLDocument* document, bool definition) override;

    static Objective* Create();

    std::string m_keyCategory = "hashkey";
};
