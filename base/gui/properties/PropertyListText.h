#pragma once
// The text of a list row cut back into elements.
#include "base/GameObject/VariableMaps.h"

#include <string>

namespace gui
{
// Cuts the next piece off the working text at the first separator. False (piece emptied) when
// the working text is empty; otherwise the piece is the text before the separator, or all of it
// when there is none, and the working text keeps what follows the separator. So "1,2,3" gives
// three pieces, ",," gives empty pieces in its places, and a "," at the end adds none.
bool NextToken(std::wstring& working, std::wstring& piece, wchar_t separator);

// The elements of list map L read from a row's text: one element per piece, each piece read in
// the element type's form. A position is written as three numbers joined by the same "," that
// joins elements, so positions take three pieces each; that way what a row shows reads back.
template <VariableMap L> VariableValue<L> ReadListText(const std::wstring& text);
} // namespace gui
