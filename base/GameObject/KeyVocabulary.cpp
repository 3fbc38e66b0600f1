/*
 * Expands the shared key list into a table of literals, whose length the assertion ties to the
 * enum's count.
 */
#include "base/GameObject/KeyVocabulary.h"

namespace
{
constexpr const char* kKeyNames[] = {
#define MENAGERIE_KEY(name) #name,
#include "base/GameObject/KeyVocabulary.def"
#undef MENAGERIE_KEY
};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == kKeyVocabularySize);
} // namespace

const char* GetKeyVocabularyName(std::size_t index)
{
    return index < kKeyVocabularySize ? kKeyNames[index] : nullptr;
}
