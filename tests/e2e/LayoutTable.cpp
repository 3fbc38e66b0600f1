/*
 * Splits the rows of a layout table at '|' into rectangles relative to the window, then finds
 * parts by name and turns them into window pixels. LayoutCentre and UnderFrontMenuBar both go
 * through ReadBundledLayout and FindLayoutRect, and both take a rectangle with an empty name to
 * mean that the part was not found.
 */
#include "LayoutTable.h"

#include "TempFolder.h"

#include <algorithm>
#include <sstream>

namespace e2e
{
std::vector<LayoutRect> ReadLayoutTable(const std::filesystem::path& table)
{
    std::vector<LayoutRect> rects;
    std::istringstream lines(testsupport::ReadFile(table));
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
        // The rectangle stands in cells 4 to 7, so a shorter row is dropped along with the
        // heading. Cells 2 and 3 are not kept.
        if (cells.size() >= 8 && cells[0] != "Type")
        {
            LayoutRect rect{
                cells[0], cells[1], std::stod(cells[4]), std::stod(cells[5]), std::stod(cells[6]), std::stod(cells[7]),
                {}};
            rect.rest.assign(cells.begin() + 8, cells.end());
            rects.push_back(std::move(rect));
        }
    }
    return rects;
}

std::vector<LayoutRect> ReadBundledLayout(const std::string& layout)
{
    return ReadLayoutTable(std::filesystem::path(MENAGERIE_SOURCE_DIR) / "data/init/menu" / (layout + ".txt.utf8"));
}

LayoutRect FindLayoutRect(const std::vector<LayoutRect>& rects, const std::string& name, const std::string& type)
{
    const auto found = std::ranges::find_if(rects, [&](const LayoutRect& rect)
                                            { return rect.name == name && (type.empty() || rect.type == type); });
    return found == rects.end() ? LayoutRect{} : *found;
}

bool LayoutCentre(const std::string& layout, const std::string& name, int& x, int& y)
{
    const LayoutRect rect = FindLayoutRect(ReadBundledLayout(layout), name);
    if (rect.name.empty())
    {
        return false;
    }
    x = rect.CentreX();
    y = rect.CentreY();
    return true;
}

bool UnderFrontMenuBar(int x, int y)
{
    constexpr int kReach = 3;
    // Looked up on the first call and kept for the rest of the process, so checking many pixels
    // reads the table once.
    static const LayoutRect bar = FindLayoutRect(ReadBundledLayout("frontmenu"), "background", "Picture");
    if (bar.name.empty())
    {
        return true;
    }
    // Both ends count: a bar with x 0.25 and width 0.5 takes in columns 253 to 771.
    return x >= static_cast<int>(bar.x * 1024) - kReach && x <= static_cast<int>((bar.x + bar.width) * 1024) + kReach &&
           y >= static_cast<int>(bar.y * 768) - kReach && y <= static_cast<int>((bar.y + bar.height) * 768) + kReach;
}
} // namespace e2e
