/*
 * Defines the type record that the test interpolator's class declares.
 */
#include "TestInterpolators.h"

NI_IMPLEMENT_TYPE_RECORD(TestConstantInterpolator, NiInterpolator)
