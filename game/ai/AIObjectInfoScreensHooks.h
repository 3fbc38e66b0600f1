#pragma once
// The animal information pages' calls into the animal controller: pregnancy, eggs, lactation
// and the herd.
struct ScreensHooks;

void AddAIObjectInfoScreensHooks(ScreensHooks& hooks);
