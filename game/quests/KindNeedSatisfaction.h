#pragma once
// The common part of the animal and plant need objectives: the target, the need and the kind, read
// by the class itself (the editor lists none of them) and written back in the same leaf types, so
// a saved objective loads again. Counts are 32-bit: a park of more than 32,767 plants still
// passes.
#include "base/quest/DayChange.h"

#include <cstdint>
#include <string>

class KindNeedSatisfaction : public DayChange
{
public:
    // The console lines for a missing "need", "value" and "objectkind".
    struct LoadMessages
    {
        const wchar_t* need;
        const wchar_t* value;
        const wchar_t* kind;
    };

    KindNeedSatisfaction(std::int32_t keywordCode, LoadMessages messages);

    bool LoadParameters(XMLDocument* document, bool definition) override;
    bool SaveParameters(XMLDocument* document, bool definition) override;
    bool HasValue() override { return false; }
    void DeclareParameters() override {}

    // Nothing sets it before loading; an objective the editor makes unloaded wants full
    // satisfaction.
    float m_value = 1.0f;
    std::string m_need = "none";
    std::string m_objectKind = "all";

protected:
    // Sets the fulfilled flag (every counted object satisfied, at least one counted), clears the
    // day flag and shows "ok/counted".
    bool Conclude(std::int32_t ok, std::int32_t counted);

private:
    LoadMessages m_messages;
};
