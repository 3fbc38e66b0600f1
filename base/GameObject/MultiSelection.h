#pragma once
// The one process-wide set of objects the player selected together. A selected object shows it:
// its INDICATIONLAYERGEOMVISUALISATION holds "multiselection", and the empty text again once it is
// deselected.
#include <cstdint>
#include <set>

// False when the id is selected already or names no object.
bool MultiSelectAdd(std::uint32_t id);
void MultiSelectRemove(std::uint32_t id);
// Deselects everything; ids whose objects are gone are dropped as well.
void MultiSelectClear();
bool IsMultiSelected(std::uint32_t id);
const std::set<std::uint32_t>& GetMultiSelection();
