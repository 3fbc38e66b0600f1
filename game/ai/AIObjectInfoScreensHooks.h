#pragma once
// The object information panel's calls into the rail rides: the length of a piece's track.
struct ScreensHooks;

void AddAIObjectInfoScreensHooks(ScreensHooks& hooks);
