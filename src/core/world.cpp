#include "core/world.h"

#include <algorithm>
#include <cmath>

#include "core/runtime.h"

namespace {
// Room for the memory of this many removed objects of each class, made at
// once: keeping a removed object's memory then never allocates.
constexpr size_t kSpareRoom = 64;
}  // namespace

World::World(Runtime* rt) : rt_(rt) {
    for (auto& list : spare_) list.reserve(kSpareRoom);
}

World::~World() {
    ClearAll();
    for (auto& list : spare_)
        for (void* m : list) ::operator delete(m);
}

void* World::Storage(Cls c, size_t size) {
    size_t& known = classSize_[size_t(c)];
    if (known == 0) known = size;
    auto& list = spare_[size_t(c)];
    if (list.empty() || known != size) return ::operator new(size);
    void* m = list.back();
    list.pop_back();
    return m;
}

void World::ReserveStorage(Cls c, size_t size, size_t n) {
    size_t& known = classSize_[size_t(c)];
    if (known == 0) known = size;
    if (known != size) return;
    auto& spare = spare_[size_t(c)];
    auto& live = byClass_[size_t(c)];
    spare.reserve(n);
    live.reserve(n);
    objects_.reserve(objects_.size() + n);
    order_.reserve(objects_.capacity());
    while (spare.size() + live.size() < n) spare.push_back(::operator new(size));
}

void World::Adopt(Object* o, Cls c, double x, double y, double depth) {
    o->rt = rt_;
    o->cls = c;
    o->id = nextId_++;
    o->x = o->xstart = x;
    o->y = o->ystart = y;
    o->depth = depth;
    wantsPointer_[size_t(c)] = o->WantsPointer();
    byClass_[size_t(c)].push_back(o);
    objects_.push_back(o);
}

void World::Release(Object* o) {
    Cls c = o->cls;
    o->~Object();
    spare_[size_t(c)].push_back(o);
}

void World::Destroy(Object* o) {
    if (!o || !o->alive) return;
    o->alive = false;
    anyDead_ = true;
}

Object* World::Get(Handle h) const {
    if (!h) return nullptr;
    // Ids grow with creation, and the objects are kept in creation order.
    auto it = std::lower_bound(objects_.begin(), objects_.end(), h.id,
                               [](const Object* o, uint64_t id) { return o->id < id; });
    return (it != objects_.end() && (*it)->id == h.id && (*it)->alive) ? *it : nullptr;
}

Object* World::CollideAt(const Object& self, double px, double py, Cls c) {
    Box me = self.BoxAt(px, py);
    if (me.Empty()) return nullptr;
    return CollideBox(me, c, &self);
}

Object* World::CollideBox(const Box& b, Cls c, const Object* except) {
    for (int k : ClassAndChildren(c)) {
        for (Object* o : byClass_[size_t(k)]) {
            if (!o->alive || o == except) continue;
            if (Overlap(b, o->BBox())) return o;
        }
    }
    return nullptr;
}

double World::BoxDistance(const Object& a, const Object& b) {
    Box p = a.BBox(), q = b.BBox();
    double dx = std::max({0.0, q.l - p.r, p.l - q.r});
    double dy = std::max({0.0, q.t - p.b, p.t - q.b});
    return std::hypot(dx, dy);
}

bool World::HasRoom(const std::string& name) const {
    for (auto& r : rooms_) if (r.name == name) return true;
    return false;
}

void World::ClearAll() {
    // Taken out of the world first: a destructor may still look at it.
    std::vector<Object*> gone;
    gone.swap(objects_);
    for (auto& l : byClass_) l.clear();
    order_.clear();
    anyDead_ = false;
    for (Object* o : gone) Release(o);
}

void World::EnterRoom(const std::string& name) {
    ClearAll();
    for (auto& r : rooms_) {
        if (r.name != name) continue;
        room_ = name;
        roomW_ = r.w;
        roomH_ = r.h;
        view = View{0, 0, kDesignWidth, kDesignHeight};
        rt_->input.ClearVirtualKeys();
        r.build(*rt_);
        return;
    }
}

int World::ObjectCount() const {
    int n = 0;
    for (const Object* o : objects_) n += o->alive ? 1 : 0;
    return n;
}

double World::MouseGuiX() const { return rt_->input.PointerFx() * screenW; }
double World::MouseGuiY() const { return rt_->input.PointerFy() * screenH; }
double World::MouseX() const { return view.l + rt_->input.PointerFx() * view.w; }
double World::MouseY() const { return view.t + rt_->input.PointerFy() * view.h; }

void World::PointerEvents() {
    double mx = MouseX(), my = MouseY();
    bool press = rt_->input.MousePressed(0);
    size_t n = objects_.size();
    for (size_t i = 0; i < n; ++i) {
        Object* o = objects_[i];
        if (!o->alive || !wantsPointer_[size_t(o->cls)]) continue;
        Box b = o->BBox();
        bool inside = mx >= b.l && mx < b.r && my >= b.t && my < b.b;
        if (inside && !o->pointerInside) { o->pointerInside = true; o->PointerEnter(); }
        else if (!inside && o->pointerInside) { o->pointerInside = false; o->PointerLeave(); }
        if (o->alive && inside && press) o->PointerPress();
    }
}

void World::Compact() {
    if (!anyDead_) return;
    auto dead = [](const Object* o) { return !o->alive; };
    for (auto& l : byClass_) l.erase(std::remove_if(l.begin(), l.end(), dead), l.end());
    order_.erase(std::remove_if(order_.begin(), order_.end(), dead), order_.end());
    size_t keep = 0;
    for (Object* o : objects_) {
        if (o->alive) objects_[keep++] = o;
        else Release(o);
    }
    objects_.resize(keep);
    anyDead_ = false;
}

void World::SortByDepth() {
    // Deepest first; among equal depths, older first (the order of creation).
    // With the ids as a tie-break the order is total, so it is the order a
    // stable sort of the objects in creation order gives.
    auto before = [](const Object* a, const Object* b) {
        return a->depth > b->depth || (a->depth == b->depth && a->id < b->id);
    };
    auto kept = std::remove_if(order_.begin(), order_.end(), [](Object* o) {
        if (o->alive && o->visible) return false;
        o->inDepthOrder = false;
        return true;
    });
    order_.erase(kept, order_.end());
    for (Object* o : objects_) {
        if (o->alive && o->visible && !o->inDepthOrder) {
            o->inDepthOrder = true;
            order_.push_back(o);
        }
    }
    // Insertion sort: next to nothing to do for a list that is nearly in order.
    for (size_t i = 1; i < order_.size(); ++i) {
        Object* o = order_[i];
        size_t j = i;
        for (; j > 0 && before(o, order_[j - 1]); --j) order_[j] = order_[j - 1];
        order_[j] = o;
    }
}

void World::Step() {
    PointerEvents();
    // The pause stops the updates, once, here; the flag is read anew for each
    // object, since an update may set or clear it.
    size_t n = objects_.size();
    for (size_t i = 0; i < n; ++i) {
        Object& o = *objects_[i];
        if (!o.alive) continue;
        if (Globals::Set(rt_->g.pause)) o.PausedUpdate();
        else o.Update();
    }
    n = objects_.size();
    for (size_t i = 0; i < n; ++i)
        if (objects_[i]->alive && Has(objects_[i], kAfterUpdate)) objects_[i]->AfterUpdate();
    // Image animation advances every frame, paused or not. The index may run
    // past the last frame until after the draws (the effects test for that).
    for (Object* o : objects_)
        if (o->alive) o->image_index += o->image_speed;

    // Drawing cannot change the game: the gameplay random source is locked
    // until the draws are done (draw-time jitter has a source of its own).
    rt_->rng.SetLocked(true);
    // The draws take their jitter from a copy of the draw-time source, which
    // then moves on by one fresh seed: what they drew (and whether the
    // renderer draws at all: the headless run's does not, a screenshot's or
    // the window's does) never changes what later updates get from it, so
    // the same input gives the same run in a window, headless or replayed.
    const Rng beforeDraws = rt_->drawRng;
    Renderer& g = *rt_->gfx;
    g.SetView(view.l, view.t, view.w, view.h);
    g.SetScreenSize(screenW, screenH);
    SortByDepth();
    g.SetSpace(Space::World);
    g.SetBlend(Blend::Normal);
    // Objects created by a draw are drawn from the next frame on.
    const size_t drawn = order_.size();
    for (size_t i = 0; i < drawn; ++i)
        if (order_[i]->alive) order_[i]->Draw();
    g.SetSpace(Space::Screen);
    g.SetBlend(Blend::Normal);
    for (size_t i = 0; i < drawn; ++i)
        if (order_[i]->alive && order_[i]->visible && Has(order_[i], kDrawGui)) order_[i]->DrawGui();
    for (size_t i = 0; i < drawn; ++i)
        if (order_[i]->alive && order_[i]->visible && Has(order_[i], kDrawGuiEnd)) order_[i]->DrawGuiEnd();
    g.SetSpace(Space::World);
    rt_->drawRng = beforeDraws;
    rt_->drawRng.Seed(rt_->drawRng.Next());
    rt_->rng.SetLocked(false);

    for (Object* o : objects_) {
        int fc = o->FrameCount();
        if (fc > 0 && (o->image_index >= fc || o->image_index < 0)) {
            // Mostly just past one end: there the wrap is one exact subtraction
            // or addition, the very number fmod gives, without its cost.
            double i = o->image_index;
            if (i >= fc && i < 2.0 * fc) o->image_index = i - fc;
            else if (i < 0 && i > -double(fc)) o->image_index = i + fc;
            else {
                o->image_index = std::fmod(i, double(fc));
                if (o->image_index < 0) o->image_index += fc;
            }
        }
    }
    Compact();
    ++frame_;
    if (!pendingRoom_.empty()) {
        std::string r = pendingRoom_;
        pendingRoom_.clear();
        EnterRoom(r);
    }
}
