#pragma once
// Links between game objects, kept in the objects' own variables so they are saved with them:
// LINKEDOBJECTS lists the linked ids in the order the links were made, and the optional bool list
// LINKEDDIRECTIONS holds each link's direction at the same index. Linking the pair (a, b) stores b
// in a's list with direction false (the next object) and a in b's list with direction true (the
// previous one). Ids whose objects are gone stay in the lists and are skipped by the searches.
// GetLinkedObjectId and FindLinkedObjectWithFlag are in LinkedObjects.h.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/VariableTypes.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

void AddLinkOneWay(const GameObjectPtr& target, const GameObjectPtr& owner, bool direction);
void LinkObjectPtrs(const GameObjectPtr& a, const GameObjectPtr& b);
void LinkObjects(std::uint32_t a, std::uint32_t b);
void RemoveLinkOneWay(const GameObjectPtr& target, const GameObjectPtr& owner);
// Every linked object forgets the object; clearOwn also empties the object's own lists.
void UnlinkAll(const GameObjectPtr& object, bool clearOwn);
void UnlinkAllById(std::uint32_t id);
// Removes both directions of the links to objects whose flag is set.
void UnlinkObjects(const GameObjectPtr& object, KeyId flag);

void ReplaceLinkedId(const GameObjectPtr& object, const GameObjectPtr& oldObject, const GameObjectPtr& newObject);
void TransferLinks(const GameObjectPtr& from, const GameObjectPtr& to, bool clearFrom);
void TransferLinksById(std::uint32_t from, std::uint32_t to);

std::uint32_t GetLinkCount(const GameObjectPtr& object);
std::uint32_t GetLinkCountById(std::uint32_t id);
std::uint32_t GetLinkedObjectIdById(std::uint32_t id, std::uint32_t index);

std::uint32_t FindLinkedObjectIdWithFlag(std::uint32_t id, KeyId flag);
std::uint32_t CountLinkedObjectsWithFlag(const GameObjectPtr& object, KeyId flag);
// Appends every linked object that has a bool variable of the key, whatever its value.
void CollectLinkedObjectsWithFlag(const GameObjectPtr& object, KeyId key, std::vector<std::uint32_t>& out);
void CollectLinkedObjectsWithFlagById(std::uint32_t id, KeyId key, std::vector<std::uint32_t>& out);
std::uint32_t FindLinkedObjectByDirection(const GameObjectPtr& object, KeyId flag, bool direction);
std::uint32_t FindLinkedObjectByDirectionById(std::uint32_t id, KeyId flag, bool direction);

// True when the object and at least two other flagged objects form a ring of links through it.
bool IsInLinkedRing(const GameObjectPtr& object, KeyId flag);
// Every id reachable through links, depth first.
void CollectConnectedObjects(std::uint32_t id, std::set<std::uint32_t>& ids);
// The same through objects whose names begin with the prefix.
void CollectConnectedObjectsByNameFromId(std::uint32_t id, std::set<std::uint32_t>& ids, const std::wstring& prefix);
void CollectConnectedObjectsByName(const GameObjectPtr& object, std::set<std::uint32_t>& ids,
                                   const std::wstring& prefix);

// Moves the point by the distance along linked segments (FRONTTRANSLATION to BACKTRANSLATION);
// the id of the segment it stops on, 0 when it runs off the chain or does not move.
std::uint32_t MoveAlongLinkedChain(const GameObjectPtr& segment, KeyId flag, float distance, Vec3f& point,
                                   bool reversed);
// 0 none, 1 a's front at b's back, 2 front at front, 3 a's back at b's front, 4 back at back.
int FindTouchingEnds(const GameObjectPtr& a, const GameObjectPtr& b);
