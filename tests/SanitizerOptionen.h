#pragma once
// How the sanitizers of `make test-asan` and `make test-tsan` report, built
// into each test program (its main includes this header once), so a test
// program run by hand reports as under ctest. ASAN_OPTIONS, UBSAN_OPTIONS
// and TSAN_OPTIONS in the environment still add to these.
//  - Memory that runs out gives a null pointer, as malloc does in the
//    normal build, so the tests of that case see what users see.
//  - Leaks are not looked for: the SANE back-ends the scanner tests load
//    leak, and once SANE has closed them again their blocks come from an
//    unknown module that no suppression can name.
//  - Qt starts child processes with a clone() ThreadSanitizer does not see;
//    after one, a test must still be able to start threads. What TSan then
//    knows of the process is no longer sound, so under TSan run one test per
//    process, as ctest does (--gtest_filter by hand).
#include "pixelops/Sanitizer.h"

#if ZELVANO_ASAN
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return "detect_leaks=0:allocator_may_return_null=1";
}
// UndefinedBehaviorSanitizer comes with AddressSanitizer in these builds.
extern "C" __attribute__((used, visibility("default"))) const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
#endif

#if ZELVANO_TSAN
extern "C" __attribute__((used, visibility("default"))) const char* __tsan_default_options()
{
    return "die_after_fork=0:second_deadlock_stack=1:allocator_may_return_null=1:suppressions=" TSAN_UNTERDRUECKUNGEN;
}
#endif
