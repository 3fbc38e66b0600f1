#pragma once
// The outcome of reading or writing one key of a quest class's document: true when it was done;
// otherwise the failure text (the class's own wording, e.g. "Could not save button name") goes to
// the console under the caller's file and line, and the load or save stops there.
#include <source_location>
#include <string>

class XMLDocument;

bool Keyed(bool done, const wchar_t* failure, std::source_location where = std::source_location::current());

// A required text key read into a wide string (left as it was when the key is missing), reported
// like Keyed.
bool KeyedText(XMLDocument& document, const char* key, std::wstring& value, const wchar_t* failure,
               std::source_location where = std::source_location::current());
