#pragma once
// The object information panel's calls into the AI: the animal controller's pregnancy, eggs,
// lactation and herd, and the rail rides' track length.
struct ScreensHooks;

void AddAIObjectInfoScreensHooks(ScreensHooks& hooks);
