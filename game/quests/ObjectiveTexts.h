#pragma once
// Small lookups the game's objectives share: a label's text in a language folder (the folder
// names such as "plant\" + kind are table keys, never paths), the percent figure of a fraction,
// and the option lists of the objective editor.
#include "base/quest/ObjectiveParameter.h"

#include <cstdint>
#include <string>
#include <vector>

// Selects the folder (a folder the tables lack keeps the one selected before) and copies the
// label's textual text.
std::wstring FolderText(const std::wstring& folder, const std::wstring& label);
// The same with the plural text.
std::wstring FolderPlural(const std::wstring& folder, const std::wstring& label);
// The label's texts in the folder selected now.
std::wstring SelectedText(const std::wstring& label);
std::wstring SelectedPlural(const std::wstring& label);
// The label of the "global" folder.
std::wstring GlobalText(const std::wstring& label);

// fraction x 100 truncated toward zero; NaN gives 0 and values beyond the 32-bit range the range's
// end (the plain conversion is undefined for them).
std::int32_t PercentOf(float fraction);

// Sorts the options after the first by value, then by label (wide characters by code).
void SortOptionsAfterFirst(std::vector<ParameterOption>& options);
// Sorts the options after the first by label.
void SortOptionsByLabelAfterFirst(std::vector<ParameterOption>& options);
