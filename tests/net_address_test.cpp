// The address a player types to join: a host and a port, or a refusal.
#include <gtest/gtest.h>

#include <string>

#include "core/net_link.h"

// Each row is parsed once and checked three ways: the verdict, the host and the port. A refused
// row's host and port columns are fillers, since the loop then expects the old values.
TEST(NetAddress, EachFormIsReadOrRefused) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // Ports 1 and 65535 are the accepted ends, 0 and 65536 the first refused on each side. Leading
    // zeros are read as decimal, so 00080 gives 80.
    const Case cases[] = {
        {"192.168.1.7", true, "192.168.1.7", kDefaultNetPort},
        {"192.168.1.7:28000", true, "192.168.1.7", 28000},
        {"joust-box.local", true, "joust-box.local", kDefaultNetPort},
        {"my_pc:1", true, "my_pc", 1},
        {"host:65535", true, "host", 65535},
        {"host:00080", true, "host", 80},
        {"[::1]", true, "::1", kDefaultNetPort},
        {"[fe80::1:2]:27000", true, "fe80::1:2", 27000},
        {"[::ffff:10.0.0.1]:5", true, "::ffff:10.0.0.1", 5},
        {"", false, "", 0},
        {":27960", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:123456", false, "", 0},
        {"host:+80", false, "", 0},
        {"host:-1", false, "", 0},
        {"host:80x", false, "", 0},
        {"host:80:81", false, "", 0},
        {"::1", false, "", 0},            // a bare IPv6 address: which colon starts the port?
        {"[::1", false, "", 0},
        {"[]:80", false, "", 0},
        {"[host]:80", false, "", 0},      // brackets are for IPv6 alone
        {"[::1]80", false, "", 0},
        {"[::1]:", false, "", 0},
        {" host", false, "", 0},
        {"host ", false, "", 0},
        {"ho st", false, "", 0},
        {"host/x", false, "", 0},
        {"h\xc3\xa9", false, "", 0},
        {"host\n", false, "", 0},
    };
    for (const Case& c : cases) {
        // These starting values show that a refusal leaves both outputs alone: after "host:0" the
        // host must still be "before" and the port still 7.
        std::string host = "before";
        uint16_t port = 7;
        EXPECT_EQ(ParseNetAddress(c.text, host, port), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(host, c.ok ? c.host : "before") << c.text;
        EXPECT_EQ(port, c.ok ? c.port : 7) << c.text;
    }
    std::string host;
    uint16_t port = 0;
    // The limit of 253 characters is on the host alone: with ":9" this text is 255 long and still
    // passes.
    EXPECT_TRUE(ParseNetAddress(std::string(253, 'a') + ":9", host, port));
    EXPECT_FALSE(ParseNetAddress(std::string(254, 'a'), host, port));
    // The explicit length 5 keeps the zero byte inside the string; without it the text would end
    // at "ho".
    EXPECT_FALSE(ParseNetAddress(std::string("ho\0st", 5), host, port));
}
