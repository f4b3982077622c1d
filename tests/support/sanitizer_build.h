#pragma once
// How many times longer the programs of this build may take than those of
// the plain build. A test that times how fast a window answers or ends
// measures the program's own speed, which the sanitizers' instrumentation
// does not keep: under AddressSanitizer a window's frames and its teardown
// (Mesa's and SDL's included, through the instrumented allocator) take two
// to three times as long on a quiet machine and up to five times on a busy
// one, under ThreadSanitizer far longer. What the bounds still catch there
// is a window that does not answer or end at all. The plain build keeps the
// bounds as they are written.

namespace inkloom::test {

#if defined(__SANITIZE_THREAD__)
inline constexpr int SANITIZER_SLOWDOWN = 10;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr int SANITIZER_SLOWDOWN = 5;
#else
inline constexpr int SANITIZER_SLOWDOWN = 1;
#endif

}  // namespace inkloom::test
