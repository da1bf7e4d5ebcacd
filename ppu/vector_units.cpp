#include "ppu/vector_units.h"

namespace {
bool HostHasAvx2() {
#ifdef TAVIK_X86
  __builtin_cpu_init();  // may run before the constructors that would do it
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}
}  // namespace

bool UseAvx2 = HostHasAvx2();
