#pragma once
// The indication entries of the animal, visitor and terrain-cell pages, in display order, and
// the animal's age line: what the page fillers hand the indication grid and the header.
#include "game/screens/ObjectInfoPage.h"

#include <cstdint>
#include <string>
#include <vector>

class GameObjectPtr;

// The entries of the animal's environment, status (none), social behaviour, motion and fodder
// pages; false for a page that animals do not have.
bool CollectAnimalPageEntries(const GameObjectPtr& animal, std::int32_t page, std::vector<IndicationEntry>& entries);
// The age in 30-day months and 360-day years ("11 months", "1 year", "0 days"); false when it
// cannot be told: no LIFECOUNT, a damaged one below 0, or a calendar without ticks per day.
bool AnimalAgeLine(const GameObjectPtr& animal, std::wstring& text);
// The entries of the visitor's service, fun and park pages; false for any other page.
bool CollectVisitorPageEntries(const GameObjectPtr& visitor, std::int32_t page, std::vector<IndicationEntry>& entries);
// One entry per good the cell's ground yields, the amount in kilograms.
void CollectCellYieldEntries(const GameObjectPtr& cell, std::vector<IndicationEntry>& entries);
