#pragma once
// Whether this build runs under a sanitizer (`make test-asan` builds with
// AddressSanitizer, `make test-tsan` with ThreadSanitizer), for gcc and clang.
#if defined(__SANITIZE_ADDRESS__)
#define ZELVANO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVANO_ASAN 1
#endif
#endif
#ifndef ZELVANO_ASAN
#define ZELVANO_ASAN 0
#endif

#if defined(__SANITIZE_THREAD__)
#define ZELVANO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZELVANO_TSAN 1
#endif
#endif
#ifndef ZELVANO_TSAN
#define ZELVANO_TSAN 0
#endif
