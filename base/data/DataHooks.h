#pragma once
// What the data store and its helpers need of the systems above them, in one struct the program
// installs in one call before its entry (game/main). An entry left empty does nothing beyond the
// store's own fallback, named with each entry.
class GameObject;

struct DataHooks
{
    // The graphic system keeps TEXTUREINDEX in step with DEFAULTTEXTURE and TEXTURELIST. Empty:
    // the index becomes the position of the default texture in the list.
    void (*refreshTextureIndex)(GameObject& object) = nullptr;
};

// Replaces every hook at once; DataHooks{} brings back the empty entries.
void InstallDataHooks(const DataHooks& hooks);
const DataHooks& GetDataHooks();
