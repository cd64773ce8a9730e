/* A loaded library whose thread-local block is too large for the loader's
 * spare static room: the C library allocates it on the heap at the first
 * access of each thread, as it does the OpenGL driver's. */
static __thread char g_block[256 * 1024];

char* TouchThreadLocalBlock(void)
{
    g_block[0] = 1;
    return g_block;
}
