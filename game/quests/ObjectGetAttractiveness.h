#pragma once
// A periodic objective on the attractiveness of selected game objects (the AI's stars of a
// facility): fulfilled when enough of them (the count rule of ObjectSelection) compare with the
// value as the operator asks. The attractiveness is single precision and compared, widened, with
// the value in double precision.
#include "game/quests/PeriodicObjective.h"

#include <cstdint>
#include <string>

class ObjectGetAttractiveness : public PeriodicObjective
{
public:
    static constexpr std::int32_t kTypeCode = 414;

    ObjectGetAttractiveness() : PeriodicObjective(kTypeCode, true, "ObjectGetAttractiveness::Update") {}

    bool IsFullfilled() override;
    // The label's text with the object text (plural unless one object is asked for) and the value.
    std::wstring GetText() override;
    // "objectnumber", "once" optional; "value" required (its leading number, 0 without one);
    // "operator" optional ("equal") but an unknown word fails; "updateticks", "objectkind"
    // optional.
    bool LoadParameters(XMLDocument* document, bool definition) override;
    // The keys the load reads; "objectkind" only when set.
    bool SaveParameters(XMLDocument* document, bool definition) override;

    virtual bool CheckAttractiveness();

    static Objective* Create();

    std::uint32_t m_numObjects = 0;
    bool m_once = false;
    std::string m_value = "0";
    double m_valueNumber = 0.0;
    std::string m_compareOperator = "equal";
    std::string m_objectKind;
    std::int32_t m_compareCode = 3;

protected:
    bool CheckPeriodic() override { return CheckAttractiveness(); }
};
