#pragma once
// The shop catalogue. So far the least of it: the catalogue price of a data object; the shops'
// categories, entries and purchases come with trading.
#include <cstdint>
#include <string>

struct ScreensHooks;

class Kontor
{
public:
    // The data object's long "price"; 0 when the object or the parameter is missing (nothing is
    // added to the data). It needs no shop, so it is asked of the class.
    static std::int32_t GetItemPrice(const std::wstring& objectName, const std::wstring& folder);
};

// What the item buttons ask of the economy: resale values and catalogue prices.
void AddEconomyItemScreensHooks(ScreensHooks& hooks);
