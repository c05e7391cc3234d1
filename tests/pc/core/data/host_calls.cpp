// Compiled with the program libraries' forced header by the test host_calls_forbidden:
// each host call below must stop the build with the name of what to use instead.
#include <cstdio>

struct FindData {
    unsigned short time;  // a field called time stays usable
};

int usesTheHost(const FindData& found) {
    std::printf("%d", found.time);
    FILE* file = fopen("A.TXT", "rb");
    return file ? 0 : 1;
}
