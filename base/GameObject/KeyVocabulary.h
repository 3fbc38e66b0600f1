#pragma once
// The attribute-key vocabulary: one global KeyId per upper-case key name (ANIMAL, PRICE,
// TRANSLATION, ...). The key registry registers the names, lower-cased, in list order when it is
// created, so every name's id is its position in the list and the globals are known at compile
// time: they can never be read before they are filled.
#include "base/GameObject/KeyId.h"

#include <cstddef>

enum KeyVocabularyIndex : KeyId
{
#define MENAGERIE_KEY(name) kKeyIndex_##name,
#include "base/GameObject/KeyVocabulary.def"
#undef MENAGERIE_KEY
    kKeyVocabularyCount
};

constexpr std::size_t kKeyVocabularySize = kKeyVocabularyCount;

#define MENAGERIE_KEY(name) inline constexpr KeyId name = kKeyIndex_##name;
#include "base/GameObject/KeyVocabulary.def"
#undef MENAGERIE_KEY

// The upper-case literal of the index-th name; null beyond the list.
const char* GetKeyVocabularyName(std::size_t index);
