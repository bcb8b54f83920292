#include <cstdio>

// Loses memory on purpose: under the sanitizer build LeakSanitizer must report it and fail.
int *volatile lost = nullptr;

int main()
{
    lost = new int[16];
    lost[0] = 1;
    std::printf("%d\n", lost[0]);
    lost = nullptr;
    return 0;
}
