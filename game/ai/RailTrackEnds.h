#pragma once
// The companions at the two ends of a jambless rail piece: a rail end (buffer stop) where the
// track stops and a pillar under it. Side 0 is the piece's back, side 1 its front; a companion is
// linked to its piece on its side. Plain functions: everything lives in the objects' links.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <vector>

namespace railends
{
// The piece's rail end or pillar on that side, 0 when none.
std::uint32_t FindCompanion(const GameObjectPtr& piece, bool pillar, int side);
// Connected sides lose their rail end (and their pillar, except a ground-fixed piece's front
// pillar); open sides get both (the pillar when the piece names one), and every kept companion is
// placed again. Only for jambless rails.
void UpdateRailEnds(const GameObjectPtr& piece, bool frontConnected, bool backConnected);
// A chain just built, in order: every piece but the last is connected at its front.
void UpdateRailEndsOfChain(const std::vector<std::uint32_t>& pieces);
// Connected = a jambless rail is linked on that side.
void UpdateRailEndsFromLinks(const GameObjectPtr& piece);
void UpdateRailEndsFromLinksById(std::uint32_t pieceId);
// Destroys every rail end and pillar linked to the piece.
void RemoveRailCompanions(const GameObjectPtr& piece);
// A piece going away: its companions go, its links go, and its former neighbours get rail ends.
void DetachRailPiece(const GameObjectPtr& piece);
void ConnectRailsAt(int index, const std::vector<std::uint32_t>& pieces, int otherIndex);
// The first piece's front rail end and pillar move to the second piece's front.
void ConnectRails(const GameObjectPtr& first, const GameObjectPtr& second);
void ActivateRailCompanions(const GameObjectPtr& piece, int side);
void DeactivateRailCompanions(const GameObjectPtr& piece, int side);
void ActivateRailCompanionsById(std::uint32_t pieceId, int side);
void DeactivateRailCompanionsById(std::uint32_t pieceId, int side);
// Puts the companion at the piece's end of that side, lowered by its DEEPNESS, turned along it.
void PlaceRailCompanion(const GameObjectPtr& piece, const GameObjectPtr& companion, int side);
} // namespace railends
