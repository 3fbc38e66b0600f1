#pragma once
// The bundled GUI layout tables ("data/init/menu/<layout>.txt.utf8") as the whole-program tests
// read them: where a named part lies in the window, to click it or to read its colour.
#include <filesystem>
#include <string>
#include <vector>

namespace e2e
{
// A part of a layout table, its rectangle relative to the window.
struct LayoutRect
{
    std::string type;
    std::string name;
    double x = 0, y = 0, width = 0, height = 0;
    // The cells after the rectangle (a vector's counts and offsets).
    std::vector<std::string> rest;

    // The centre in pixels of the program's 1024 x 768 window.
    int CentreX() const { return static_cast<int>((x + width / 2) * 1024); }
    int CentreY() const { return static_cast<int>((y + height / 2) * 768); }
};

// Every part of the table file, in its order (the heading row left out).
std::vector<LayoutRect> ReadLayoutTable(const std::filesystem::path& table);
// The bundled layout of that name.
std::vector<LayoutRect> ReadBundledLayout(const std::string& layout);
// The first part of that name (and type, when one is given); an empty one when there is none.
LayoutRect FindLayoutRect(const std::vector<LayoutRect>& rects, const std::string& name, const std::string& type = {});
// The window pixel of the centre of the bundled layout's part; false when there is none.
bool LayoutCentre(const std::string& layout, const std::string& name, int& x, int& y);
// Whether the window pixel lies under the park's front menu: its bar (the bundled "frontmenu"
// layout's "background"), widened by the pixels a 5 x 5 mean around a point reaches. The park is
// hidden there, so a run neither clicks nor reads the park at such a pixel. True when the layout
// has no bar, so that a run whose points cannot be checked says so.
bool UnderFrontMenuBar(int x, int y);
} // namespace e2e
