/*
 * Decides whether a joining machine gets in and words the refusal for both sides. The answer of
 * JoinRate goes into CheckHello as `rateAllows`, and there the first check that fails gives the
 * reason, so the order of the checks decides what the joining machine is told.
 */
#include "app/online_door.h"

#include "core/players.h"

// A sliding window: Hellos at ticks 0, 10 and 20 fill it, one at 59 is turned away and one at 60
// passes, as tick 0 has then dropped out. A tick turned away is not recorded, so asking too often
// does not lengthen the wait.
bool JoinRate::Allow(long tick) {
    while (!recent_.empty() && tick - recent_.front() >= kHelloWindowPolls) recent_.pop_front();
    if (int(recent_.size()) >= kHellosPerWindow) return false;
    recent_.push_back(tick);
    return true;
}

namespace {
Refuse Refusal(RefuseReason reason, std::string text) {
    Refuse r;
    r.reason = reason;
    r.text = std::move(text);
    if (r.text.size() > kMaxReasonBytes) r.text.resize(kMaxReasonBytes);
    return r;
}

std::string Seats(int n) { return std::to_string(n) + (n == 1 ? " seat" : " seats"); }
}  // namespace

std::optional<Refuse> CheckHello(const Hello& h, WireFault fault, const DoorRules& rules, bool rateAllows) {
    // Tested first, since any other fault ends as BadHello below and would hide the version
    // mismatch.
    if (fault == WireFault::OtherVersion)
        return Refusal(RefuseReason::OtherVersion, "this host plays online version " +
                                                       std::to_string(kSessionWireVersion) + ", yours is " +
                                                       std::to_string(h.version));
    // Comes before the password, so a guess beyond the rate learns nothing about it.
    if (!rateAllows) return Refusal(RefuseReason::TooSoon, "the host has many joins at once: try again in a moment");
    if (fault != WireFault::None || h.localPlayers < 1 || h.localPlayers > kMaxPlayers)
        return Refusal(RefuseReason::BadHello, "the request to join was not understood");
    if (rules.inMatch) return Refusal(RefuseReason::InMatch, "the joust has already begun");
    if (h.password != rules.password)
        return Refusal(RefuseReason::WrongPassword,
                       h.password.empty() ? "the host asks for a password" : "the password is wrong");
    // Seats and machines are separate limits; a machine asking for 3 seats with 2 free is refused
    // whole.
    if (rules.freeMachines <= 0 || h.localPlayers > rules.freeSeats)
        return Refusal(RefuseReason::Full, "the match is full: " + Seats(std::max(rules.freeSeats, 0)) + " free, " +
                                               std::to_string(h.localPlayers) + " asked for");
    return std::nullopt;
}

std::string RefusedLine(const Refuse& r) {
    if (r.reason == RefuseReason::OtherVersion)
        return "refused: the host plays online version " + std::to_string(r.hostVersion) + ", this game version " +
               std::to_string(kSessionWireVersion) + " (both need the same version)";
    return "refused: " + r.text;
}

std::string HostRefusedLine(const Refuse& r, const Hello& h, const std::string& address) {
    std::string who = address.empty() ? "a machine" : address;
    if (r.reason == RefuseReason::OtherVersion)
        return "refused " + who + ": it plays online version " + std::to_string(h.version) + ", this game version " +
               std::to_string(kSessionWireVersion);
    return "refused " + who + ": " + r.text;
}
