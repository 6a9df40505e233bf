// Linux host of the library: plays the role of the phone app.

#include <cstdio>

int main()
{
    std::puts("bimhost: nothing to run yet");
    return 0;
}
