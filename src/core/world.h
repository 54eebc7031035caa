#pragma once
#include <array>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/design_size.h"
#include "core/globals.h"
#include "core/object.h"
#include "core/object_copy.h"

struct Runtime;

struct View {
    double l = 0, t = 0, w = kDesignWidth, h = kDesignHeight;
};

// A room: its size and the routine that places its objects.
struct RoomDef {
    std::string name;
    double w = kDesignWidth, h = kDesignHeight;
    std::function<void(Runtime&)> build;
};

// The objects of the current room, the frame loop over them and the queries
// the game's rules make (counts, visits, nearest, collisions).
class World {
public:
    explicit World(Runtime* rt);
    ~World();

    // A new object of class T. Its memory is that of a removed object of the
    // same class when there is one, so that effects made every frame cost no
    // heap allocation; it starts as a freshly constructed T all the same.
    template <class T>
    T* Create(double x, double y, double depth = 0) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        T* p = new (Storage(T::kClass, sizeof(T))) T();
        hooks_[size_t(T::kClass)] = HooksOf<T>();
        NoteRuns(T::kClass, &UpdateRun<T>, &DrawRun<T>);
        if constexpr (requires { T::kBoxesKept; }) boxesKept_[size_t(T::kClass)] = T::kBoxesKept;
        p->copyOps = &CopyOpsOf<T>();
        Adopt(p, T::kClass, x, y, depth);
        p->Create();
        return p;
    }
    // Sets memory aside for `n` objects of class T at once, for the classes
    // made and removed in bursts (effects), so that a burst later in the room
    // needs no heap allocation.
    template <class T>
    void Reserve(size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        ReserveStorage(T::kClass, sizeof(T), n);
    }
    // Marks an object removed; it is skipped from now on and freed after the frame.
    void Destroy(Object* o);

    // Visits every live object of class T and its child classes, in creation
    // order per class; objects created during the visit are not visited.
    template <class T, class F>
    void With(F&& f) {
        for (int c : ClassAndChildren(T::kClass)) {
            auto& list = byClass_[size_t(c)];
            size_t n = list.size();
            for (size_t i = 0; i < n; ++i) {
                Object* o = list[i];
                if (o->alive) f(*static_cast<T*>(o));
            }
        }
    }
    // Whether a live object of class T (or a child) passes `pred`: the
    // visit of With, up to the first that does.
    template <class T, class P>
    bool Any(P&& pred) {
        for (int c : ClassAndChildren(T::kClass))
            for (Object* o : byClass_[size_t(c)])
                if (o->alive && pred(*static_cast<T*>(o))) return true;
        return false;
    }
    template <class T>
    int Count() {
        int n = 0;
        With<T>([&](T&) { ++n; });
        return n;
    }
    template <class T>
    T* First() {
        for (int c : ClassAndChildren(T::kClass))
            for (Object* o : byClass_[size_t(c)])
                if (o->alive) return static_cast<T*>(o);
        return nullptr;
    }
    template <class T>
    T* Nearest(double px, double py) {
        T* best = nullptr;
        double bd = 0;
        With<T>([&](T& o) {
            double d = (o.x - px) * (o.x - px) + (o.y - py) * (o.y - py);
            if (!best || d < bd) { best = &o; bd = d; }
        });
        return best;
    }
    // The first object of class `c` (or a child) whose box overlaps `self`'s
    // box placed at (px, py); `self` never counts.
    Object* CollideAt(const Object& self, double px, double py, Cls c) {
        const Box me = self.BoxAt(px, py);
        if (me.Empty()) return nullptr;
        return CollideBox(me, c, &self);
    }
    template <class T>
    T* CollideAt(const Object& self, double px, double py) {
        return static_cast<T*>(CollideAt(self, px, py, T::kClass));
    }
    // The first object of class `c` whose box overlaps the box.
    Object* CollideBox(const Box& b, Cls c, const Object* except = nullptr) {
        if (b.Empty()) return nullptr;
        // The knights' tests against the blocks, many a frame, inline: a
        // class without children whose boxes are kept and known.
        const size_t k = size_t(c);
        // (Boxes are valid only while kept: inside the frame loop, for a class
        // that keeps them.)
        if (boxesValid_[k] && ClassAndChildren(c).count == 1) return InKeptBoxes(b, keptBoxes_[k], except);
        return CollideBoxOfFamily(b, c, except);
    }
    // The gap between two objects' boxes (0 when they overlap).
    static double BoxDistance(const Object& a, const Object& b);

    Handle HandleOf(const Object* o) const { return Handle{o ? o->id : 0}; }
    Object* Get(Handle h) const;
    template <class T>
    T* Get(Handle h) const {
        Object* o = Get(h);
        return (o && IsA(o->cls, T::kClass)) ? static_cast<T*>(o) : nullptr;
    }

    // Rooms. A change is carried out at the end of the frame that asks for it.
    void AddRoom(const RoomDef& r) { rooms_.push_back(r); }
    bool HasRoom(const std::string& name) const;
    void GotoRoom(const std::string& name) { pendingRoom_ = name; }
    void RestartRoom() { pendingRoom_ = room_; }
    const std::string& Room() const { return room_; }
    double RoomWidth() const { return roomW_; }
    double RoomHeight() const { return roomH_; }
    // Starts a room at once (used at launch).
    void EnterRoom(const std::string& name);

    // One frame: pointer callbacks, updates, after-updates, image animation,
    // world draw by depth, screen draw, after-screen draw, removal, room change.
    void Step();
    uint64_t FrameNumber() const { return frame_; }
    int ObjectCount() const;

    View view;
    double screenW = kDesignWidth, screenH = kDesignHeight;
    // The pointer in arena and screen coordinates, as of the start of the frame.
    double MouseX() const;
    double MouseY() const;
    double MouseGuiX() const;
    double MouseGuiY() const;

private:
    // The frame ring saves and restores every list below (core/snapshot.cpp).
    friend struct WorldCopy;
    friend struct WorldBlocks;
    // The callbacks a class has of its own: the frame loop calls no empty
    // ones. kDrawsOnly: the class's draw only draws (the image of its own,
    // or a draw the class declares so with `kDrawsOnly`): with nothing to
    // draw into (the headless run) it is not called.
    enum Hook : uint16_t {
        kUpdate = 1,
        kPausedUpdate = 2,
        kAfterUpdate = 4,
        kDrawGui = 8,
        kDrawGuiEnd = 16,
        kDrawsOnly = 32,
        // Called in a headless frame's world draw: a draw that does more than
        // draw, or a screen draw to note (worked out from the others).
        kHeadlessDraw = 64,
        kAlways = 128,
        // The class's objects may move their own boxes, which the world keeps.
        kKeepsBoxes = 256
    };
    template <class T>
    static constexpr uint16_t HooksOf() {
        using Plain = void (Object::*)();
        uint16_t h = 0;
        if constexpr (std::is_same_v<decltype(&T::Draw), Plain>) h |= kDrawsOnly;
        if constexpr (requires { T::kDrawsOnly; })
            if (T::kDrawsOnly) h |= kDrawsOnly;
        if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) h |= kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::PausedUpdate), Plain>) h |= kPausedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::AfterUpdate), Plain>) h |= kAfterUpdate;
        if constexpr (!std::is_same_v<decltype(&T::DrawGui), Plain>) h |= kDrawGui;
        if constexpr (!std::is_same_v<decltype(&T::DrawGuiEnd), Plain>) h |= kDrawGuiEnd;
        if (!(h & kDrawsOnly) || (h & (kDrawGui | kDrawGuiEnd))) h |= kHeadlessDraw;
        if constexpr (requires { T::kBoxesKept; })
            if (T::kBoxesKept) h |= kKeepsBoxes;
        return h | kAlways;
    }
    bool Has(const Object* o, Hook h) const { return hooks_[size_t(o->cls)] & h; }

    // The update pass over the updaters from `i` while they are of class T
    // (objects of a class are mostly made one after the other: the crowd, the
    // blocks, the bubbles, the spawners), up to `n`: each one's update or
    // paused update as the pause is now, called for the class itself, not
    // looked up object by object. Gives where the run ends. `paused`: the
    // pause flag, read anew for each object (an update may set or clear it).
    template <class T>
    static size_t UpdateRun(World& w, size_t i, size_t n, const double& paused) {
        constexpr uint16_t h = HooksOf<T>();
        for (; i < n; ++i) {
            // Read anew each time: an update may make objects, and the list room.
            Object* o = w.updaters_[i];
            if (o->cls != T::kClass) break;
            if (!o->alive) continue;
            T& t = *static_cast<T*>(o);
            if (Globals::Set(paused)) {
                if constexpr ((h & kPausedUpdate) != 0) {
                    w.Calling(t, h);
                    t.T::PausedUpdate();
                }
            } else {
                if constexpr ((h & kUpdate) != 0) {
                    w.Calling(t, h);
                    t.T::Update();
                }
            }
        }
        return i;
    }
    using UpdateRunFn = size_t (*)(World&, size_t, size_t, const double&);
    // The world draw over the depth order from `i` while its objects are of
    // class T, up to `n` (the effects of a moment mostly stand side by side
    // in depth): as the frame loop's draw, called for the class itself. The
    // class is one the draw visits. Gives where the run ends.
    template <class T>
    static size_t DrawRun(World& w, size_t i, size_t n, bool drawing) {
        constexpr uint16_t h = HooksOf<T>();
        const bool draw = drawing || !(h & kDrawsOnly);
        for (; i < n; ++i) {
            const Ranked& e = w.order_[i];
            if (e.cls != T::kClass) break;
            Object* o = e.o;
            if (!o->alive) continue;
            if (draw) {
                w.Calling(*o, h);
                static_cast<T*>(o)->T::Draw();
            }
            if constexpr ((h & kDrawGui) != 0)
                if (!o->skipScreenDraw) w.guiDraws_.push_back(o);
            if constexpr ((h & kDrawGuiEnd) != 0) w.guiEndDraws_.push_back(o);
        }
        return i;
    }
    using DrawRunFn = size_t (*)(World&, size_t, size_t, bool);
    // The runs of a class's type. Every object of a class has one type; a
    // class whose objects came of two types (a type deriving from a class's
    // own without a class of its own) gets runs that call each object's
    // callbacks for its own type.
    void NoteRuns(Cls c, UpdateRunFn update, DrawRunFn draw) {
        const size_t k = size_t(c);
        if (updateRuns_[k] && updateRuns_[k] != update) update = &UpdateRunOfAnyType;
        if (drawRuns_[k] && drawRuns_[k] != draw) draw = &DrawRunOfAnyType;
        if (updateRuns_[k] != &UpdateRunOfAnyType) updateRuns_[k] = update;
        if (drawRuns_[k] != &DrawRunOfAnyType) drawRuns_[k] = draw;
    }
    static size_t UpdateRunOfAnyType(World& w, size_t i, size_t n, const double& paused);
    static size_t DrawRunOfAnyType(World& w, size_t i, size_t n, bool drawing);

    // An object in the depth order with its sort key, read once a frame: the
    // sort then compares keys side by side instead of visiting the objects.
    struct Ranked {
        double depth;
        uint64_t id;
        Object* o;
        uint16_t hooks;  // its class's
        Cls cls;
    };
    // Deepest first; among equal depths, older first (the order of
    // creation). With the ids as a tie-break the order is total (for depths
    // that are numbers), so it is the order a stable sort of the objects in
    // creation order gives.
    static bool RankedBefore(const Ranked& a, const Ranked& b) {
        return a.depth > b.depth || (a.depth == b.depth && a.id < b.id);
    }
    // The boxes of a class whose objects move only in their own callbacks
    // (the blocks), kept from one collision test to the next during the frame
    // loop: the knights test the blocks many times a frame, and each test
    // would work out every block's box anew. Kept two by two, each side's
    // pair side by side, so that one comparison tests a side of both boxes
    // (an odd one out is paired with a box that overlaps nothing).
    struct KeptPair {
        alignas(16) double l[2], t[2], r[2], b[2];
        Object* o[2];
    };
    const std::vector<KeptPair>& KeptBoxes(int c);
    // Which boxes of the pair overlap `b`: bit 0 the first, bit 1 the second.
    // Every comparison is made: a miss is the rule, and a branch on each would
    // be guessed wrong half the time.
    static unsigned PairHits(const Box& b, const KeptPair& e) {
#if defined(__SSE2__)
        const __m128d hit = _mm_and_pd(
            _mm_and_pd(_mm_cmplt_pd(_mm_set1_pd(b.l), _mm_load_pd(e.r)), _mm_cmplt_pd(_mm_load_pd(e.l), _mm_set1_pd(b.r))),
            _mm_and_pd(_mm_cmplt_pd(_mm_set1_pd(b.t), _mm_load_pd(e.b)), _mm_cmplt_pd(_mm_load_pd(e.t), _mm_set1_pd(b.b))));
        return unsigned(_mm_movemask_pd(hit));
#else
        unsigned m = 0;
        for (unsigned i = 0; i < 2; ++i)
            m |= unsigned((b.l < e.r[i]) & (e.l[i] < b.r) & (b.t < e.b[i]) & (e.t[i] < b.b)) << i;
        return m;
#endif
    }
    // The first kept box that overlaps `b` (not empty), but that of `except`.
    static Object* InKeptBoxes(const Box& b, const std::vector<KeptPair>& kept, const Object* except) {
        for (const KeptPair& e : kept) {
            const unsigned hit = PairHits(b, e);
            if (!hit) continue;
            if ((hit & 1) && e.o[0] != except) return e.o[0];
            if ((hit & 2) && e.o[1] != except) return e.o[1];
        }
        return nullptr;
    }
    Object* CollideBoxOfFamily(const Box& b, Cls c, const Object* except);
    void ForgetBoxes(Cls c) { boxesValid_[size_t(c)] = false; }
    // Before a callback of `o`: if its class keeps boxes, it may move its own.
    // `hooks`: those of its class.
    void Calling(const Object& o, uint16_t hooks) {
        if (hooks & kKeepsBoxes) ForgetBoxes(o.cls);
    }
    void Calling(const Object& o) { Calling(o, hooks_[size_t(o.cls)]); }

    void* Storage(Cls c, size_t size);
    void ReserveStorage(Cls c, size_t size, size_t n);
    void Adopt(Object* o, Cls c, double x, double y, double depth);
    // Runs the object's destructor and keeps its memory for the next of its class.
    void Release(Object* o);
    void ClearAll();
    // After the draws: the removed objects taken out and their memory kept.
    void Compact();
    // Brings the depth list up to date: the objects alive and visible now,
    // deepest first, older first among equals. The first `sorted` are last
    // frame's order, the newcomers follow; `leaving_` holds those of last
    // frame's that are gone, hidden or moved in depth. `anyNaN`: a newcomer's
    // or a moved one's depth is not a number.
    void SortByDepth(size_t sorted, bool anyNaN);
    // The order's newcomers (from `sorted` on) sorted and merged into the
    // sorted part before them.
    void MergeNewcomers(size_t sorted);
    void PointerEvents();

    Runtime* rt_;
    // Live objects in creation order, which is also the order of their ids.
    std::vector<Object*> objects_;
    // Those of them whose class has an update (or a paused update), and those
    // with an after-update, in the same order: the frame loop's update passes
    // go through these alone.
    std::vector<Object*> updaters_, afterUpdaters_;
    std::array<std::vector<Object*>, size_t(Cls::Count)> byClass_;
    // Memory of removed objects, by class (every object of a class has one type).
    std::array<std::vector<void*>, size_t(Cls::Count)> spare_;
    std::array<size_t, size_t(Cls::Count)> classSize_{};
    // Whether the objects of each class ask for pointer callbacks (a fixed
    // answer of the class), noted as the first of them is made.
    std::array<bool, size_t(Cls::Count)> wantsPointer_{};
    std::array<uint16_t, size_t(Cls::Count)> hooks_{};
    std::array<UpdateRunFn, size_t(Cls::Count)> updateRuns_{};
    std::array<DrawRunFn, size_t(Cls::Count)> drawRuns_{};
    // The visible objects by depth, kept from frame to frame: depths rarely
    // change, so it is nearly sorted already.
    std::vector<Ranked> order_;
    std::vector<Ranked> incoming_;  // newcomers set aside while merged in (kept for its room)
    // This frame's objects with a screen draw, in depth order (scratch lists,
    // kept for their room).
    std::vector<Object*> guiDraws_, guiEndDraws_;
    std::vector<Object*> leaving_;
    // The depth order holds a depth that is not a number: it is sorted whole.
    bool sortAll_ = false;
    // Objects (alive or removed this frame) of each class that asks for
    // pointer callbacks, and the classes that have any (a bit each).
    std::array<size_t, size_t(Cls::Count)> pointerObjects_{};
    uint64_t pointerClasses_ = 0;
    // The objects removed this frame, and their classes (a bit each).
    std::vector<Object*> dead_;
    uint64_t deadClasses_ = 0;

    static_assert(size_t(Cls::Count) <= 64);
    std::array<bool, size_t(Cls::Count)> boxesKept_{};
    std::array<std::vector<KeptPair>, size_t(Cls::Count)> keptBoxes_;
    std::array<bool, size_t(Cls::Count)> boxesValid_{};
    // Boxes are kept only inside the frame loop's callbacks; a query from
    // outside (a test moving a block by hand) works them out every time. A
    // class's boxes are valid only while kept.
    bool keepingBoxes_ = false;
    uint64_t nextId_ = 1;
    uint64_t frame_ = 0;
    std::vector<RoomDef> rooms_;
    std::string room_;
    std::string pendingRoom_;
    double roomW_ = kDesignWidth, roomH_ = kDesignHeight;
};
