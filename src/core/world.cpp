#include "core/world.h"

#include <algorithm>
#include <cmath>

#include "core/runtime.h"

World::~World() = default;

void World::Adopt(std::unique_ptr<Object> o, Cls c, double x, double y, double depth) {
    o->rt = rt_;
    o->cls = c;
    o->id = nextId_++;
    o->x = o->xstart = x;
    o->y = o->ystart = y;
    o->depth = depth;
    byClass_[size_t(c)].push_back(o.get());
    byId_[o->id] = o.get();
    objects_.push_back(std::move(o));
}

void World::Destroy(Object* o) {
    if (!o || !o->alive) return;
    o->alive = false;
    anyDead_ = true;
}

Object* World::Get(Handle h) const {
    if (!h) return nullptr;
    auto it = byId_.find(h.id);
    return (it != byId_.end() && it->second->alive) ? it->second : nullptr;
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
    objects_.clear();
    for (auto& l : byClass_) l.clear();
    byId_.clear();
    anyDead_ = false;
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
    for (auto& o : objects_) n += o->alive ? 1 : 0;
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
        Object* o = objects_[i].get();
        if (!o->alive || !o->WantsPointer()) continue;
        Box b = o->BBox();
        bool inside = mx >= b.l && mx < b.r && my >= b.t && my < b.b;
        if (inside && !o->pointerInside) { o->pointerInside = true; o->PointerEnter(); }
        else if (!inside && o->pointerInside) { o->pointerInside = false; o->PointerLeave(); }
        if (o->alive && inside && press) o->PointerPress();
    }
}

void World::Compact() {
    if (!anyDead_) return;
    for (auto& l : byClass_)
        l.erase(std::remove_if(l.begin(), l.end(), [](Object* o) { return !o->alive; }), l.end());
    for (auto& o : objects_)
        if (!o->alive) byId_.erase(o->id);
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<Object>& o) { return !o->alive; }),
                   objects_.end());
    anyDead_ = false;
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
        if (objects_[i]->alive) objects_[i]->AfterUpdate();
    // Image animation advances every frame, paused or not. The index may run
    // past the last frame until after the draws (the effects test for that).
    for (auto& o : objects_)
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
    std::vector<Object*> order;
    order.reserve(objects_.size());
    for (auto& o : objects_)
        if (o->alive && o->visible) order.push_back(o.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Object* a, const Object* b) { return a->depth > b->depth; });
    g.SetSpace(Space::World);
    g.SetBlend(Blend::Normal);
    for (Object* o : order)
        if (o->alive) o->Draw();
    g.SetSpace(Space::Screen);
    g.SetBlend(Blend::Normal);
    for (Object* o : order)
        if (o->alive && o->visible) o->DrawGui();
    for (Object* o : order)
        if (o->alive && o->visible) o->DrawGuiEnd();
    g.SetSpace(Space::World);
    rt_->drawRng = beforeDraws;
    rt_->drawRng.Seed(rt_->drawRng.Next());
    rt_->rng.SetLocked(false);

    for (auto& o : objects_) {
        int fc = o->FrameCount();
        if (fc > 0 && (o->image_index >= fc || o->image_index < 0)) {
            o->image_index = std::fmod(o->image_index, double(fc));
            if (o->image_index < 0) o->image_index += fc;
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
