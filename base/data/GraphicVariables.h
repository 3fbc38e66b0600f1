#pragma once
// The variables the graphic system draws an object with, derived from its type data: the model
// (CAST) and node for its morph state, its default texture, its size (DIMENSION) and bounding
// sphere, scale and time scale, and the distances at which it is shown, detailed, hidden and
// casts shadows, which follow from its volume through the factors of "distance.ini".
class FolderFileIndex;
class GameObject;

// Every game object built from now on runs the set-up (through SetUpGraphicVariables), with
// "distance.ini" found through the application's path index; null stops it. The index must
// outlive its use.
void UseGraphicVariables(const FolderFileIndex* pathIndex);
// The path index in use, null when none.
const FolderFileIndex* GraphicVariablesIndex();

// The set-up the data store gives the game-object hooks: InitGraphicVariables while a path
// index is in use, nothing (false) otherwise.
bool SetUpGraphicVariables(GameObject& object);

// True when it changed CAST or DIMENSION; false as well without a path index.
bool InitGraphicVariables(GameObject& object);
void UpdateBoundingSphere(GameObject& object);
void UpdateBoundingCenter(GameObject& object);

// The graphic system keeps TEXTUREINDEX in step with DEFAULTTEXTURE and TEXTURELIST
// (DataHooks::refreshTextureIndex); without it the index becomes the position of the default
// texture in the list.
