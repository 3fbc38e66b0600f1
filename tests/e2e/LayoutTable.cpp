#include "LayoutTable.h"

#include "TempFolder.h"

#include <filesystem>
#include <sstream>

namespace e2e
{
std::vector<LayoutRow> ReadLayoutTable(const std::string& layout)
{
    std::vector<LayoutRow> rows;
    std::istringstream lines(
        testsupport::ReadFile(std::filesystem::path(MENAGERIE_SOURCE_DIR) / "data/init/menu" / (layout + ".txt.utf8")));
    std::string line;
    while (std::getline(lines, line))
    {
        std::vector<std::string> cells;
        std::istringstream row(line);
        std::string cell;
        while (std::getline(row, cell, '|'))
        {
            cells.push_back(cell);
        }
        if (cells.size() < 8 || cells[0] == "Type")
        {
            continue;
        }
        LayoutRow entry{
            cells[0], cells[1], std::stod(cells[4]), std::stod(cells[5]), std::stod(cells[6]), std::stod(cells[7]), {}};
        entry.rest.assign(cells.begin() + 8, cells.end());
        rows.push_back(std::move(entry));
    }
    return rows;
}

LayoutRow FindLayoutRow(const std::vector<LayoutRow>& rows, const std::string& name, const std::string& type)
{
    for (const LayoutRow& row : rows)
    {
        if (row.name == name && (type.empty() || row.type == type))
        {
            return row;
        }
    }
    return {};
}
} // namespace e2e
