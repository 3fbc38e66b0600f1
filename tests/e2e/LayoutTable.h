#pragma once
// The rows of a bundled GUI layout table ("data/init/menu/<layout>.txt.utf8"), for tests that
// click where a button or a grid cell is drawn.
#include <string>
#include <vector>

namespace e2e
{
struct LayoutRow
{
    std::string type;
    std::string name;
    // The rectangle relative to the window.
    double x = 0, y = 0, width = 0, height = 0;
    // The cells after the rectangle (a vector's counts and offsets).
    std::vector<std::string> rest;

    int CentreX(int windowWidth) const { return static_cast<int>((x + width / 2) * windowWidth); }
    int CentreY(int windowHeight) const { return static_cast<int>((y + height / 2) * windowHeight); }
};

// Every row with a rectangle, the header passed over.
std::vector<LayoutRow> ReadLayoutTable(const std::string& layout);
// The first row of that name (and type, when one is given); an empty name when there is none.
LayoutRow FindLayoutRow(const std::vector<LayoutRow>& rows, const std::string& name, const std::string& type = {});
} // namespace e2e
