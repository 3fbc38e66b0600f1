#pragma once
// The animal status panel's calls into the animal controller: whether an animal still suckles.
struct ScreensHooks;

void AddAIAnimalStatusScreensHooks(ScreensHooks& hooks);
