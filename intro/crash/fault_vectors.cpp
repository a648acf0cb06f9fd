#include "intro/crash/fault_vectors.h"

#include "platform/dos_calls.h"

FaultVectors fault_vectors;

void install_fault_handlers() {
    for (int n = 0; n < FAULT_VECTOR_COUNT; ++n) {
        fault_vectors.saved_fault_vectors[n] =
            dos::get_vector(static_cast<std::uint8_t>(n));
    }
}

void restore_fault_vectors() {
    for (int n = 0; n < FAULT_VECTOR_COUNT; ++n) {
        dos::set_vector(static_cast<std::uint8_t>(n),
                        fault_vectors.saved_fault_vectors[n]);
    }
}
