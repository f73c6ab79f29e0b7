#pragma once
#include "Sanitizer.h"
// VEKTORKLONE before a kernel builds it twice, for AVX2 and for any x86-64
// processor, and the loader picks one when the program starts (an ifunc).
// Under ThreadSanitizer the loader would run that choice before the
// sanitizer's runtime is ready and the program would crash before main, so
// there only the plain kernel is built, and instrumented like the rest. Both
// give the same bytes.
#if ZELVANO_TSAN
#define VEKTORKLONE
#else
#define VEKTORKLONE __attribute__((target_clones("avx2", "default")))
#endif
