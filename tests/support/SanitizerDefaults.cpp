// Sanitizer defaults built into every test suite (the environment's
// ASAN_OPTIONS still adds to and overrides them).
//
// The compiler's sanitizer runtime guesses the extent of a dlopen'd
// library's thread-local block from an old C-library header whenever the
// block happens to start 16 bytes into a page; with today's C library that
// reads garbage, and the leak check at exit crashes. Whether it happens
// depends only on where the heap put the block, so any change to a suite
// could set it off. Without tracking those blocks the leak check works as
// before.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// The network library's first start sets up the crypto library, which keeps
// an error-state block per thread and frees it only for threads it saw start:
// the thread that ran the start (a download worker) leaves its block behind
// when it ends, once per process. The crypto library is never called by us
// directly, so what it keeps is its own.
//
// The font library keeps what it allocates while it finds fallback fonts
// (texts of unusual characters reach it) in caches of its own until the
// process ends; the fuzz runners already count that as the library's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcrypto.so\nleak:libfontconfig.so\n"; }
