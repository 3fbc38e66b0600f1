#pragma once
// Display names are numbered per kind of object ("Lion 1", "Lion 2"): one process-wide table from
// a counter name to the last number handed out, saved with a game.
#include <cstdint>
#include <map>
#include <string>

class GameObject;
class XMLDocument;

// Counts up under the object's KIND (or its name when it has none) and returns the new number.
std::wstring NextObjectCounterText(GameObject& object);

// Element "objectcounter": "numobjectcounters", then per entry k an element k with "n" and "c".
bool SaveObjectCounters(XMLDocument& document);
// False (table unchanged) when the element or its count is missing.
bool LoadObjectCounters(XMLDocument& document);

std::map<std::wstring, std::uint32_t>& ObjectCounters();
// Every kind starts counting from 1 again (a location's objects are numbered afresh).
void ResetObjectNameCounters();
