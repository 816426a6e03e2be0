// Every test process gets a home of its own, whoever starts it (ctest or by hand): nothing of
// the runner's home is read or written (the ports keep their files there), and a checkout
// inside the runner's home still lies on drive C: as everywhere else, not on D: (the home).
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

struct TestHome {
    TestHome() {
        const std::string home = std::string(FRAGDOCK_BINARY_DIR) + "/test-home";
        mkdir(home.c_str(), 0755);
        setenv("HOME", home.c_str(), 1);
    }
};

const TestHome testHome;

}  // namespace
