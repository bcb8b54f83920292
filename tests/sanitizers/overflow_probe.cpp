#include <climits>
#include <cstdio>

// Overflows a signed integer on purpose: under the sanitizer build UBSan must report it and stop.
int main(int argc, char **)
{
    const int big = INT_MAX;
    std::printf("%d\n", big + argc);
    return 0;
}
