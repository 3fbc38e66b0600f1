#pragma once
// Requests a state that hosts a location. Every request tells the quest system where play goes
// on (its location name, and whether the state is the editor).
#include <string>

class Application;

void SetLocationState(const std::wstring& location, const std::wstring& targetLocation, Application& application,
                      const std::string& stateName, bool flag);
