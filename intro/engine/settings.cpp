#include "intro/engine/settings.h"

EngineSettings engine_settings;
