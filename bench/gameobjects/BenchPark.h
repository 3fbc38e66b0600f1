#pragma once
// The park the game-object benchmarks work on: objects with twenty variables of mixed types, as
// the game's schema registers them for every object, saved and loaded one element per object.
#include <cstdint>

class GameObjectManager;
class XMLDocument;

namespace benchpark
{
// Registers the twenty-variable schema for the objects made while it lives.
struct SchemaScope
{
    SchemaScope();
    ~SchemaScope();
    SchemaScope(const SchemaScope&) = delete;
    SchemaScope& operator=(const SchemaScope&) = delete;
};

void CreatePark(GameObjectManager& manager, int count);
// Every object's variables in an element "object<id>" of the open document.
void SaveAll(const GameObjectManager& manager, XMLDocument& document);
void LoadAll(GameObjectManager& manager, XMLDocument& document);
// The process's peak resident memory so far, for the memory a benchmark adds.
long PeakResidentKilobytes();
} // namespace benchpark
