#pragma once
// Lists of codes written as single codes and closed ranges ({130, 132} is 130, 131, 132), for
// filling the code tables from the lists they are given in.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

struct CodeRange
{
    CodeRange(std::int32_t code) : first(code), last(code) {}
    CodeRange(std::int32_t from, std::int32_t to) : first(from), last(to) {}
    std::int32_t first;
    std::int32_t last;
};

using CodeList = std::initializer_list<CodeRange>;

// Calls set(code) for every code of the list that the table has room for.
template <class Table, class Value> void SetCodes(std::vector<Table>& table, CodeList codes, Value value)
{
    for (const CodeRange& range : codes)
    {
        for (std::int32_t code = range.first; code <= range.last; ++code)
        {
            if (code >= 0 && static_cast<std::size_t>(code) < table.size())
            {
                table[static_cast<std::size_t>(code)] = value;
            }
        }
    }
}

template <class Visit> void ForEachCode(CodeList codes, Visit visit)
{
    for (const CodeRange& range : codes)
    {
        for (std::int32_t code = range.first; code <= range.last; ++code)
        {
            visit(code);
        }
    }
}
