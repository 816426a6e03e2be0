// Running a host program and waiting for it: its status as the shell reports it, its output
// and error together, no shell in between.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/host.h"

namespace {

TEST(PlatformHostRun, ReturnsTheStatusAndWhatTheProgramPrinted) {
    struct Case {
        const char* script;  // run by /bin/sh -c, one argument
        int status;
        const char* output;
    } cases[] = {
        {"echo out; echo err >&2; exit 3", 3, "out\nerr\n"},
        {"printf '%s' \"$0\"", 0, "a b;'$x"},            // the argument reaches it as it is
        {"read line; echo \"read $?\"", 0, "read 1\n"},  // standard input is empty
        {"kill -TERM $$", 128 + 15, ""},
    };
    for (const Case& c : cases) {
        const char* const argv[] = {"sh", "-c", c.script, "a b;'$x", nullptr};
        char output[256];
        EXPECT_EQ(HostRun("/bin/sh", argv, output, sizeof output), c.status) << c.script;
        EXPECT_STREQ(output, c.output) << c.script;
    }
}

TEST(PlatformHostRun, KeepsWhatFitsAndSaysWhenNothingRan) {
    // More than the pipe holds: the program is read to its end, not left blocked.
    const char* const loud[] = {"sh", "-c", "yes | head -c 200000; exit 5", nullptr};
    char output[8];
    EXPECT_EQ(HostRun("/bin/sh", loud, output, sizeof output), 5);
    EXPECT_STREQ(output, "y\ny\ny\ny");

    const char* const none[] = {"missing", nullptr};
    std::strcpy(output, "old");
    EXPECT_EQ(HostRun("/nonexistent/program", none, output, sizeof output), -1);
    EXPECT_STREQ(output, "");
}

}  // namespace
