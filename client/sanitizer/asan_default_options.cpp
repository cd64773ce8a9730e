// Options the AddressSanitizer runtime of this build starts with, before
// those of ASAN_OPTIONS.
//
// intercept_tls_get_addr=0: the runtime's __tls_get_addr hook guesses the
// extent of each dynamic thread-local block of a loaded library (the OpenGL
// driver's, among others). A block that the allocator happens to place 16
// bytes past a page start is taken for one with the header of an old C
// library in front of it, and the two words before it (the allocator's own
// chunk header) are read as its start and size; the leak check at exit then
// scans that made-up range and dies ("Tracer caught signal 11"). Without the
// hook the blocks are still found: they are heap blocks reached from the
// thread's own storage, which the leak check scans.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
