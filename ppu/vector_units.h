// The host's vector units, for the renderer's and the frame conversion's
// wide paths. Both paths give the same pixels.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVIK_X86 1
#endif

// True when the host has AVX2 and the wide paths run. Tests clear it to run
// the plain ones.
extern bool UseAvx2;
