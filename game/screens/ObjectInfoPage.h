#pragma once
// The pages of the object information panels and the records their rows are drawn with.
#include <cstdint>
#include <string>

namespace gui
{
class LifeBar;
class Picture;
class Text;
} // namespace gui

// Page numbers; 6 and 10 have no name and are never offered, 15 has no tab.
enum ObjectInfoPage : std::int32_t
{
    PageNone = 0,
    PageMostUrgentNeed = 1,
    PageEnvironment = 2,
    PageStatus = 3,
    PageSocialBehaviour = 4,
    PageMotion = 5,
    PageFodder = 7,
    PageStatistic = 8,
    PageBuildInfo = 9,
    PageGuestBook = 11,
    PageService = 12,
    PageGlobal = 13,
    PageAnimals = 14,
    PageRide = 15,
    PageVisitors = 16,
    PageFun = 17,
    PagePark = 18,
};

inline constexpr std::int32_t kObjectInfoPageCount = 19;

// A label/value row whose value may be a bar instead.
struct InfoTextRow
{
    gui::Text* label = nullptr;
    gui::Text* value = nullptr;
    gui::LifeBar* bar = nullptr;
    gui::Picture* barBackground = nullptr;
};

struct InfoColumnRow
{
    gui::Text* first = nullptr;
    gui::Text* second = nullptr;
    gui::Text* third = nullptr;
};

// One place of the indication grid. The bar belongs to the cell and is rebuilt only when the
// message it shows changes.
struct IndicationCell
{
    std::wstring messageName;
    gui::Picture* icon = nullptr;
    gui::LifeBar* bar = nullptr;
    gui::Text* value = nullptr;
};

// What a page filler hands the indication grid, one per indication in display order.
struct IndicationEntry
{
    std::wstring messageName;
    std::wstring toolTip;
    std::wstring valueText;
    float value = 0.0f;
};
