// The scenes' engine settings, one record at its start values.
#include "intro/engine/settings.h"

EngineSettings engine_settings;
