// Leaks on purpose. Run under LeakSanitizer with the project's suppressions, the leak
// must still be reported: the suppressions name third-party leaks only.
#include <cstdio>

namespace {

int* keepNothing() {
    int* lost = new int[64];
    lost[0] = 1;
    return lost;
}

}  // namespace

int main() {
    int* p = keepNothing();
    std::printf("%d\n", p[0]);
    p = nullptr;
    return 0;
}
