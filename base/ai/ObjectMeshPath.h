#pragma once
// A game object's current path is a path of the ground mesh, kept in the object's path slot
// (GameObject::SetPath) through a holder that releases it with the library's own call.
class GameObject;
class iMeshPath;

// The object's current mesh path; null when it has none (or holds a path of another kind).
iMeshPath* GetObjectMeshPath(const GameObject& object);
// The object takes ownership of the path as its current one, releasing the old one; null leaves
// it without a path. The path-changed flag is not touched.
void SetObjectMeshPath(GameObject& object, iMeshPath* path);
