#pragma once
// Typed readers of the version file's values (keys at the top level of an ini object).
#include <optional>
#include <string>
#include <vector>

class IniFile;

// All values of the key, widened; false when missing (the list is then left untouched).
bool ReadIniList(IniFile& ini, const std::string& key, std::vector<std::wstring>* out);
// True when one of the key's values is exactly "1"; false (out untouched) when the key is missing.
bool ReadIniSwitch(IniFile& ini, const std::string& key, bool& out);
// The first value of the key; false when the key is missing or has no value.
bool ReadIniText(IniFile& ini, const std::string& key, std::string& out);
// The render thread's per-frame busy wait ("perftest_burn"): milliseconds and switch. The
// reader gives the key's milliseconds when the key is there (0 without a usable value).
std::optional<float> ReadBusyWaitTime(IniFile& ini, const std::string& key);
void SetBusyWaitMilliseconds(float milliseconds);
float GetBusyWaitMilliseconds();
bool IsBusyWaitOn();
void SetBusyWaitOn(bool on);
