// The indication entries of the panel's own page: the object's status messages and the goods
// it stocks.
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/VariableTypeName.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{
// A parameter as a whole number: cut to a range the conversion can hold (a damaged message may
// carry "1e30"), a value that is not a number as 0.
std::wstring IndicationWholeText(float value)
{
    // The cut must come before the cast, because converting a floating-point value outside the
    // integer's range is undefined; 1.0e15 fits well inside 64 bits. A value that is not a number
    // is tested separately, as no comparison in the clamp would catch it. The cast drops decimals:
    // 7.9 gives "7".
    constexpr double kLimit = 1.0e15;
    const double whole = std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), -kLimit, kLimit);
    return std::to_wstring(static_cast<std::int64_t>(whole));
}

// Written as "0 unless above 0" so that a value that is not a number shows empty.
float IndicationClamp01(float value)
{
    if (!(value > 0.0f))
    {
        return 0.0f;
    }
    return value < 1.0f ? value : 1.0f;
}

// Decimals are dropped, not rounded: 0.456 gives "45%". Both callers pass a value already cut to 0
// to 1, which keeps the cast in range.
std::wstring PercentText(float value)
{
    return std::to_wstring(static_cast<std::int32_t>(value * 100.0f)) + L"%";
}

std::wstring NeedName(std::int32_t code)
{
    return ToWide(NeedCodes::GetName(static_cast<NeedCode>(code)));
}

// The text of a label in a folder; the folder stays selected.
std::wstring FolderText(const wchar_t* folder, const std::wstring& label)
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(folder);
    return language->GetText(label).textual;
}
} // namespace

// Adds one entry per message, in the order collected. The label is tested before the number of
// parameters; a "blocked" message, or one whose parameters fit no case, still appears with its
// name and tooltip but gets no value or text here.
void GuiObjectInfo::CollectMessageIndications(const GameObjectPtr& object, std::vector<IndicationEntry>& entries)
{
    if (!object)
    {
        return;
    }
    LANGUAGE()->SelectFolder(L"localmessage");
    std::vector<GuiLocalMessage> messages;
    ScreensHooks::Tell(&ScreensHooks::collectLocalMessages, object->GetId(), messages);
    for (const GuiLocalMessage& message : messages)
    {
        IndicationEntry entry;
        entry.messageName = message.label;
        entry.toolTip = message.text;
        const std::vector<std::wstring>& parameters = message.parameters;
        if (message.label.size() >= 7 && message.label.find(L"disease") != std::wstring::npos)
        {
            // A disease message carries its share in the second parameter, so "0.5" there gives a
            // half bar and "50%". With any other number of parameters the value is left alone
            // rather than read from the wrong place.
            if (parameters.size() == 2)
            {
                entry.value = IndicationClamp01(ParseFloatText(parameters[1]));
                entry.valueText = PercentText(entry.value);
            }
        }
        else if (message.label.find(L"blocked") != std::wstring::npos)
        {
        }
        else if (parameters.size() == 1)
        {
            entry.value = IndicationClamp01(ParseFloatText(parameters[0]));
            entry.valueText = PercentText(entry.value);
        }
        else if (parameters.size() == 2)
        {
            // The text is first over second in both cases, but the bar's division turns round for
            // "highherdsize". Parameters 3 and 4 normally give "3/4" and a bar of 0.75; for a herd
            // that is too large, 12 and 10 give "12/10" and a bar of 10/12, about 0.83.
            const float a = ParseFloatText(parameters[0]);
            const float b = ParseFloatText(parameters[1]);
            if (message.label == L"highherdsize")
            {
                // A herd size of 0 would divide by zero: it shows an empty bar like any other.
                entry.value = a != 0.0f ? b / a : 0.0f;
            }
            else
            {
                entry.value = b != 0.0f ? a / b : 0.0f;
            }
            entry.valueText = IndicationWholeText(a) + L"/" + IndicationWholeText(b);
        }
        entries.push_back(std::move(entry));
    }
}

void GuiObjectInfo::CollectStockIndications(std::vector<IndicationEntry>& entries, const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    const bool isFeeder = object->TestBool(FEEDER);
    std::vector<StockEntry> stock;
    CollectStock(object, stock);
    for (const StockEntry& good : stock)
    {
        IndicationEntry entry;
        entry.value = good.maximum != 0.0f ? good.amount / good.maximum : 0.0f;
        entry.messageName = good.needName;
        entry.toolTip = FolderText(L"need", good.needName);
        // A feeder's bar is either full or empty: whatever is left above 0 counts as full, and an
        // empty one swaps its tooltip for the "fill" text. The value text below still gives the
        // real amounts.
        if (isFeeder)
        {
            if (entry.value > 0.0f)
            {
                entry.value = 1.0f;
            }
            else
            {
                entry.toolTip = FolderText(L"blogmessage", L"fill");
            }
        }
        const std::wstring unit = FolderText(L"global", L"kg");
        // Each number picks its own decimals, so a small rest stays visible: 0.34 of 20 reads
        // "0.3/20" before the unit, where no decimals would give "0/20".
        entry.valueText = FormatStockAmount(good.amount, good.amount < 1.0f ? 1 : 0) + L"/" +
                          FormatStockAmount(good.maximum, good.maximum < 1.0f ? 1 : 0) + L" " + unit;
        entries.push_back(std::move(entry));
    }
}

// Sums the goods of the object and its direct children; children of children are not visited. The
// map merges a good held in several places into one entry and puts the entries in rising order of
// need code. A child id that no longer resolves to an object is passed over.
void GuiObjectInfo::CollectStock(const GameObjectPtr& object, std::vector<StockEntry>& entries)
{
    std::map<std::int32_t, std::pair<float, float>> stock;
    AddObjectStock(stock, object);
    if (object && object->HasULongList(CHILDIDLIST) && SingletonExists<GameObjectManager>())
    {
        for (std::uint32_t id : *object->ULongListAt(CHILDIDLIST))
        {
            if (const GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(id))
            {
                AddObjectStock(stock, child);
            }
        }
    }
    for (const auto& [code, values] : stock)
    {
        entries.push_back(StockEntry{NeedName(code), values.first, values.second});
    }
}

void GuiObjectInfo::AddObjectStock(std::map<std::int32_t, std::pair<float, float>>& stock, const GameObjectPtr& object)
{
    // An object without DECAY adds nothing, even if it holds goods, because the share left could
    // not be worked out.
    if (!object || !object->HasFloat(DECAY))
    {
        return;
    }
    const float decay = *object->FloatAt(DECAY);
    std::vector<std::pair<std::int32_t, float>> goods;
    ScreensHooks::Tell(&ScreensHooks::collectGoodsStock, object, goods);
    for (const auto& [code, value] : goods)
    {
        if (value != 0.0f)
        {
            // A code seen for the first time starts at 0 and 0, so adding works at once. 20 at a
            // decay of 0.25 adds 15 to the amount and 20 to the maximum; a child with 10 of the
            // same good at 0.5 brings the pair to 20 and 30.
            std::pair<float, float>& element = stock[code];
            element.first += (1.0f - decay) * value;
            element.second += value;
        }
    }
}
