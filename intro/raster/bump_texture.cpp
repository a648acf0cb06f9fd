// The bump texture's table; the stored emblem is laid in by build_bump_texture.
#include "intro/raster/bump_texture.h"

alignas(64) BumpTexture bump_texture{};
