/*
 * Defines the texturing property's type record, with NiProperty's as its base.
 */
#include "engine/main/NiTexturingProperty.h"

NI_IMPLEMENT_TYPE_RECORD(NiTexturingProperty, NiProperty)
