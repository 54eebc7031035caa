#include <cctype>

#include "core/net_link.h"

// An address typed by a player or given on the command line. A host is a
// name or an IPv4 address (letters, digits, dots, hyphens, underscores), or
// an IPv6 address in brackets; nothing else reaches the resolver.
namespace {
constexpr size_t kMaxHostBytes = 253;  // the longest name DNS carries

bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'; }
bool V6Char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }

bool ParsePort(const std::string& text, uint16_t& port) {
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + unsigned(c - '0');
    }
    if (value < 1 || value > 65535) return false;
    port = uint16_t(value);
    return true;
}
}  // namespace

bool ParseNetAddress(const std::string& text, std::string& host, uint16_t& port) {
    std::string h;
    uint16_t p = kDefaultNetPort;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos) return false;
        h = text.substr(1, close - 1);
        if (h.find(':') == std::string::npos) return false;
        for (char c : h)
            if (!V6Char(c)) return false;
        const std::string rest = text.substr(close + 1);
        if (!rest.empty() && (rest[0] != ':' || !ParsePort(rest.substr(1), p))) return false;
    } else {
        const size_t colon = text.find(':');
        h = text.substr(0, colon);
        for (char c : h)
            if (!NameChar(c)) return false;
        if (colon != std::string::npos && !ParsePort(text.substr(colon + 1), p)) return false;
    }
    if (h.empty() || h.size() > kMaxHostBytes) return false;
    host = h;
    port = p;
    return true;
}
