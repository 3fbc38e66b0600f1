/*
 * Gives each new clone context its name-copy settings from process-wide defaults. Changing a
 * default affects contexts constructed afterwards; existing ones keep the values they copied.
 */
#include "engine/main/core/CloneContext.h"

namespace
{
// By default clones get no name.
std::int32_t s_iDefaultNameCopyMode = 0;
char s_cDefaultAppendChar = '$';
} // namespace

CloneContext::CloneContext()
    : m_kCloneMap(37), m_kProcessMap(37), m_iNameCopyMode(s_iDefaultNameCopyMode), m_cAppendChar(s_cDefaultAppendChar)
{
}

void CloneContext::SetDefaultNameCopyMode(std::int32_t mode)
{
    s_iDefaultNameCopyMode = mode;
}

std::int32_t CloneContext::GetDefaultNameCopyMode()
{
    return s_iDefaultNameCopyMode;
}

void CloneContext::SetDefaultAppendChar(char ch)
{
    s_cDefaultAppendChar = ch;
}

char CloneContext::GetDefaultAppendChar()
{
    return s_cDefaultAppendChar;
}
