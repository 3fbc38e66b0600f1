#pragma once
// The steps of creation that decide an object's looks, view, skills and prices from its type.
// Each does nothing for an object that lacks what it reads; an index that a shorter companion
// list does not have is logged with the object's name and skipped.
class GameObjectPtr;

namespace AppGameObjectCreation
{
// TEXTUREINDEX drawn from TEXTURELIST when RANDOMTEXTURE is set (-1, the default texture, is
// one of the choices when the type names no DEFAULTTEXTURE).
void ChooseRandomTexture(const GameObjectPtr& object);
// MORPHSTATE drawn from GRAPHICARRAY when RANDOMMORPHSTATE is set (index 0 twice as likely);
// the graphic variables follow, and a registered graphic is made anew.
void ChooseRandomMorphState(const GameObjectPtr& object);
// The camera's pitch, offset, heading, zooms, walking mode and locks from its type's defaults.
void SetUpCamera(const GameObjectPtr& camera);
// Every DEFAULTSKILLLIST entry found in SKILLLIST is active at full progress.
void ApplyDefaultSkills(const GameObjectPtr& object);
// A vendor's provided items take their default fees; only the first starts open.
void OpenProvidedItems(const GameObjectPtr& object);
// UPGRADEOPENLIST from DEFAULTUPGRADEOPENLIST, one entry per UPGRADELIST entry.
void SizeUpgrades(const GameObjectPtr& object);
// The "initcolorfortexset0..3" and "initcolorfur" colours into the colours they start.
void ApplyInitialColours(const GameObjectPtr& object);
// One of the DIFFUSECOLORVECTOR triples into COLORFORTEXSET0.
void ChooseDiffuseColour(const GameObjectPtr& object);
} // namespace AppGameObjectCreation
