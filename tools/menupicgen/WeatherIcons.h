#pragma once
// The deposit panel's pictures that are more than a panel or a button: the eight weather signs
// (sun, sun behind a cloud, clouds, light and heavy rain, light and heavy snow, a thunderstorm),
// the statistics button's chart sign, and the checked and unchecked looks of the pause, play and
// fast buttons.
#include "tools/scenegen/RgbaImage.h"

#include <string>
#include <utility>
#include <vector>

// File names (without extension) with their pictures: "sun", "cloudysun", "clouds", "lightrain",
// "lightsnow", "rain", "snow", "storm", "statistic", "statistic_selected", and "pause", "play", "fast" each followed by
// "_on" and "_off".
std::vector<std::pair<std::string, RgbaImage>> BuildDepositPictures();
