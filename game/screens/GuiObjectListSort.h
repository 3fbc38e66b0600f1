#pragma once
// The row comparators of the object lists and the one sort direction all lists share. A
// comparator is a strict weak ordering, as the stable sort needs: a row whose object is gone, or
// whose key is missing or not a number, sorts after every row that has one, and such rows are
// equal among themselves, in either direction.
#include <cstdint>

class GuiObjectListEntry;

using ObjectListComparator = bool (*)(const GuiObjectListEntry* a, const GuiObjectListEntry* b);

// False at start; a list's sort button writes it just before that list rebuilds, and every list
// sorts in the direction last written by any of them.
extern bool ObjectListSortDescending;

// OBJECTNAME as stored (empty without one), code unit by code unit.
bool CompareByName(const GuiObjectListEntry* a, const GuiObjectListEntry* b);
// SATISFACTION; missing when the object has none.
bool CompareBySatisfaction(const GuiObjectListEntry* a, const GuiObjectListEntry* b);
// The economy's resale value.
bool CompareBySaleValue(const GuiObjectListEntry* a, const GuiObjectListEntry* b);
// The attractiveness the AI computes.
bool CompareByAttractiveness(const GuiObjectListEntry* a, const GuiObjectListEntry* b);
// ATTRACTIVENESSLEVEL, 0 without one.
bool CompareByAttractivenessLevel(const GuiObjectListEntry* a, const GuiObjectListEntry* b);
// SALARY, 0 without one.
bool CompareBySalary(const GuiObjectListEntry* a, const GuiObjectListEntry* b);
// INCOMETOTAL - MAINTENANCETOTAL in 64 bits when the object keeps totals, else INCOME minus the
// computed maintenance (0 without MAINTENANCE).
bool CompareByProfit(const GuiObjectListEntry* a, const GuiObjectListEntry* b);
// The computed maintenance, highest first in the ascending direction.
bool CompareByMaintenance(const GuiObjectListEntry* a, const GuiObjectListEntry* b);
// The value of the need "work"; missing when the object has no such need.
bool CompareByWorkNeed(const GuiObjectListEntry* a, const GuiObjectListEntry* b);

// The profit a facility row shows and sorts by (see CompareByProfit).
class GameObjectPtr;
std::int64_t ObjectListProfit(const GameObjectPtr& object);
