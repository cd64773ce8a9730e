#include <cstdio>

int main()
{
    std::fprintf(stderr, "varnel: the game shell is not built yet.\n");
    return 1;
}
