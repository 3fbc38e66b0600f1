#pragma once
// The program's icon: a paw print on a round green badge, drawn at any size.
#include "tools/icongen/IconFileWriter.h"

IconImage BuildGameIcon(std::uint32_t size);
