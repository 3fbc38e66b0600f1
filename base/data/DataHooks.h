#pragma once
// What the data store and its helpers need of the systems above them, in one struct the program
// installs in one call before its entry (game/main). An entry left empty does nothing beyond the
// store's own fallback, named with each entry.
#include "platform/win32/HookTable.h"

class GameObject;

struct DataHooks : HookTable<DataHooks>
{
    // The graphic system keeps TEXTUREINDEX in step with DEFAULTTEXTURE and TEXTURELIST. Empty:
    // the index becomes the position of the default texture in the list.
    void (*refreshTextureIndex)(GameObject& object) = nullptr;
};

// The entry as the data store calls it, with its empty answer.
void RefreshTextureIndex(GameObject& object);
