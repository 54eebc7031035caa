// Stand-in until the rolled-back joust lands: runs the world without the network.
#include "app/online_match.h"

#include "core/runtime.h"

// Only the frame count changes here: `local` is handed out to be written but not read back, and
// `stopped` stays empty, so CheckStopped in the session finds nothing to end.
struct OnlineMatch::Impl {
    Input local;
    std::string stopped;
    Counts counts;
};
// The seed comes from the host's Start, so the machines of a match begin with the same one.
OnlineMatch::OnlineMatch(Runtime& rt, NetLink&, const Config& c) : impl_(std::make_unique<Impl>()) {
    rt.Seed(c.start.seed);
    rt.world.EnterRoom("Room1");
}
OnlineMatch::~OnlineMatch() = default;
Input& OnlineMatch::LocalInput() { return impl_->local; }
void OnlineMatch::OnInputPacket(int, const uint8_t*, size_t) {}
void OnlineMatch::OnMessage(int, const SessionMessage&) {}
void OnlineMatch::OnPeerGone(int) {}
// With no other machine to wait for, the frame may run at once.
bool OnlineMatch::BeforeFrame(Runtime&) { return true; }
void OnlineMatch::AfterFrame(Runtime&, const FrameReport&) { ++impl_->counts.frame; }
std::vector<std::string> OnlineMatch::TakeConfirmedLines() { return {}; }
const std::string& OnlineMatch::Stopped() const { return impl_->stopped; }
OnlineMatch::Counts OnlineMatch::GetCounts() const { return impl_->counts; }
