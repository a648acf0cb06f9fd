// The off-screen picture every frame is drawn into.
#include "intro/display/back_buffer.h"

alignas(64) FrameBuffer back_buffer;
