#pragma once
// Rows of a list that rebuilds often stand in the list's container without belonging to it: each
// leaves the container before it is deleted, so the container never holds a freed row and nothing
// is deleted twice.
#include "base/gui/components/Container.h"
#include <vector>

template <class Row> void GuiDeleteRows(std::vector<Row*>& rows)
{
    for (Row* row : rows)
    {
        if (row && row->parent)
        {
            row->parent->RemoveChildEntries(row);
            row->parent = nullptr;
        }
        delete row;
    }
    rows.clear();
}
