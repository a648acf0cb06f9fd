// Replaces the global operator new with one that counts the allocations
// made while counted_new::counting is set. Include it in exactly one source file of
// a program: the replacements are definitions.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>

namespace counted_new {

inline bool counting = false;
inline std::size_t allocations = 0;

}  // namespace counted_new

// The replacements pair malloc with free, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (counted_new::counting) ++counted_new::allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc{};
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
