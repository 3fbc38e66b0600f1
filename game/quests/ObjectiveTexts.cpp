/*
 * Looks up label texts, turns fractions into percent figures and sorts option lists. The language
 * object keeps one selected folder, which the Folder functions change and the Selected functions
 * read, so the order of calls decides which table a label comes from.
 */
#include "game/quests/ObjectiveTexts.h"

#include "base/Application/LanguageImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::wstring FolderText(const std::wstring& folder, const std::wstring& label)
{
    // The selection outlasts the call: after GlobalText, SelectedText reads from "global" too.
    LANGUAGE()->SelectFolder(folder);
    return SelectedText(label);
}

std::wstring FolderPlural(const std::wstring& folder, const std::wstring& label)
{
    LANGUAGE()->SelectFolder(folder);
    return SelectedPlural(label);
}

std::wstring SelectedText(const std::wstring& label)
{
    return LANGUAGE()->GetText(label).textual;
}

std::wstring SelectedPlural(const std::wstring& label)
{
    return LANGUAGE()->GetText(label).textualplural;
}

std::wstring GlobalText(const std::wstring& label)
{
    return FolderText(L"global", label);
}

std::int32_t PercentOf(float fraction)
{
    const double percent = static_cast<double>(fraction) * 100.0;
    // NaN fails both range tests below and would reach the cast, so it is caught first.
    if (std::isnan(percent))
    {
        return 0;
    }
    if (percent >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (percent <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(percent);
}

void SortOptionsAfterFirst(std::vector<ParameterOption>& options)
{
    // On an empty list begin() + 1 would already be out of range.
    if (options.size() > 1)
    {
        std::sort(options.begin() + 1, options.end(),
                  [](const ParameterOption& a, const ParameterOption& b)
                  { return a.value != b.value ? a.value < b.value : a.label < b.label; });
    }
}

void SortOptionsByLabelAfterFirst(std::vector<ParameterOption>& options)
{
    if (options.size() > 1)
    {
        // The stable sort keeps options with equal labels in their earlier order.
        std::stable_sort(options.begin() + 1, options.end(),
                         [](const ParameterOption& a, const ParameterOption& b) { return a.label < b.label; });
    }
}
