#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/design_size.h"
#include "core/object.h"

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
    explicit World(Runtime* rt) : rt_(rt) {}
    ~World();

    template <class T>
    T* Create(double x, double y, double depth = 0) {
        auto obj = std::make_unique<T>();
        T* p = obj.get();
        Adopt(std::move(obj), T::kClass, x, y, depth);
        p->Create();
        return p;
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
    Object* CollideAt(const Object& self, double px, double py, Cls c);
    template <class T>
    T* CollideAt(const Object& self, double px, double py) {
        return static_cast<T*>(CollideAt(self, px, py, T::kClass));
    }
    // The first object of class `c` whose box overlaps the box.
    Object* CollideBox(const Box& b, Cls c, const Object* except = nullptr);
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
    void Adopt(std::unique_ptr<Object> o, Cls c, double x, double y, double depth);
    void ClearAll();
    void Compact();
    void PointerEvents();

    Runtime* rt_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::array<std::vector<Object*>, size_t(Cls::Count)> byClass_;
    std::unordered_map<uint64_t, Object*> byId_;
    uint64_t nextId_ = 1;
    uint64_t frame_ = 0;
    std::vector<RoomDef> rooms_;
    std::string room_;
    std::string pendingRoom_;
    double roomW_ = kDesignWidth, roomH_ = kDesignHeight;
    bool anyDead_ = false;
};
