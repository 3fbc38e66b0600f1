#pragma once
// Files older than 10.1.0.104 kept look-at, roll and path animation in controllers of their own;
// after such a file loads, its scene objects' controllers are rewritten into the current form:
// transform controllers driven by look-at or path interpolators.
class NiLookAtController;
class NiObject;
class NiPathController;
class NiRollController;
class NiStream;
class NiTimeController;

// The post-load step: nothing for newer files or for objects that are not named objects;
// otherwise each scene object's controllers, then each child's.
void ConvertOlderAnimation(NiStream& stream, NiObject* topObject);

// The animation type, cycle type, active and backwards bits, frequency, phase and key range.
void CopyTiming(const NiTimeController& source, NiTimeController& destination);
// The look-at controller becomes a look-at interpolator in the target's transform controller
// (its first one driven by a transform interpolator, whose position and scale keys move into the
// look-at interpolator, or a new one); the look-at controller leaves the target.
void ConvertLookAt(NiLookAtController& controller);
// The roll keys join the look-at interpolator of the target's transform controller as its roll;
// without such a controller they are dropped. The roll controller leaves the target.
void ConvertRoll(NiRollController& controller);
// A path interpolator takes the path controller's curve, in the target's first transform
// controller when that has no interpolator, else in a new one at the path controller's place.
void ConvertPath(NiPathController& controller);
