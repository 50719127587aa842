// Leak-check settings of the sanitizer builds of the test programs.
//
// The runtime records where each thread's dynamic TLS blocks lie (those of libraries opened at run
// time: the software GL driver's code generator has one, which the main thread reaches whenever a
// shader is compiled), and the leak check at exit scans them. It sizes a block by reading a header
// that older C libraries put in front of it; this C library allocates the block with malloc and
// writes none. A block that lands 16 bytes past a page start is still taken for one with a header,
// and the allocator's own chunk header is read as its bounds: the scan then starts at the chunk's
// small allocation-stack number, and the leak check dies after the test has passed ("Tracer caught
// signal 11" at an address of a few kilobytes). Where it lands changes from run to run, so a random
// few test processes fail.
//
// With the runtime's own record off the blocks are still scanned: the C library's table of them hangs
// off each thread's control block, which is part of the thread's TLS range that the check reads, so
// what a block points to stays reachable and no leak goes unseen.

// gcc names an AddressSanitizer build with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZED_BUILD 1
#endif
#endif

#if defined(ADDRESS_SANITIZED_BUILD)
extern "C" const char* __lsan_default_options() {
  return "intercept_tls_get_addr=0";
}
#endif
