/*
 * Reads a replay's text back into a ReplayFile, line by line, and stops at the first fault. Run
 * checks the magic line, then sends each line to Header or, when it begins with a digit, to Body;
 * the first frame line closes the header for good. Header lines may come in any order, so what
 * depends on several of them is checked in HeaderComplete. Faults go through Fail, which adds the
 * line number. ParseReplay hands over the result only when the whole text has passed.
 */
#include <cmath>
#include <set>

#include "core/kept_match.h"
#include "core/pad.h"
#include "core/players.h"
#include "debug/pad_script.h"
#include "core/platform_if.h"
#include "core/strict_number.h"
#include "core/vk.h"
#include "app/online_start.h"
#include "debug/checkpoint.h"
#include "debug/online_trace.h"
#include "debug/replay_file.h"
#include "debug/replay_text.h"

using namespace replay_text;

namespace {
// Frames run from 0 to this, as in a script.
constexpr int64_t kLastFrame = int64_t(1) << 40;
// A file kept in a replay is at most as long as the store reads one.
constexpr size_t kMaxFileBytes = FileStore::kMaxFileBytes;
// The display sizes a replay may name, in pixels each way.
constexpr int kMaxDisplay = 16384;
// A pointer fraction beyond this is a mistake, not a position off the window.
constexpr double kMaxPointer = 1000;
constexpr long kMaxWindowSide = 16384;  // as a display's side

// One object reads one text: Run clears the result but not the line count, the seen keys or the
// frame state, so a second Run would start from leftovers.
class Parser {
public:
    Parser(ReplayFile& out, std::string& error) : r_(out), error_(error) {}

    bool Run(std::string_view text) {
        r_ = ReplayFile{};
        r_.sections.clear();
        std::string_view rest = text;
        // The test on line_ lets an empty text through once, so that it fails in First as not
        // being a replay. A final newline leaves rest empty and adds no extra line.
        while (!rest.empty() || line_ == 0) {
            ++line_;
            size_t nl = rest.find('\n');
            std::string_view line = rest.substr(0, nl);
            rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
            // The recorder ends every line: one without its end was cut, and
            // whatever it fails on is only the cut.
            cutLine_ = nl == std::string_view::npos && !line.empty();
            // The magic line is checked before comments are cut and blanks skipped, so neither may
            // stand above it.
            if (line_ == 1) {
                if (!First(line)) return false;
                continue;
            }
            // Everything from '#' on is a comment. Encoded texts and reasons hold '#' as %XX, so
            // the cut does not touch them.
            auto hash = line.find('#');
            if (hash != std::string_view::npos) line = line.substr(0, hash);
            std::vector<std::string_view> w = Words(line);
            if (w.empty()) continue;
            if (ended_) return Fail("nothing may follow the end line");
            // The first character alone tells the two kinds apart, as the header's keys all begin
            // with a letter. The cast is needed because isdigit is undefined for a negative char.
            if (std::isdigit(static_cast<unsigned char>(w[0][0]))) {
                if (!Body(w)) return false;
            } else if (inBody_) {
                return Fail("'" + std::string(w[0]) + "': the start of the run comes before the first frame line");
            } else if (!Header(w)) {
                return false;
            }
        }
        // From here on a failure is about the whole text, so Fail must give the real reason again.
        // A last line without its newline that still parsed, such as "3000 end", is accepted.
        cutLine_ = false;
        // With no frame line Body never checked the header, so it is done here; a missing header
        // line is then reported ahead of the missing end.
        if (!inBody_ && !HeaderComplete()) return false;
        if (!ended_) return Fail("no end line: the recording was cut short");
        return true;
    }

private:
    // Returns false in every case, so callers can report and leave in one statement. For a line
    // without its newline the given reason is replaced, since the fault may come from the missing
    // rest.
    bool Fail(const std::string& why) {
        error_ = "line " + std::to_string(line_) + ": " +
                 (cutLine_ ? "the recording was cut short in the middle of this line" : why);
        return false;
    }

    bool First(std::string_view line) {
        std::vector<std::string_view> w = Words(line);
        if (w.size() != 2 || w[0] != kMagic) return Fail("not a replay (it begins with 'tiltfeather-replay 1')");
        auto v = Whole(w[1], 1000000);
        if (!v || *v != uint64_t(ReplayFile::kVersion))
            return Fail("replay version '" + std::string(w[1]) + "' is not known (this game reads version " +
                        std::to_string(ReplayFile::kVersion) + ")");
        return true;
    }

    // Besides refusing a repeat, this records the key in seen_, where HeaderComplete looks for the
    // required lines. A key that skips Once cannot be required there.
    bool Once(const std::string& key) {
        if (!seen_.insert(key).second) return Fail(key + " is given twice");
        return true;
    }

    // Wants exactly n values. The key itself is w[0], so n values make n + 1 words and the first
    // surplus word is w[n + 1].
    bool Args(const std::vector<std::string_view>& w, size_t n) {
        if (w.size() < n + 1) return Fail(std::string(w[0]) + " needs " + std::to_string(n) + " value" + (n > 1 ? "s" : ""));
        if (w.size() > n + 1) return Fail("unexpected '" + std::string(w[n + 1]) + "' after " + std::string(w[0]));
        return true;
    }

    bool Flag(std::string_view v, bool& out, const std::string& key) {
        if (v != "0" && v != "1") return Fail(key + " takes 0 or 1, not '" + std::string(v) + "'");
        out = v == "1";
        return true;
    }

    // Handles one header line. set, file, unreadable and shared may come many times; the other
    // keys pass through Once.
    bool Header(const std::vector<std::string_view>& w) {
        std::string key(w[0]);
        if (key == "set") {
            if (!Args(w, 1)) return false;
            // The first '=' splits, so a value may hold more of them: "a=b=c" sets a to "b=c". An
            // empty name or an empty value is refused.
            auto eq = w[1].find('=');
            if (eq == std::string_view::npos || eq == 0 || eq + 1 == w[1].size())
                return Fail("set takes GLOBAL=VALUE, not '" + std::string(w[1]) + "'");
            r_.sets.push_back({std::string(w[1].substr(0, eq)), std::string(w[1].substr(eq + 1))});
            return true;
        }
        if (key == "file") return File(w);
        if (key == "unreadable") return Unreadable(w);
        if (key == "held") {
            if (!Once(key) || !Args(w, 1)) return false;
            auto why = Decode(w[1]);
            if (!why) return Fail("held: a '%' must be followed by two hex digits (0-9, A-F)");
            r_.heldElsewhere = *why;
            return true;
        }
        if (key == "sections") return Sections(w);
        if (key == "online") return Online(w);
        if (key == "shared") return SharedSet(w);
        if (key == "partners") return Partners(w);
        if (key != "seed" && key != "room" && key != "display" && key != "windowed" && key != "bot")
            return Fail("unknown line '" + key + "'");
        if (!Once(key) || !Args(w, 1)) return false;
        std::string_view v = w[1];
        if (key == "seed") {
            auto s = Whole(v, UINT64_MAX);
            if (!s) return Fail("seed '" + std::string(v) + "' is not a whole number from 0 to 18446744073709551615");
            r_.seed = *s;
        } else if (key == "room") {
            if (v != "start" && v != "Room1") return Fail("room takes start or Room1, not '" + std::string(v) + "'");
            r_.room = std::string(v);
        } else if (key == "display") {
            // "1366x768" has its x at 4, giving 1366 and 768. Without an x both stay empty and
            // share the one message; 0 is refused separately because Whole counts from 0.
            auto x = v.find('x');
            auto dw = x == std::string_view::npos ? std::nullopt : Whole(v.substr(0, x), kMaxDisplay);
            auto dh = x == std::string_view::npos ? std::nullopt : Whole(v.substr(x + 1), kMaxDisplay);
            if (!dw || !dh || *dw == 0 || *dh == 0)
                return Fail("display takes WIDTHxHEIGHT from 1 to " + std::to_string(kMaxDisplay) + ", not '" +
                            std::string(v) + "'");
            r_.displayW = int(*dw);
            r_.displayH = int(*dh);
        } else if (key == "windowed") {
            return Flag(v, r_.windowed, key);
        } else {
            return Flag(v, r_.bot, key);
        }
        return true;
    }

    // online SELF SEED PEER:LOCAL:SKIN ...: the match's start, its knights by player.
    bool Online(const std::vector<std::string_view>& w) {
        if (!Once("online")) return false;
        // The key, SELF, SEED and one knight make four words at least; the knights start at word
        // 3.
        if (w.size() < 4) return Fail("online takes SELF SEED and at least one PEER:LOCAL:SKIN");
        if (w.size() > 3 + size_t(kMaxPlayers))
            return Fail("online names at most " + std::to_string(kMaxPlayers) + " knights");
        auto self = Whole(w[1], uint64_t(kMaxPlayers - 1));
        if (!self) return Fail("online: machine '" + std::string(w[1]) + "' is not a whole number from 0 to " + std::to_string(kMaxPlayers - 1));
        auto seed = Whole(w[2], UINT64_MAX);
        if (!seed) return Fail("online: seed '" + std::string(w[2]) + "' is not a whole number from 0 to 18446744073709551615");
        bool ours = false;
        for (size_t i = 3; i < w.size(); ++i) {
            std::string_view t = w[i];
            // For "0:1:3" a is 1 and b is 3, so the parts are "0", "1" and "3". With fewer than
            // two colons b is npos, the three numbers stay empty and the check below refuses the
            // word.
            const size_t a = t.find(':'), b = a == std::string_view::npos ? a : t.find(':', a + 1);
            std::optional<int64_t> peer, local, skin;
            if (b != std::string_view::npos) {
                peer = strict::Whole(t.substr(0, a), 0, kMaxPlayers - 1);
                local = strict::Whole(t.substr(a + 1, b - a - 1), 1, kMaxPlayers);
                // The skin may be -1, which is why these parts use the signed strict::Whole.
                skin = strict::Whole(t.substr(b + 1), -1, Globals::kRosterSize - 1);
            }
            if (!peer || !local || !skin)
                return Fail("online: knight '" + std::string(t) + "' is not PEER:LOCAL:SKIN (0-" + std::to_string(kMaxPlayers - 1) +
                            ", 1-" + std::to_string(kMaxPlayers) + ", -1-" + std::to_string(Globals::kRosterSize - 1) + ")");
            // Two knights may share a machine but not a machine and local number: 0:1:3 with 0:2:5
            // passes, 0:1:3 with 0:1:5 does not.
            for (const auto& seat : r_.onlineSeats)
                if (seat.peer == int(*peer) && seat.local == int(*local))
                    return Fail("online: knight " + std::string(t) + " is another knight's seat");
            r_.onlineSeats.push_back({int(*peer), int(*local), int(*skin)});
            ours = ours || *peer == int64_t(*self);
        }
        // SELF has to be the peer of at least one knight listed, or the replay would be from a
        // machine that took no part.
        if (!ours) return Fail("online: machine " + std::to_string(*self) + " has no knight in the match");
        r_.online = true;
        r_.onlineSelf = int(*self);
        r_.onlineSeed = *seed;
        return true;
    }

    // shared NAME=VALUE: one of the host's options that move the shared world.
    bool SharedSet(const std::vector<std::string_view>& w) {
        // Whether an online line exists is not asked here, because it may still follow;
        // HeaderComplete asks once the header is done.
        if (!Args(w, 1)) return false;
        auto eq = w[1].find('=');
        if (eq == std::string_view::npos || eq == 0 || eq + 1 == w[1].size())
            return Fail("shared takes OPTION=VALUE, not '" + std::string(w[1]) + "'");
        std::string name(w[1].substr(0, eq));
        if (!SharedOption(name)) return Fail("shared: '" + name + "' is not an option that moves the shared world");
        for (const auto& set : r_.onlineSets)
            if (set.first == name) return Fail("shared " + name + " is given twice");
        r_.onlineSets.push_back({name, std::string(w[1].substr(eq + 1))});
        return true;
    }

    // partners N [SKIN ...]: the bot partners and, when chosen, their characters.
    bool Partners(const std::vector<std::string_view>& w) {
        if (!Once("partners")) return false;
        if (w.size() < 2) return Fail("partners needs the number of bot partners");
        auto n = Whole(w[1], uint64_t(kMaxPlayers - 1));
        if (!n) return Fail("partners '" + std::string(w[1]) + "' is not a whole number from 0 to " + std::to_string(kMaxPlayers - 1));
        // Characters are optional and may be fewer than the partners: "partners 2 4" passes, while
        // "partners 2 4 5 6" has five words against a limit of four.
        if (w.size() > 2 + *n)
            return Fail("partners " + std::to_string(*n) + " takes at most " + std::to_string(*n) + " characters");
        r_.partners = int(*n);
        for (size_t i = 2; i < w.size(); ++i) {
            auto s = Whole(w[i], uint64_t(Globals::kRosterSize - 1));
            if (!s) return Fail("partner character '" + std::string(w[i]) + "' is not a roster index from 0 to " + std::to_string(Globals::kRosterSize - 1));
            r_.partnerSkins.push_back(int(*s));
        }
        return true;
    }

    // Checks a name for both file and unreadable lines, which share r_.files, so one name cannot
    // appear as both. A name has 1 to 100 characters, and refusing a leading '.' also rules out
    // "." and "..".
    bool FileName(std::string_view word) {
        std::string name(word);
        for (char c : name)
            if (!FileNameChar(c)) return Fail("file name '" + name + "' may hold only letters, digits, '.', '_' and '-'");
        if (name.empty() || name.size() > 100 || name[0] == '.') return Fail("file name '" + name + "' is not a plain file name");
        for (auto& f : r_.files)
            if (f.name == name) return Fail("file " + name + " is given twice");
        return true;
    }

    bool Unreadable(const std::vector<std::string_view>& w) {
        if (w.size() != 3) return Fail("unreadable takes NAME WHY");
        if (!FileName(w[1])) return false;
        auto why = Decode(w[2]);
        if (!why) return Fail("unreadable " + std::string(w[1]) + ": a '%' must be followed by two hex digits (0-9, A-F)");
        r_.files.push_back({std::string(w[1]), "", true, *why});
        return true;
    }

    bool File(const std::vector<std::string_view>& w) {
        if (w.size() < 3) return Fail("file takes NAME LENGTH TEXT");
        std::string name(w[1]);
        if (!FileName(name)) return false;
        auto len = Whole(w[2], kMaxFileBytes);
        if (!len) return Fail("file length '" + std::string(w[2]) + "' is not a whole number from 0 to " + std::to_string(kMaxFileBytes));
        // A length of 0 goes with three words, any other with four. Three words with a length
        // above 0 mean the text is missing; the remaining mismatches are a surplus word.
        if (w.size() != (*len > 0 ? 4u : 3u)) {
            if (w.size() > 4 || *len == 0) return Fail("unexpected '" + std::string(w.back()) + "' after the file's text");
            return Fail("file " + name + " has no text");
        }
        std::string text;
        if (*len > 0) {
            auto d = Decode(w[3]);
            if (!d) return Fail("file " + name + ": a '%' must be followed by two hex digits (0-9, A-F)");
            text = *d;
        }
        // The length is compared after decoding: "a%20b" is five characters in the line but counts
        // as 3 bytes.
        if (text.size() != *len)
            return Fail("file " + name + " holds " + std::to_string(text.size()) + " bytes, not the " + std::to_string(*len) + " it says");
        r_.files.push_back({name, text, false, ""});
        return true;
    }

    bool Sections(const std::vector<std::string_view>& w) {
        if (!Once("sections")) return false;
        if (w.size() < 2) return Fail("sections needs at least one section");
        for (size_t i = 1; i < w.size(); ++i) {
            std::string s(w[i]);
            if (!checkpoint::KnownSection(s)) return Fail("unknown section '" + s + "'");
            for (auto& t : r_.sections)
                if (t == s) return Fail("section " + s + " is given twice");
            // The order is kept because a hash line carries no names: its values belong to the
            // sections by position.
            r_.sections.push_back(s);
        }
        return true;
    }

    // Runs once the header can no longer grow. windowed and bot are not demanded, as ReplayFile's
    // defaults of false stand in for them.
    bool HeaderComplete() {
        for (const char* k : {"seed", "room", "display", "sections"})
            if (!seen_.count(k)) return Fail(std::string("the start of the run has no ") + k + " line");
        // A rule between two lines that may come in either order, so it can only be judged at the
        // end of the header.
        if (!r_.onlineSets.empty() && !r_.online) return Fail("shared options come only with an online line");
        // An online match's checkpoints are of what every machine shares.
        if (r_.online)
            for (const std::string& sec : r_.sections)
                if (!onlinetrace::IsShared(sec)) return Fail("an online match hashes only shared sections, not '" + sec + "'");
        return true;
    }

    bool Body(const std::vector<std::string_view>& w) {
        // The first line with a frame number ends the header: after this, Run refuses any header
        // line.
        if (!inBody_) {
            if (!HeaderComplete()) return false;
            inBody_ = true;
        }
        auto f = Whole(w[0], uint64_t(kLastFrame));
        if (!f) return Fail("frame '" + std::string(w[0]) + "' is not a whole number from 0 to " + std::to_string(kLastFrame));
        long frame = long(*f);
        // Equal frames pass, since a frame may have many events and a hash; only going back is
        // refused.
        if (frame < lastFrame_)
            return Fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame_));
        if (w.size() < 2) return Fail("missing event");
        std::string kind(w[1]);
        if (kind == "end") {
            if (w.size() > 2) return Fail("unexpected '" + std::string(w[2]) + "' after end");
            if (frame == 0) return Fail("a replay runs at least one frame");
            // The end gives the number of frames, so it lies past the last index used: after
            // events in frame 59 the smallest valid end is 60. It is tested before lastFrame_
            // takes the new value, or it would fail against itself.
            if (frame <= lastFrame_) return Fail("the end frame " + std::to_string(frame) + " must come after the last frame with events or a hash");
            r_.frames = frame;
            ended_ = true;
            return true;
        }
        lastFrame_ = frame;
        if (kind == "hash") {
            // Frames never go back, so a second hash for a frame can only match the last check
            // stored.
            if (!r_.checks.empty() && r_.checks.back().frame == frame) return Fail("frame " + std::to_string(frame) + " has two hash lines");
            // The frame and the word hash are not values, hence the 2: three sections need five
            // words.
            if (w.size() - 2 != r_.sections.size())
                return Fail("hash has " + std::to_string(w.size() - 2) + " values for " + std::to_string(r_.sections.size()) + " sections");
            ReplayFile::Check c{frame, {}};
            for (size_t i = 2; i < w.size(); ++i) {
                uint32_t h = 0;
                if (!checkpoint::FromHex(std::string(w[i]), h)) return Fail("hash '" + std::string(w[i]) + "' is not eight hex digits (0-9, a-f)");
                c.hashes.push_back(h);
            }
            r_.checks.push_back(std::move(c));
            return true;
        }
        InputEvent e;
        // How many words may follow the event's name. Each branch checks only for missing words
        // and sets this; the test after the branches catches surplus ones for all of them.
        size_t args = 0;
        if (kind == "down" || kind == "up" || kind == "tap") {
            args = 1;
            if (w.size() < 3) return Fail(kind + " needs a key");
            // A tap starts as a key going down; its release is added at the end of this method.
            e.kind = kind == "up" ? InputEvent::Kind::KeyUp : InputEvent::Kind::KeyDown;
            e.code = KeyOf(w[2]);
            if (e.code < 0)
                return Fail("unknown key '" + std::string(w[2]) + "' (a name, or a key code from 0 to " + std::to_string(vk::Count - 1) + ")");
        } else if (kind == "pointer") {
            args = 2;
            if (w.size() < 4) return Fail("pointer needs FX FY");
            e.kind = InputEvent::Kind::Pointer;
            // The first round fills x, the second y.
            for (int k = 0; k < 2; ++k) {
                auto v = strict::Real(w[size_t(2 + k)]);
                if (!v || std::fabs(*v) > kMaxPointer)
                    return Fail("pointer: '" + std::string(w[size_t(2 + k)]) + "' is not a fraction of the output (at most 1000 either way)");
                (k == 0 ? e.x : e.y) = *v;
            }
        } else if (kind == "focus" || kind == "blur") {
            e.kind = kind == "focus" ? InputEvent::Kind::Focus : InputEvent::Kind::Blur;
        } else if (kind == "touch") {
            e.kind = InputEvent::Kind::Touch;
        } else if (kind == "window") {
            args = 2;
            if (w.size() < 4) return Fail("window needs W H");
            e.kind = InputEvent::Kind::Window;
            for (int k = 0; k < 2; ++k) {
                auto v = strict::Whole(w[size_t(2 + k)], 1, kMaxWindowSide);
                if (!v)
                    return Fail("window: '" + std::string(w[size_t(2 + k)]) + "' is not a whole number from 1 to " +
                                std::to_string(kMaxWindowSide));
                (k == 0 ? e.x : e.y) = double(*v);
            }
        } else if (kind == "kept_list") {
            args = 1;
            if (w.size() < 3) return Fail("kept_list needs the number of kept matches");
            auto n = Whole(w[2], uint64_t(kKeptListRoom));
            if (!n) return Fail("kept_list: '" + std::string(w[2]) + "' is not a whole number from 0 to " + std::to_string(kKeptListRoom));
            e.kind = InputEvent::Kind::KeptList;
            e.code = int(*n);
            // Later kept lines are measured against this count until the next kept_list.
            keptCount_ = e.code;
        } else if (kind == "kept") {
            args = 2;
            if (w.size() < 4) return Fail("kept needs PLACE NAME");
            auto place = Whole(w[2], uint64_t(kKeptListRoom));
            // After "kept_list 3" the places 0, 1 and 2 are valid. Before any kept_list the count
            // is 0, so every kept line is refused.
            if (!place || int(*place) >= keptCount_)
                return Fail("kept: place '" + std::string(w[2]) + "' is not within the kept_list before it (" +
                            std::to_string(keptCount_) + " matches)");
            KeptMatch m;
            if (!ParseKeptMatchName(w[3], m))
                return Fail("kept: '" + std::string(w[3]) + "' is not the name of a kept match (e.g. 000012-won-10m57.45s.replay)");
            // Replaces the whole event, so nothing set on e earlier would survive.
            e = Input::KeptEvent(int(*place), m);
        } else if (kind == "text") {
            args = 1;
            if (w.size() < 3) return Fail("text needs a character code");
            auto c = strict::Whole(w[2], Input::kTextFirst, Input::kTextLast);
            if (!c)
                return Fail("text: '" + std::string(w[2]) + "' is not a character code from " +
                            std::to_string(Input::kTextFirst) + " to " + std::to_string(Input::kTextLast));
            e.kind = InputEvent::Kind::Text;
            e.code = int(*c);
        } else if (pad_script::IsPadEvent(kind) && kind != "pad_press") {
            // The pad's id comes after the event's name, when given.
            std::string why;
            // The index of the first word after the optional id. In "pad_down 2 BUTTON" it moves
            // to 3, without the id it stays 2, and the branches below read from it either way.
            size_t at = 2;
            if (w.size() > 2) {
                // A word that is no number yields nothing and is left to be read as the button or
                // axis. 0 stands for a number outside 1 to 4.
                if (auto id = pad_script::PadId(w[2], why)) {
                    if (*id == 0) return Fail(why);
                    e.pad = *id;
                    ++at;
                }
            }
            // Counts the id, if there was one; the branches add their own words, so a pad_axis
            // with an id ends at 3.
            args = at - 2;
            if (kind == "pad_add" || kind == "pad_remove") {
                e.kind = kind == "pad_add" ? InputEvent::Kind::PadAdd : InputEvent::Kind::PadRemove;
            } else if (kind == "pad_down" || kind == "pad_up") {
                args += 1;
                if (w.size() < at + 1) return Fail(kind + " needs a BUTTON");
                e.kind = kind == "pad_down" ? InputEvent::Kind::PadDown : InputEvent::Kind::PadUp;
                PadButton b = PadButtonFromName(w[at]);
                // Count is what the lookup gives for an unknown name, so it must not get into the
                // event's code.
                if (b == PadButton::Count) return Fail("unknown pad button '" + std::string(w[at]) + "' (one of " + PadNameList(true) + ")");
                e.code = int(b);
            } else {
                args += 2;
                if (w.size() < at + 2) return Fail("pad_axis needs AXIS VALUE");
                e.kind = InputEvent::Kind::PadAxis;
                PadAxis a = PadAxisFromName(w[at]);
                if (a == PadAxis::Count) return Fail("unknown pad axis '" + std::string(w[at]) + "' (one of " + PadNameList(false) + ")");
                auto v = strict::Whole(w[at + 1], kAxisMin, kAxisMax);
                if (!v)
                    return Fail("pad_axis: '" + std::string(w[at + 1]) + "' is not a whole number from " + std::to_string(kAxisMin) +
                                " to " + std::to_string(kAxisMax));
                e.code = int(a);
                e.value = int(*v);
            }
        } else if (kind == "bot_down" || kind == "bot_up") {
            args = 2;
            if (w.size() < 4) return Fail(kind + " needs PLAYER ACTION");
            auto n = Whole(w[2], uint64_t(kMaxPlayers));
            if (!n || *n == 0) return Fail(kind + ": player '" + std::string(w[2]) + "' is not a whole number from 1 to " + std::to_string(kMaxPlayers));
            const int a = BotActionOf(w[3]);
            if (a < 0) return Fail(kind + ": unknown action '" + std::string(w[3]) + "' (one of left right flap ability)");
            e.kind = kind == "bot_down" ? InputEvent::Kind::BotDown : InputEvent::Kind::BotUp;
            // Bot events carry the player number in the pad field, which is where ReplayEventLine
            // reads it from.
            e.pad = int(*n);
            e.code = a;
        } else {
            // What is left can only be a mouse button event: the table gives kind and button for
            // the name, the reverse of the search in ReplayEventLine.
            bool found = false;
            for (const ButtonEvent& b : kButtonEvents) {
                if (kind != b.name) continue;
                e.kind = b.kind;
                e.code = b.button;
                found = true;
            }
            if (!found) return Fail("unknown event '" + kind + "'");
        }
        // Comes before the event is stored. The 2 stands for the frame and the event's name.
        if (w.size() > 2 + args) return Fail("unexpected '" + std::string(w[2 + args]) + "' after " + kind);
        r_.events.push_back({frame, e});
        // The release follows its press directly and in the same frame, which is the pair
        // ReplayEventLines folds into a tap.
        if (kind == "tap") r_.events.push_back({frame, InputEvent{InputEvent::Kind::KeyUp, e.code}});
        return true;
    }

    // Filled as lines are read, so after a failure it holds a partial run.
    ReplayFile& r_;
    std::string& error_;
    // Counts from 1 and includes blank and comment lines, so messages match the text as an editor
    // shows it.
    int line_ = 0;
    std::set<std::string> seen_;
    bool inBody_ = false, ended_ = false;
    bool cutLine_ = false;  // the line being read has no end
    // The frame of the last event or hash line; the end line does not move it.
    long lastFrame_ = 0;
    int keptCount_ = 0;  // the kept matches' count of the last kept_list line
};
}  // namespace

bool ParseReplay(std::string_view text, ReplayFile& out, std::string& error) {
    // Parsing goes into a local so that a failure leaves the caller's `out` as it was; `error` is
    // written only on failure.
    ReplayFile r;
    if (!Parser(r, error).Run(text)) return false;
    out = std::move(r);
    return true;
}
