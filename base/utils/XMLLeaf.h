#pragma once
// Text forms of typed leaf values, shared by the tree writer, the streaming writer and the
// reader: decimal numbers, floats as the shortest text that reads back exactly, narrow strings with "%20" for
// blanks, wide strings and vectors as lower-case hexadecimal bytes in memory order.
#include "base/utils/XMLTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

// Two lower-case hexadecimal characters, high digit first.
std::string ByteToHex(std::uint8_t byte);
void AppendHexBytes(std::string& out, const void* bytes, std::size_t count);

// The value text of a stored leaf (scalar or vector).
void AppendValueText(std::string& out, const XMLValue& value);
// "name.code" or "name.vcode".
void AppendLeafTag(std::string& out, std::string_view name, XMLType type, bool isVector);

// Reads a value text into a leaf of the given type; false when the text does not hold one.
// Texts and vectors take their room from the pool (none: the heap).
bool ParseLeafValue(XMLType type, bool isVector, std::string_view text, XMLValue& out, XMLNodePool* pool = nullptr);

// Typed access to a leaf's data.
template <XMLType T> void StoreScalar(XMLValue& node, const XMLValueOf<T>& value, XMLNodePool* pool = nullptr);
template <XMLType T> XMLValueOf<T> LoadScalar(const XMLValue& node);
// The scalar value text of a typed value.
template <XMLType T> void AppendTypedText(std::string& out, const XMLValueOf<T>& value);
// The bytes of a number value, as a vector element (lowest byte first).
template <XMLType T> void AppendTypedHex(std::string& out, const XMLValueOf<T>& value);
