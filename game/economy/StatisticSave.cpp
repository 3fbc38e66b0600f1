// The statistics in a saved game: the element "monthdata" with the current figures, the birth
// counter and the month records.
#include "game/economy/Statistic.h"

#include "base/utils/LogFormat.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"
#include "game/economy/EcoSimImpl.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <string>
#include <utility>

namespace
{
// Documents before this version hold no statistics.
constexpr std::int32_t kFirstVersionWithStatistics = 27;

// The five satisfaction figures under their leaf names, in the order of the save; a month record
// and the current figures name them alike.
template <class Float>
auto SatisfactionLeaves(Float* animal, Float* visitor, Float* adrenalin, Float* staff, Float* plant)
{
    // The array has a single element type, so all five pointers must be of the same type. A leaf
    // of another type cannot join the list and needs its own call in both saving and loading.
    return std::array{std::pair{"animalsatisfaction", animal}, std::pair{"visitorsatisfaction", visitor},
                      std::pair{"visitoradrenalin", adrenalin}, std::pair{"staffsatisfaction", staff},
                      std::pair{"plantsatisfaction", plant}};
}

// Serves both directions: a const record gives pointers to const for saving, a mutable one gives
// pointers that loading writes through. The pointers refer into the record, which must outlive the
// array. A name changed here changes in saving and loading alike, and older saves would no longer
// match it.
template <class Record> auto SatisfactionLeaves(Record& r)
{
    return SatisfactionLeaves(&r.animalSatisfaction, &r.visitorSatisfaction, &r.visitorAdrenalin, &r.staffSatisfaction,
                              &r.plantSatisfaction);
}

template <class Current> auto CurrentSatisfactionLeaves(Current& c)
{
    return SatisfactionLeaves(&c.m_animalSatisfaction, &c.m_visitorSatisfaction, &c.m_visitorAdrenalin,
                              &c.m_staffSatisfaction, &c.m_plantSatisfaction);
}

// The current counts but the month's new visitors, which older saves lack.
template <class Current> auto CurrentCountLeaves(Current& c)
{
    // These names carry the prefix "num", unlike those of a month record in CountLeaves, so the
    // two lists cannot be merged without changing the save format.
    return std::array{std::pair{"numvisitors", &c.m_visitors},      std::pair{"numanimals", &c.m_animals},
                      std::pair{"numstaffs", &c.m_staffs},          std::pair{"numanimaldevices", &c.m_animalDevices},
                      std::pair{"numservices", &c.m_services},      std::pair{"numplants", &c.m_plants},
                      std::pair{"numdecorations", &c.m_decorations}};
}

template <class Record> auto CountLeaves(Record& r)
{
    return std::array{std::pair{"visitors", &r.visitors},      std::pair{"staffs", &r.staffs},
                      std::pair{"animals", &r.animals},        std::pair{"animaldevices", &r.animalDevices},
                      std::pair{"services", &r.services},      std::pair{"plants", &r.plants},
                      std::pair{"decorations", &r.decorations}};
}

template <class Record> auto MoneyLeaves(Record& r)
{
    return std::array{std::pair{"moneyaccount", &r.moneyAccount}, std::pair{"totalincome", &r.totalIncome},
                      std::pair{"totaloutgo", &r.totalOutgo}};
}

template <class Record> auto DateLeaves(Record& r)
{
    return std::array{std::pair{"monthcounter", &r.monthCounter}, std::pair{"year", &r.year},
                      std::pair{"month", &r.month}};
}

// How many records a "monthdata" element can give: up to its highest record element present,
// and never more than it has children, so neither a "monthdatasize" nor an index far beyond the
// document sizes the history.
std::size_t RecordSlots(const XMLNodeMap* element, std::uint32_t size)
{
    // Without an element there is nothing to count, and the history loads empty.
    if (!element)
    {
        return 0;
    }
    std::size_t slots = 0;
    for (const XMLNodeEntry& child : *element)
    {
        const std::string_view name = child.Name();
        std::uint32_t index = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
        // Only names that are a number from end to end count, so "monthdatasize" and "12a" are
        // passed over. A number too large for 32 bits is reported as an error and passed over too.
        if (error == std::errc() && end == name.data() + name.size() && index < size)
        {
            // The highest index decides, not the number of hits: with a size of 4, elements "0"
            // and "3" give 4 slots, and the gap between them keeps its place.
            slots = std::max<std::size_t>(slots, std::size_t{index} + 1);
        }
    }
    // The children include the plain figures as well as the records, so this is only an upper
    // limit: an element with 20 children whose highest record is "5000" gives 20 slots.
    return std::min(slots, element->size());
}

// Writes into the element the caller has entered and stops at the first leaf that fails.
// LoadRecord reads the same names, so a leaf added here has to be added there too.
bool SaveRecord(XMLDocument& document, const MonthRecord& record)
{
    for (const auto& [name, value] : SatisfactionLeaves(record))
    {
        if (!document.SetFloat(name, *value))
        {
            return false;
        }
    }
    for (const auto& [name, value] : CountLeaves(record))
    {
        if (!document.SetULong(name, *value))
        {
            return false;
        }
    }
    if (!document.SetULong("newvisitors", record.newVisitors) || !document.SetInt("parklevel", record.parkLevel) ||
        !document.SetDouble("parksellvalue", record.parkSellValue))
    {
        return false;
    }
    for (const auto& [name, value] : MoneyLeaves(record))
    {
        if (!document.SetInt64(name, *value))
        {
            return false;
        }
    }
    for (const auto& [name, value] : DateLeaves(record))
    {
        if (!document.SetUShort(name, *value))
        {
            return false;
        }
    }
    return document.SetStringIntMap("incomeaccounts", record.incomeAccounts) &&
           document.SetStringIntMap("outgoaccounts", record.outgoAccounts);
}
} // namespace

// Every failed write ends the save with false. Load depends on the layout: the current figures,
// "birthcounter", "monthdatasize" and the numbered records all lie directly under "monthdata".
bool Statistic::Save(XMLDocument& document) const
{
    XMLEnteredElement monthData(document, "monthdata", false);
    if (!monthData)
    {
        return false;
    }
    for (const auto& [name, value] : CurrentSatisfactionLeaves(*this))
    {
        if (!document.SetFloat(name, *value))
        {
            return false;
        }
    }
    if (!document.SetInt("parklevel", m_parkLevel) || !document.SetDouble("parksellvalue", m_parkSellValue))
    {
        return false;
    }
    for (const auto& [name, value] : CurrentCountLeaves(*this))
    {
        if (!document.SetUInt(name, *value))
        {
            return false;
        }
    }
    // Kept out of CurrentCountLeaves because loading treats this leaf as optional, while the
    // others count towards completeness.
    if (!document.SetUInt("numnewvisitorsthismonth", m_newVisitorsThisMonth))
    {
        return false;
    }
    {
        // The enclosing block ends the visit to "birthcounter" before "monthdatasize" is written,
        // which belongs beside it and not inside it.
        XMLEnteredElement births(document, "birthcounter", false);
        if (!births || !document.SetULong("size", static_cast<std::uint32_t>(m_birthCounter.size())))
        {
            return false;
        }
        // By kind, so the same counter always gives the same text.
        const std::map<std::string, std::uint32_t> sorted(m_birthCounter.begin(), m_birthCounter.end());
        std::uint32_t position = 0;
        for (const auto& [kind, count] : sorted)
        {
            // Entries are named "0", "1", "2" and so on without a gap, because LoadBirthCounter
            // asks for them in that order and fails at the first one missing.
            XMLEnteredElement entry(document, std::to_string(position++), false);
            if (!entry || !document.SetString("kind", kind) || !document.SetULong("value", count))
            {
                return false;
            }
        }
    }
    // Load takes this number as the upper limit for record indexes, so it has to cover all records
    // written below.
    if (!document.SetULong("monthdatasize", static_cast<std::uint32_t>(m_months.size())))
    {
        return false;
    }
    for (std::size_t i = 0; i < m_months.size(); ++i)
    {
        XMLEnteredElement record(document, std::to_string(i), false);
        // A record that cannot be written fails the block: a history with a hole would load short.
        if (!record || !SaveRecord(document, m_months[i]))
        {
            return false;
        }
    }
    return true;
}

// The history is emptied first, whatever the version. A document of version 26 then returns true
// with no records; from 27 on, the block must be present or the load fails.
bool Statistic::Load(XMLDocument& document, std::int32_t version)
{
    m_months.clear();
    if (version < kFirstVersionWithStatistics)
    {
        return true;
    }
    XMLEnteredElement monthData(document, "monthdata", false);
    if (!monthData)
    {
        return false;
    }
    // Has to come before the figures are read, or it would set the loaded counts back to 0.
    ResetCounts();
    // The result is not used: a missing current figure does not fail the load, whereas a faulty
    // birth counter below does.
    LoadCurrentFigures(document);
    bool result = LoadBirthCounter(document);
    if (!result)
    {
        return false;
    }
    std::uint32_t size = 0;
    if (!document.GetULong("monthdatasize", size))
    {
        return false;
    }
    const std::size_t count = RecordSlots(document.CurrentElement(), size);
    // A shortfall is logged but is no failure: with a size of 12 and only records "0" to "9"
    // present, ten are loaded and the result stays true.
    if (count < size)
    {
        LogConsoleFormat(LOGSOURCE(), L"monthdata: # month records saved, # present", size, count);
    }
    m_months.resize(count);
    for (std::size_t i = 0; i < count && result; ++i)
    {
        // A record missing in the middle leaves a default one in its slot, so those after it keep
        // their index. A record that is present but incomplete sets the result to false and ends
        // the loop, leaving the later slots at their defaults.
        XMLEnteredElement record(document, std::to_string(i), true);
        if (record)
        {
            result = LoadRecord(document, m_months[i]);
        }
    }
    return result;
}

// Returns whether all required leaves were found, but reads on after a miss.
bool Statistic::LoadCurrentFigures(XMLDocument& document)
{
    bool complete = true;
    for (const auto& [name, value] : CurrentSatisfactionLeaves(*this))
    {
        // The read stands left of the && on purpose: the other way round, the first miss would
        // skip the reading of all later leaves. LoadRecord uses the same order.
        complete = document.GetFloat(name, *value) && complete;
    }
    complete = document.GetInt("parklevel", m_parkLevel) && complete;
    complete = document.GetDouble("parksellvalue", m_parkSellValue) && complete;
    for (const auto& [name, value] : CurrentCountLeaves(*this))
    {
        complete = document.GetUInt(name, *value) && complete;
    }
    // Left out of the result, since saves without this leaf are still complete.
    document.GetUInt("numnewvisitorsthismonth", m_newVisitorsThisMonth, true);
    return complete;
}

// Replaces the counter. A save without "birthcounter" is accepted and leaves it empty; a counter
// without its "size" fails.
bool Statistic::LoadBirthCounter(XMLDocument& document)
{
    m_birthCounter.clear();
    XMLEnteredElement births(document, "birthcounter", true);
    if (!births)
    {
        return true;
    }
    std::uint32_t size = 0;
    bool result = document.GetULong("size", size);
    // The first missing entry ends the read, so a large "size" costs no more than the entries.
    for (std::uint32_t position = 0; position < size && result; ++position)
    {
        XMLEnteredElement entry(document, std::to_string(position), false);
        if (!entry)
        {
            result = false;
            break;
        }
        std::string kind;
        std::uint32_t value = 0;
        const bool hasKind = document.GetString("kind", kind);
        const bool hasValue = document.GetULong("value", value);
        // An entry counts only with both its parts. If one is missing, nothing is stored for it
        // and the loop ends, while the entries read before it stay in the counter.
        if (hasKind && hasValue)
        {
            m_birthCounter[kind] = value;
        }
        result = hasKind && hasValue;
    }
    return result;
}

// Fills the record as far as the leaves allow and returns false if a required one was missing. The
// satisfaction figures, counts, new visitors, park level, money and date are required; the sell
// value and the account maps are not.
bool Statistic::LoadRecord(XMLDocument& document, MonthRecord& record) const
{
    bool result = true;
    for (const auto& [name, value] : SatisfactionLeaves(record))
    {
        result = document.GetFloat(name, *value) && result;
    }
    for (const auto& [name, value] : CountLeaves(record))
    {
        result = document.GetULong(name, *value) && result;
    }
    // Older saves have no "newvisitors": its absence is not logged, yet the record is incomplete.
    result = document.GetULong("newvisitors", record.newVisitors, true) && result;
    result = document.GetInt("parklevel", record.parkLevel) && result;
    // A record without its sell value is still whole.
    document.GetDouble("parksellvalue", record.parkSellValue);
    for (const auto& [name, value] : MoneyLeaves(record))
    {
        result = document.GetInt64(name, *value) && result;
    }
    for (const auto& [name, value] : DateLeaves(record))
    {
        result = document.GetUShort(name, *value) && result;
    }
    // A missing account map is only logged; the entries added below then stand in for it with
    // zeros.
    if (!document.GetStringIntMap("incomeaccounts", record.incomeAccounts))
    {
        LogConsoleFormat(LOGSOURCE(), L"'incomeaccounts' wurde nicht gefunden");
    }
    if (!document.GetStringIntMap("outgoaccounts", record.outgoAccounts))
    {
        LogConsoleFormat(LOGSOURCE(), L"'outgoaccounts' wurde nicht gefunden");
    }
    // Gives the record an entry on both sides for each type the economy lists now. try_emplace
    // keeps loaded values: with "food" saved as 50 and the economy listing "food" and "staff",
    // "food" stays 50 and "staff" becomes 0.
    for (const std::string& type : ECOSIM()->GetAccountTypes())
    {
        record.incomeAccounts.try_emplace(type, 0);
        record.outgoAccounts.try_emplace(type, 0);
    }
    return result;
}
