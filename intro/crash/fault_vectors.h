// The eight CPU event vectors (0–7) while the intro runs: the vectors found
// at start-up are kept and put back at shutdown.
#pragma once
#include <array>

#include "platform/memory.h"

constexpr int FAULT_VECTOR_COUNT = 8;
struct FaultVectors {
    std::array<pc::FarPtr, FAULT_VECTOR_COUNT> saved_fault_vectors{};
};
extern FaultVectors fault_vectors;

void install_fault_handlers();
void restore_fault_vectors();
