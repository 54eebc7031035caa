// The headless script parser: every bad line is refused with its line number
// and a reason; nothing in a script reaches undefined behaviour.
#include <gtest/gtest.h>

#include "core/input.h"
#include "core/headless_window.h"
#include "core/vk.h"
#include "debug/script.h"

TEST(Script, BadLinesAreRefusedNamingTheLine) {
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"0 down 99999999999", "unknown key '99999999999'"},
        {"0 down 256", "unknown key '256'"},
        {"0 down -1", "unknown key '-1'"},
        {"0 down F13", "unknown key 'F13'"},
        {"0 down F1x", "unknown key 'F1x'"},
        {"0 down 65abc", "unknown key '65abc'"},
        {"9223372036854775807 press A", "frame '9223372036854775807' is not a whole number"},
        {"99999999999999999999999 down A", "is not a whole number"},
        {"-1 down A", "frame '-1' is not a whole number"},
        {"-9223372036854775808 down A", "is not a whole number"},
        {"10x down A", "frame '10x'"},
        {"1.5 down A", "frame '1.5'"},
        {"+3 down A", "expected a frame number"},
        {"down A", "expected a frame number, found 'down'"},
        {"5", "missing event"},
        {"5 jump", "unknown event 'jump'"},
        {"5 down", "down needs a key"},
        {"5 down A B", "unexpected 'B' after down"},
        {"5 blur now", "unexpected 'now' after blur"},
        {"5 move 10", "move needs X Y"},
        {"5 move 10abc 20", "'10abc' is not a coordinate"},
        {"5 click 10 nan", "'nan' is not a coordinate"},
        {"5 click inf 10", "'inf' is not a coordinate"},
        {"5 move 1e400 0", "'1e400' is not a coordinate"},
        {"5 move 2000000 0", "'2000000' is not a coordinate"},
        {"5 move 0x10 0", "'0x10' is not a coordinate"},
        {"5 move 1 2 3", "unexpected '3' after move"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        // A good line first: the error must name the second.
        EXPECT_FALSE(s.Parse(std::string("0 focus\n") + c.line + "\n", error)) << c.line;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(Script, GoodLinesAreTaken) {
    Script s;
    std::string error;
    ASSERT_TRUE(s.Parse("# a comment\n\n  3\tdown  a  # trailing comment\r\n"
                        "4 up 65\n5 press F12\n6 move 10.5 -3\n7 click 1e2 200\n1099511627776 press ENTER\n",
                        error))
        << error;
    Input in;
    HeadlessWindow win;
    s.Apply(3, in, win, 1366, 768);
    in.BeginFrame(1366, 768);
    EXPECT_TRUE(in.Held(vk::KeyA));
    EXPECT_FALSE(s.Empty());
}
