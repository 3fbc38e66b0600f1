#pragma once
// A fixed table of quest-file keywords and their numeric codes, both ways. Keywords compare
// exactly (case-sensitive); an unknown keyword gives code 0, an unknown code "none".
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class QuestKeywordTable
{
public:
    using Row = std::pair<std::int32_t, const char*>;

    explicit QuestKeywordTable(std::initializer_list<Row> rows);

    std::int32_t GetCode(std::string_view keyword) const;
    const std::string& GetKeyword(std::int32_t code) const;
    // Every code of the table in ascending order.
    const std::vector<std::int32_t>& GetSortedCodes() const { return m_sortedCodes; }
    std::size_t Size() const { return m_codes.size(); }

private:
    std::unordered_map<std::string, std::int32_t> m_codes;
    std::map<std::int32_t, std::string> m_keywords;
    std::vector<std::int32_t> m_sortedCodes;
};

// The three tables, each built the first time it is asked for.
const QuestKeywordTable& ObjectiveKeywordTable();
const QuestKeywordTable& CommandKeywordTable();
const QuestKeywordTable& QuestKindTable();
