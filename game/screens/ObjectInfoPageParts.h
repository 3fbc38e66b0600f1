#pragma once
// What the kind page fillers of the object information panel share: the percent text, a need's
// level and indication, language texts by folder and the "N days" text.
#include "game/screens/ObjectInfoPage.h"

#include <cstdint>
#include <string>

class GameObjectPtr;

// The integer part of value x 100 followed by "%". A value that is not a number reads as 0 and
// one beyond what an int holds is cut to that range (damaged data must not overflow the cast).
std::wstring ObjectInfoPercentText(float value);
// The level of the need (its "need" variable); null when the code has no word or the object
// lacks the variable.
const float* ObjectInfoNeedLevel(const GameObjectPtr& object, std::int32_t code);
// The need's indication at its level: message name the need's word, tool tip its text in the
// folder "need", the percent text. False, and the entry untouched, without the level.
bool ObjectInfoNeedIndication(const GameObjectPtr& object, std::int32_t code, IndicationEntry& entry);
// The textual of the label in the folder, which stays selected.
std::wstring ObjectInfoFolderText(const wchar_t* folder, const std::wstring& label);
// The number, a blank and "day" (for 1) or "days" of the folder "global", which stays selected.
std::wstring ObjectInfoDaysText(std::uint32_t days);
