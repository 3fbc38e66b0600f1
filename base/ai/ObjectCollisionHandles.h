#pragma once
// The path-finding objects the collision system keeps on a game object, each in its own slot of
// the object's path handles and released with the library's own call when replaced or when the
// object goes: its agent, its own obstacle shape (obstacles with a bounding-box shape) and its
// own query context (actors). The agent reach sits beside them on the object.
class GameObject;
class iAgent;
class iAgentShape;
class iQueryContext;

iAgent* GetObjectAgent(const GameObject& object);
iAgentShape* GetObjectObstacleShape(const GameObject& object);
iQueryContext* GetObjectContext(const GameObject& object);
// Each takes ownership of the new handle and releases the previous one; null leaves none.
void SetObjectAgent(GameObject& object, iAgent* agent);
void SetObjectObstacleShape(GameObject& object, iAgentShape* shape);
void SetObjectContext(GameObject& object, iQueryContext* context);
