#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/menu_repeat.h"
#include "core/players.h"
#include "core/rng.h"
#include "core/settings.h"
#include "core/world.h"

struct MatchState;
struct Runtime;

// The world's own lists and counters, as a frame leaves them (its objects
// are kept apart, in the snapshot).
struct WorldCopy {
    std::vector<Object*> objects, updaters, afterUpdaters;
    std::array<std::vector<Object*>, size_t(Cls::Count)> byClass;
    std::array<std::vector<void*>, size_t(Cls::Count)> spare;
    std::array<size_t, size_t(Cls::Count)> classSize{};
    std::array<bool, size_t(Cls::Count)> wantsPointer{};
    std::array<uint16_t, size_t(Cls::Count)> hooks{};
    std::array<World::UpdateRunFn, size_t(Cls::Count)> updateRuns{};
    std::array<World::DrawRunFn, size_t(Cls::Count)> drawRuns{};
    std::vector<World::Ranked> order;
    std::vector<Object*> guiDraws, guiEndDraws, leaving, dead;
    bool sortAll = false;
    std::array<size_t, size_t(Cls::Count)> pointerObjects{};
    uint64_t pointerClasses = 0, deadClasses = 0;
    std::array<bool, size_t(Cls::Count)> boxesKept{}, boxesValid{};
    std::array<std::vector<World::KeptPair>, size_t(Cls::Count)> keptBoxes;
    bool keepingBoxes = false;
    uint64_t nextId = 1, frame = 0;
    std::string room, pendingRoom;
    double roomW = 0, roomH = 0;
    View view;
    double screenW = 0, screenH = 0;

    void Take(const World& w);
    // Puts the lists back (not the spare memory); the objects must be back
    // at their places already.
    void Give(World& w) const;
};

// The lists a restore works with, kept for their room: one set for the
// ring, so that a restore allocates nothing once any restore has seen as busy a frame.
struct RestoreScratch {
    std::vector<Object*> blocks, savedBlocks, madeSince;
    std::array<std::vector<void*>, size_t(Cls::Count)> extra;
    std::vector<size_t> missing;
    std::vector<char> reused;
};

// Everything a frame of the game leaves that the next frames read: every
// object (each at its own address, with its fields), the world's lists and
// depth order, both random sources, the globals, the settings, the player
// knights and their devices, the input as it stands (each key, pad and bot
// button held and pressed), the match's pointer, the audio's plays as the
// rules see them, and this frame's menu focus and log. Not the save file's
// state, nor the settings file's: those are the disk's, written as the frames
// first ran (a frame run again writes the same, or the corrected, progress).
//
// A snapshot is saved into again and again (the ring below): its copies and
// lists keep their room, so that once each has seen a busy frame, a save
// allocates nothing.
class Snapshot {
public:
    Snapshot() = default;
    ~Snapshot();
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    void Save(const Runtime& rt);
    // The runtime as the saved frame left it.
    void Restore(Runtime& rt) const { Restore(rt, scratch_); }
    // The same with the lists of the work given (a ring's, shared by its frames).
    void Restore(Runtime& rt, RestoreScratch& scratch) const;
    bool Valid() const { return valid_; }
    void Forget() { valid_ = false; }
    // The world's frame number when it was saved.
    uint64_t Frame() const { return world_.frame; }

private:
    struct Entry {
        Object* at;              // where the object lives in the world
        const ObjectCopyOps* ops;
        Object* copy;            // its fields, in a copy of the same type
    };
    Object* CopyOf(const Object& o);

    bool valid_ = false;
    WorldCopy world_;
    std::vector<Entry> entries_;
    // Copies by type (ObjectCopyOps::type), made once and kept: a save
    // assigns into them.
    std::vector<std::vector<Object*>> bank_;
    std::vector<size_t> bankUsed_;
    mutable RestoreScratch scratch_;

    Globals g_;
    Settings settings_;
    Players players_;
    Input input_;
    Rng rng_, drawRng_;
    MatchState* match_ = nullptr;
    std::vector<std::string> log_;
    std::string focusScreen_, focusControl_;
    bool focusLit_ = false;
    bool quit_ = false;
    // Which pads are player 1's, the menus' held directions and the input in use decide what the
    // next frames do (the focus moves, a pad joins or not, the hints' words).
    unsigned menuPads_ = 0;
    MenuRepeat menuRepeat_;
    InputInUse inputInUse_ = InputInUse::Keyboard;
    std::unique_ptr<AudioState> audio_;
    const Audio* audioOf_ = nullptr;  // the audio that made it
};

// The last frames' snapshots: a save each frame, a restore of any of them.
class SnapshotRing {
public:
    static constexpr int kFrames = 10;
    // The runtime as its frame stands now, over the oldest (or over the
    // frame's own snapshot, when the frame is run again after a rollback).
    void Save(const Runtime& rt);
    // The snapshot of the world's frame `frame` (the number FrameNumber gave
    // when it was saved), or null when the ring no longer (or never) held it.
    const Snapshot* Find(uint64_t frame) const;
    // The runtime put back as of `frame`; false (nothing changed) without one.
    bool Restore(Runtime& rt, uint64_t frame) const;
    // The ring forgets every frame (a new match).
    void Clear();

private:
    std::array<Snapshot, kFrames> slots_;
    mutable RestoreScratch scratch_;
    int next_ = 0;
};

// A hash of the state a snapshot keeps that every object shares (class, id,
// place, image, depth) and of the world's counters, the random sources, the
// globals, the players and the input's held keys: two runs of the same frames
// give the same number.
uint64_t StateHash(const Runtime& rt);
