// Where native faults are not caught (wasm): the program's faults are only
// the events raised for it, delivered at a safe point with the registers of
// that point, and there are no fault sites to run.
#include "platform/native_faults.h"

#if !PC_NATIVE_FAULTS

namespace pc {

CaughtNativeFaults::CaughtNativeFaults(Machine&) {}
CaughtNativeFaults::~CaughtNativeFaults() = default;

bool native_faults_caught() { return false; }

FarPtr show_program_code(Memory&, const void*) { return FarPtr{0, PROGRAM_CODE_SEGMENT}; }

bool has_fault_site(std::uint8_t) { return false; }

void run_fault_site(std::uint8_t) {}

}  // namespace pc

#endif  // !PC_NATIVE_FAULTS
