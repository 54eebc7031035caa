/*
 * Saves a running game's state and puts it back later, so that frames can be run again after a
 * rollback. Snapshot::Save copies the World's lists through WorldCopy, each object into a bank of
 * copies, and then other parts of the Runtime. Restore brings the objects back at the addresses
 * they had, so the pointers in the restored lists are good again. SnapshotRing keeps a fixed
 * number of snapshots and finds one by its frame number. StateHash boils a Runtime down to one
 * number by which two states can be compared.
 */
#include "core/snapshot.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "core/runtime.h"

// The lists hold object addresses, and only those are copied here; the contents are CopyOf's work.
// State added to World has to be added here and in Give, or it keeps its later value through a
// rollback.
void WorldCopy::Take(const World& w) {
    objects = w.objects_;
    updaters = w.updaters_;
    afterUpdaters = w.afterUpdaters_;
    byClass = w.byClass_;
    spare = w.spare_;
    classSize = w.classSize_;
    wantsPointer = w.wantsPointer_;
    hooks = w.hooks_;
    updateRuns = w.updateRuns_;
    drawRuns = w.drawRuns_;
    order = w.order_;
    guiDraws = w.guiDraws_;
    guiEndDraws = w.guiEndDraws_;
    leaving = w.leaving_;
    dead = w.dead_;
    sortAll = w.sortAll_;
    pointerObjects = w.pointerObjects_;
    pointerClasses = w.pointerClasses_;
    deadClasses = w.deadClasses_;
    boxesKept = w.boxesKept_;
    boxesValid = w.boxesValid_;
    keptBoxes = w.keptBoxes_;
    keepingBoxes = w.keepingBoxes_;
    nextId = w.nextId_;
    frame = w.frame_;
    room = w.room_;
    pendingRoom = w.pendingRoom_;
    roomW = w.roomW_;
    roomH = w.roomH_;
    view = w.view;
    screenW = w.screenW;
    screenH = w.screenH;
}

void WorldCopy::Give(World& w) const {
    w.objects_ = objects;
    w.updaters_ = updaters;
    w.afterUpdaters_ = afterUpdaters;
    w.byClass_ = byClass;
    // The spare memory is put back by the snapshot (it may have grown since).
    w.classSize_ = classSize;
    w.wantsPointer_ = wantsPointer;
    w.hooks_ = hooks;
    w.updateRuns_ = updateRuns;
    w.drawRuns_ = drawRuns;
    w.order_ = order;
    w.guiDraws_ = guiDraws;
    w.guiEndDraws_ = guiEndDraws;
    w.leaving_ = leaving;
    w.dead_ = dead;
    w.sortAll_ = sortAll;
    w.pointerObjects_ = pointerObjects;
    w.pointerClasses_ = pointerClasses;
    w.deadClasses_ = deadClasses;
    w.boxesKept_ = boxesKept;
    w.boxesValid_ = boxesValid;
    w.keptBoxes_ = keptBoxes;
    w.keepingBoxes_ = keepingBoxes;
    w.nextId_ = nextId;
    w.frame_ = frame;
    w.room_ = room;
    w.pendingRoom_ = pendingRoom;
    w.roomW_ = roomW;
    w.roomH_ = roomH;
    w.view = view;
    w.screenW = screenW;
    w.screenH = screenH;
}

// The world's memory for objects of a class, live and spare.
struct WorldBlocks {
    // The spare blocks hold no live object: they are cast only so that their addresses can stand
    // in one list with the live ones, and must not be read through.
    static void Of(const World& w, size_t c, std::vector<Object*>& out) {
        out.clear();
        out.insert(out.end(), w.byClass_[c].begin(), w.byClass_[c].end());
        for (void* m : w.spare_[c]) out.push_back(static_cast<Object*>(m));
    }
    static std::vector<void*>& Spare(World& w, size_t c) { return w.spare_[c]; }
    static size_t ClassCount(const World& w, size_t c) { return w.byClass_[c].size(); }
    static const std::vector<Object*>& Live(const World& w) { return w.objects_; }
};

// The bank owns the copies; the `at` pointers in entries_ belong to the world and are not freed
// here.
Snapshot::~Snapshot() {
    for (auto& copies : bank_)
        for (Object* o : copies) delete o;
}

// Copies are pooled by type and written over rather than made anew. With five copies in the pool,
// a save of three objects assigns to three and leaves two idle; a save of seven assigns to five
// and makes two. The bank may grow while entries_ already points to copies, as these are separate
// heap objects and do not move.
Object* Snapshot::CopyOf(const Object& o) {
    const ObjectCopyOps& ops = *o.copyOps;
    const size_t t = size_t(ops.type);
    if (t >= bank_.size()) {
        bank_.resize(t + 1);
        bankUsed_.resize(t + 1, 0);
    }
    auto& copies = bank_[t];
    size_t& used = bankUsed_[t];
    if (used < copies.size()) {
        ops.assign(*copies[used], o);
        return copies[used++];
    }
    copies.push_back(ops.make(o));
    ++used;
    return copies.back();
}

void Snapshot::Save(const Runtime& rt) {
    world_.Take(rt.world);
    // Frees the last save's copies for reuse without deleting them. entries_ is emptied too, since
    // it points at them.
    std::fill(bankUsed_.begin(), bankUsed_.end(), 0);
    entries_.clear();
    for (Object* o : world_.objects) entries_.push_back({o, o->copyOps, CopyOf(*o)});
    g_ = rt.g;
    settings_ = rt.settings;
    players_ = rt.players;
    input_ = rt.input;
    rng_ = rt.rng;
    drawRng_ = rt.drawRng;
    match_ = rt.match;
    log_ = rt.log;
    focusScreen_ = rt.menuFocus.screen;
    focusControl_ = rt.menuFocus.control;
    focusLit_ = rt.menuFocus.lit;
    quit_ = rt.quit;
    menuPads_ = rt.menuPads;
    menuRepeat_ = rt.menuRepeat;
    inputInUse_ = rt.inputInUse;
    if (rt.audio) {
        // A state belongs to the audio object that made it: another one gets a new state, the same
        // one writes over the old.
        if (!audio_ || audioOf_ != rt.audio) audio_ = rt.audio->NewState();
        audioOf_ = rt.audio;
        if (audio_) rt.audio->SaveState(*audio_);
    }
    valid_ = true;
}

void Snapshot::Restore(Runtime& rt, RestoreScratch& x) const {
    constexpr size_t kDone = size_t(-1);
    if (!valid_) return;
    World& w = rt.world;
    // The memory the saved frame did not know yet (made since), by class: it
    // becomes spare again, before the saved frame's own spare memory, so
    // that the next objects are made where they were made the first time.
    for (size_t c = 0; c < size_t(Cls::Count); ++c) {
        auto& extra = x.extra[c];
        extra.clear();
        const size_t now = WorldBlocks::ClassCount(w, c) + WorldBlocks::Spare(w, c).size();
        // Equal counts are taken to mean the same blocks, and the sorting is skipped. This loop
        // has to run before anything is destroyed or given back, while `w` still has its present
        // lists.
        if (now == world_.byClass[c].size() + world_.spare[c].size()) continue;
        WorldBlocks::Of(w, c, x.blocks);
        x.savedBlocks.assign(world_.byClass[c].begin(), world_.byClass[c].end());
        for (void* m : world_.spare[c]) x.savedBlocks.push_back(static_cast<Object*>(m));
        std::sort(x.blocks.begin(), x.blocks.end());
        std::sort(x.savedBlocks.begin(), x.savedBlocks.end());
        std::set_difference(x.blocks.begin(), x.blocks.end(), x.savedBlocks.begin(), x.savedBlocks.end(),
                            std::back_inserter(extra));
    }
    // Both lists are in the order of the ids. An object of both is where it
    // was and becomes what it was. One gone since comes back at its address;
    // one made since goes (its memory is kept), unless it stands where one
    // gone since of its own type stood: that one then becomes the one gone,
    // keeping the room of its strings and lists (the place of a removed
    // effect mostly goes to the next effect).
    const std::vector<Object*>& live = WorldBlocks::Live(w);
    x.missing.clear();
    x.madeSince.clear();
    size_t i = 0, j = 0;
    // With live ids 1, 3, 4 and saved ids 1, 2, 3, objects 1 and 3 are assigned in place, 2 goes
    // to `missing` (as an index into entries_) and 4 to `madeSince`.
    while (i < live.size() || j < entries_.size()) {
        if (j == entries_.size() || (i < live.size() && live[i]->id < entries_[j].copy->id)) {
            x.madeSince.push_back(live[i++]);
        } else if (i == live.size() || entries_[j].copy->id < live[i]->id) {
            x.missing.push_back(j++);
        } else {
            const Entry& e = entries_[j++];
            Object* o = live[i++];
            e.ops->assign(*o, *e.copy);
        }
    }
    // From here on the order is by address, not id, for the binary search below; `reused` runs
    // parallel to it.
    std::sort(x.madeSince.begin(), x.madeSince.end());
    x.reused.assign(x.madeSince.size(), 0);
    for (size_t& k : x.missing) {
        const Entry& e = entries_[k];
        auto at = std::lower_bound(x.madeSince.begin(), x.madeSince.end(), e.at);
        if (at == x.madeSince.end() || *at != e.at || (*at)->copyOps != e.ops) continue;
        x.reused[size_t(at - x.madeSince.begin())] = 1;
        e.ops->assign(**at, *e.copy);
        k = kDone;
    }
    // Destroying must come before the constructing loop, since an object made since may stand,
    // with another type, at the very address a gone one returns to. Only the destructor runs; the
    // block is not freed.
    for (size_t k = 0; k < x.madeSince.size(); ++k)
        if (!x.reused[k]) x.madeSince[k]->~Object();
    for (size_t k : x.missing) {
        if (k == kDone) continue;
        const Entry& e = entries_[k];
        e.ops->construct(e.at, *e.copy);
    }
    // Comes only now that the saved objects are back at their addresses. `live` refers to the list
    // inside `w`, which this call replaces, so the merge has to be over.
    world_.Give(w);
    for (size_t c = 0; c < size_t(Cls::Count); ++c) {
        auto& spare = WorldBlocks::Spare(w, c);
        spare.clear();
        spare.insert(spare.end(), x.extra[c].begin(), x.extra[c].end());
        spare.insert(spare.end(), world_.spare[c].begin(), world_.spare[c].end());
    }
    rt.g = g_;
    rt.settings = settings_;
    rt.players = players_;
    rt.input = input_;
    rt.rng = rng_;
    rt.drawRng = drawRng_;
    rt.match = match_;
    rt.log = log_;
    rt.menuFocus.screen = focusScreen_;
    rt.menuFocus.control = focusControl_;
    rt.menuFocus.lit = focusLit_;
    rt.quit = quit_;
    rt.menuPads = menuPads_;
    rt.menuRepeat = menuRepeat_;
    rt.inputInUse = inputInUse_;
    if (audio_ && rt.audio == audioOf_) rt.audio->RestoreState(*audio_);
}

void SnapshotRing::Save(const Runtime& rt) {
    // A frame run again after a rollback replaces its first run's snapshot,
    // which a later rollback must not find.
    for (Snapshot& s : slots_)
        if (s.Valid() && s.Frame() == rt.world.FrameNumber()) {
            s.Save(rt);
            return;
        }
    // Reached when no slot holds this frame: the next slot in turn is written over, and after slot
    // kFrames - 1 comes slot 0 again.
    slots_[size_t(next_)].Save(rt);
    next_ = (next_ + 1) % kFrames;
}

const Snapshot* SnapshotRing::Find(uint64_t frame) const {
    for (const Snapshot& s : slots_)
        if (s.Valid() && s.Frame() == frame) return &s;
    return nullptr;
}

// False means the frame is not held, and `rt` is untouched. All slots share scratch_, so two
// restores on one ring must not run at once.
bool SnapshotRing::Restore(Runtime& rt, uint64_t frame) const {
    const Snapshot* s = Find(frame);
    if (!s) return false;
    s->Restore(rt, scratch_);
    return true;
}

void SnapshotRing::Clear() {
    for (Snapshot& s : slots_) s.Forget();
    next_ = 0;
}

namespace {
// FNV-1a, 64 bits, over the bytes of whole values (never of padding).
struct Hasher {
    uint64_t h = 1469598103934665603ULL;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
    }
    template <class T>
    void Add(const T& v) {
        // A struct would bring its padding along, so it does not compile here. Bytes are hashed,
        // not values: 0.0 and -0.0 give different results.
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        Bytes(&v, sizeof v);
    }
};
}  // namespace

// Of each object only these common fields go in, in the world's list order, and of the match only
// whether there is one; a difference elsewhere in them does not show.
uint64_t StateHash(const Runtime& rt) {
    Hasher h;
    const World& w = rt.world;
    h.Add(w.FrameNumber());
    h.Bytes(w.Room().data(), w.Room().size());
    for (const Object* o : WorldBlocks::Live(w)) {
        h.Add(o->cls);
        h.Add(o->id);
        h.Add(o->alive);
        h.Add(o->visible);
        h.Add(o->depth);
        h.Add(o->x);
        h.Add(o->y);
        h.Add(o->xstart);
        h.Add(o->ystart);
        h.Add(o->image_index);
        h.Add(o->image_speed);
        h.Add(o->sprite_index);
        h.Add(o->mask_index);
        h.Add(o->image_xscale);
        h.Add(o->image_yscale);
        h.Add(o->image_angle);
        h.Add(o->image_alpha);
    }
    h.Add(w.view.l);
    h.Add(w.view.t);
    h.Add(w.view.w);
    h.Add(w.view.h);
    // A source's state, by its next draws (a copy is drawn from).
    for (Rng r : {rt.rng, rt.drawRng}) {
        // `r` is a copy, so unlocking it and drawing from it leave the runtime's own sources as
        // they were.
        r.SetLocked(false);
        h.Add(r.Next());
        h.Add(r.Next());
    }
    const Globals& g = rt.g;
    for (double v : g.skinunlocked) h.Add(v);
    for (double v : g.charbeat) h.Add(v);
    for (double v : {g.music, g.choosecharacter, g.handicap, g.easymode, g.singleplayerheal, g.debug, g.pause})
        h.Add(v);
    h.Add(g.charactersbeaten);
    h.Add(g.lastskin1);
    h.Add(rt.players.count);
    for (const Players::Seat& s : rt.players.seats) {
        h.Add(s.player);
        h.Add(s.device);
        h.Add(s.skin);
    }
    for (int k = 0; k < vk::Count; ++k) h.Add(rt.input.Held(k));
    for (int p = 1; p <= Input::kPads; ++p)
        for (bool b : rt.input.Pad(p).held) h.Add(b);
    for (int p = 1; p <= Input::kBotPlayers; ++p)
        for (Action a : {Action::Left, Action::Right, Action::Flap, Action::Ability}) h.Add(rt.input.BotHeld(p, a));
    h.Add(rt.match != nullptr);
    return h.h;
}
