// The element grids of the GUI globals: one-column picture blocks, one-row text blocks, grids
// measured from template blocks (with the refused shapes and their console lines), and the
// unsigned 16-bit text.
#include "ScreenTest.h"

#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/utils/ErrorImpl.h"
#include "game/screens/GuiGlobals.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
class GuiGlobalsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        layer = std::make_unique<gui::Container>(nullptr, gui::GuiTypeContainer);
        layer->SetPixelRect(0, 0, 800, 600, true);
        ERROR()->consoleEnabled = true;
        // The hook calls back into this fixture object, which is why TearDown takes it off before
        // anything else is torn down.
        ERROR()->SetConsoleHook(NewCallback<MethodCallback1Param<GuiGlobalsTest, void, std::wstring>>(
            this, &GuiGlobalsTest::KeepConsoleLine));
    }
    void TearDown() override
    {
        ERROR()->SetConsoleHook(nullptr);
        layer.reset();
        ScreenTest::TearDown();
    }
    void KeepConsoleLine(std::wstring line) { console.push_back(std::move(line)); }
    bool Logged(const std::wstring& text) const
    {
        // A part of a line is enough for a match, so the tests can leave out whatever prefix the
        // message carries.
        for (const std::wstring& line : console)
        {
            if (line.find(text) != std::wstring::npos)
            {
                return true;
            }
        }
        return false;
    }

    // A block as a "_Vector" layout row makes it: cells of 40 x 30 pixels from (100, 50), 10
    // pixels apart across and 5 down; cells listed in skip are left out.
    template <class T>
    void Block(const std::wstring& base, std::int32_t columns, std::int32_t rows,
               const std::vector<std::pair<int, int>>& skip = {})
    {
        // A count below 1 still makes one cell in that direction. Block(L"thin", 0, 2) gives
        // thin_0_0 and thin_0_1, so the lookups have a cell to find whose reported shape is odd.
        for (std::int32_t column = 0; column < std::max(columns, 1); ++column)
        {
            for (std::int32_t row = 0; row < std::max(rows, 1); ++row)
            {
                if (std::find(skip.begin(), skip.end(), std::make_pair(column, row)) != skip.end())
                {
                    continue;
                }
                auto* cell = new T();
                cell->name = base + L"_" + std::to_wstring(column) + L"_" + std::to_wstring(row);
                layer->AddChild(cell, true, false);
                // The step is the cell size plus the gap, 40 + 10 across and 30 + 5 down; column
                // 2, row 1 therefore starts at (200, 85).
                cell->SetPixelRect(100 + column * 50, 50 + row * 35, 40, 30, true);
                // The counts are stored as given, not raised to 1 as in the loops, because the
                // code under test must see the 0 or -1.
                cell->vectorSizeX = columns;
                cell->vectorSizeY = rows;
                cell->vectorColumn = column;
                cell->vectorRow = row;
            }
        }
    }

    std::unique_ptr<gui::Container> layer;
    std::vector<std::wstring> console;
};

TEST_F(GuiGlobalsTest, ColumnsAndRowsReadOnlyTheirShape)
{
    // Cell 0_3 is left out, yet the column must still have five entries: its length comes from the
    // reported row count, not from the cells found.
    Block<gui::Picture>(L"bar", 1, 5, {{0, 3}});
    std::vector<gui::Picture*> pictures;
    ASSERT_TRUE(GuiGetElementColumn(L"bar", pictures, layer.get()));
    ASSERT_EQ(pictures.size(), 5u);
    EXPECT_EQ(pictures[4]->name, L"bar_0_4");
    EXPECT_EQ(pictures[3], nullptr) << "a missing element stays null";

    // These share their names with the pictures above, so the lookup has to tell them apart by
    // control type. Five rows make them unfit for a one-row read.
    Block<gui::Text>(L"bar", 1, 5);
    std::vector<gui::Text*> texts;
    EXPECT_FALSE(GuiGetElementRow(L"bar", texts, layer.get(), false));
    EXPECT_TRUE(Logged(L"only vectors with 1 row are allowed here!"));

    Block<gui::Text>(L"value", 3, 1);
    Block<gui::Picture>(L"value", 3, 1);
    ASSERT_TRUE(GuiGetElementRow(L"value", texts, layer.get(), true));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2]->name, L"value_2_0");
    // The front child is the text of the last column, although pictures with the same names were
    // added after the texts.
    EXPECT_EQ(layer->children.front(), texts[2]) << "brought in front of the pictures";
    std::vector<gui::Picture*> row;
    EXPECT_FALSE(GuiGetElementColumn(L"value", row, layer.get()));
    EXPECT_TRUE(Logged(L"only vectors with 1 colum are allowed here!"));

    // Earlier refusals have left lines behind; clearing them makes sure the next match comes from
    // this call.
    console.clear();
    Block<gui::Picture>(L"flat", 0, 0);
    EXPECT_FALSE(GuiGetElementColumn(L"flat", row, layer.get()));
    EXPECT_TRUE(Logged(L"dim in both directions smaller than 1"));
    // A count of -1 is refused silently, while the 0 x 0 block above is refused with a console
    // line.
    Block<gui::Picture>(L"plain", -1, -1);
    console.clear();
    EXPECT_FALSE(GuiGetElementColumn(L"plain", row, layer.get())) << "no block at all";
    EXPECT_TRUE(console.empty());
    EXPECT_FALSE(GuiGetElementColumn(L"missing", row, nullptr));

    // Only one of the two counts is below 1 here, so the block is accepted, with its two rows.
    Block<gui::Picture>(L"thin", 0, 2);
    ASSERT_TRUE(GuiGetElementColumn(L"thin", row, layer.get())) << "0 columns read as one";
    EXPECT_EQ(row.size(), 2u);
}

TEST_F(GuiGlobalsTest, GridTakesItsGeometryFromTheTemplatesAndDeletesThem)
{
    gui::Container grid(nullptr, gui::GuiTypeContainer);
    // The grid starts 20 pixels left of and 10 above the first template at (100, 50). These
    // offsets become its left and top margins.
    grid.SetPixelRect(80, 40, 400, 200, true);
    Block<gui::Picture>(L"item", 3, 2);
    std::int32_t width = 0;
    std::int32_t height = 0;
    ASSERT_TRUE(GuiSetupGridFromTemplates(&grid, layer.get(), L"item", width, height));
    // Width and height come back in pixels, whereas the grid's own fields are fractions of its 400
    // x 200 size: a 40 pixel column is stored as 0.1.
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(grid.columnCount, 3);
    ASSERT_EQ(grid.columnWidths.size(), 3u);
    for (float column : grid.columnWidths)
    {
        EXPECT_FLOAT_EQ(column, 40.0f / 400.0f);
    }
    EXPECT_FLOAT_EQ(grid.rowHeight, 30.0f / 200.0f);
    EXPECT_FLOAT_EQ(grid.gridLeft, 20.0f / 400.0f);
    EXPECT_FLOAT_EQ(grid.gridTop, 10.0f / 200.0f);
    // The gap is the distance between neighbouring cells less the cell size: 50 - 40 = 10 across
    // and 35 - 30 = 5 down, both 0.025 of the container.
    EXPECT_FLOAT_EQ(grid.columnSpacing, 10.0f / 400.0f);
    EXPECT_FLOAT_EQ(grid.rowSpacing, 5.0f / 200.0f);
    EXPECT_FLOAT_EQ(grid.gridX, grid.gridLeft);
    EXPECT_FLOAT_EQ(grid.gridY, grid.gridTop);
    EXPECT_TRUE(layer->children.empty()) << "the templates are gone";
}

TEST_F(GuiGlobalsTest, GridRefusesOrDegradesWithoutDividingByZero)
{
    struct Case
    {
        const char* what;
        std::int32_t columns;
        std::int32_t rows;
        std::vector<std::pair<int, int>> skip;
        std::int32_t gridWidth;
        bool result;
        // Null means that the "dim in both directions" line must not appear; the refusal or
        // success is then a quiet one.
        const wchar_t* logged;
    };
    const Case cases[] = {
        {"both counts below 1", 0, 0, {}, 400, false, L"dim in both directions smaller than 1"},
        {"negative count", -1, 2, {}, 400, false, nullptr},
        {"a cell missing", 2, 2, {{1, 1}}, 400, false, nullptr},
        {"no columns reported", 0, 2, {}, 400, true, nullptr},
        {"zero-size container", 2, 2, {}, 0, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        console.clear();
        // A refused case leaves its templates on the layer, and the next block uses the same item
        // names, so the old cells have to go first.
        layer->DeleteChildren();
        gui::Container grid(nullptr, gui::GuiTypeContainer);
        // Half of 0 is 0, so the zero-size case has neither width nor height to divide by.
        grid.SetPixelRect(80, 40, c.gridWidth, c.gridWidth / 2, true);
        Block<gui::Picture>(L"item", c.columns, c.rows, c.skip);
        std::int32_t width = 0;
        std::int32_t height = 0;
        EXPECT_EQ(GuiSetupGridFromTemplates(&grid, layer.get(), L"item", width, height), c.result);
        // Works in both directions: with a text given it must be found, and with null the fallback
        // text is searched for and must be absent.
        EXPECT_EQ(c.logged != nullptr, Logged(c.logged ? c.logged : L"dim in both")) << "console";
        EXPECT_EQ(layer->children.empty(), c.result) << "templates deleted only on success";
        // A division by zero in floats gives infinity or NaN rather than a crash, and isfinite
        // catches both.
        for (float value : {grid.gridLeft, grid.gridTop, grid.rowHeight, grid.columnSpacing, grid.rowSpacing})
        {
            EXPECT_TRUE(std::isfinite(value));
        }
        // The two columns are still counted, but their sizes, being fractions of nothing, are set
        // to 0.
        if (c.result && c.gridWidth == 0)
        {
            EXPECT_EQ(grid.columnCount, 2);
            EXPECT_FLOAT_EQ(grid.columnWidths[0], 0.0f);
            EXPECT_FLOAT_EQ(grid.rowHeight, 0.0f);
        }
        // A single column has no neighbour to measure a gap from, so its spacing is 0. The 0 x 0
        // case does not get here, as its result is false.
        if (c.result && c.columns == 0)
        {
            EXPECT_EQ(grid.columnCount, 1);
            EXPECT_FLOAT_EQ(grid.columnSpacing, 0.0f);
        }
    }
}

TEST_F(GuiGlobalsTest, UShortTextIsPlainDecimal)
{
    EXPECT_EQ(WStringFromUShort(0), L"0");
    EXPECT_EQ(WStringFromUShort(7), L"7");
    // The largest 16-bit value; read as signed it would come out as -1.
    EXPECT_EQ(WStringFromUShort(65535), L"65535");
}
} // namespace
