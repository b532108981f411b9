/*
 * Holds the liquid's shared tables, zeroed statically, before any dynamic initializer runs.
 */
#include "liquid/TrivialFluidDatabase.h"

namespace fluidtest
{

MaterialRecord g_tfp_database[TFP_TYPE_COUNT] = {};
MaterialWord g_tfp_misc_param[TFP_MISC_PARAM_COUNT] = {};

} // namespace fluidtest
