#include "core/world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/runtime.h"

namespace {
// Room for the memory of this many removed objects of each class, made at
// once: keeping a removed object's memory then never allocates.
constexpr size_t kSpareRoom = 64;
// Room in the frame loop's scratch lists, made at once (objects at a time).
constexpr size_t kScratchRoom = 256;
// Objects start on a cache line: the fields every pass of the frame loop
// reads are then on one line (see Object).
constexpr std::align_val_t kObjectAlign{64};
}  // namespace

namespace {
// The animation's wrap of an object's frame index into its image's frames.
inline void WrapFrame(Object& o) {
    // An index in [0, 1) is inside any image's frames: no need to look the
    // count up. Those are the numbers whose bits, read as a whole number, lie
    // below those of 1 (one comparison; -0 and NaN take the longer way, which
    // leaves them as they are too).
    if (std::bit_cast<uint64_t>(o.image_index) < std::bit_cast<uint64_t>(1.0)) return;
    int fc = o.FrameCount();
    if (fc > 0 && (o.image_index >= fc || o.image_index < 0)) {
        // Mostly just past one end: there the wrap is one exact subtraction
        // or addition, the very number fmod gives, without its cost.
        double i = o.image_index;
        if (i >= fc && i < 2.0 * fc) o.image_index = i - fc;
        else if (i < 0 && i > -double(fc)) o.image_index = i + fc;
        else {
            o.image_index = std::fmod(i, double(fc));
            if (o.image_index < 0) o.image_index += fc;
        }
    }
}

// Takes the `dead` (in the order of `list`, the order of the ids) out of
// `list`, keeping the order, without reading the objects that stay but those
// a search passes. Each removed one is found by a search (the lists are in
// the order of the ids), and the stretches between them move up at once:
// the removed are few a frame, mostly the newest (effects near the end).
// False if one was not there.
template <class Keep>
bool TakeOut(std::vector<Object*>& list, const std::vector<Object*>& dead, Keep keep) {
    auto byId = [](const Object* o, uint64_t id) { return o->id < id; };
    auto from = list.begin(), out = list.end();  // out: where the next kept one goes, once one is removed
    bool found = true;
    for (const Object* d : dead) {
        if (!keep(d)) continue;
        auto at = std::lower_bound(from, list.end(), d->id, byId);
        if (at == list.end() || *at != d) {
            found = false;
            continue;
        }
        out = out == list.end() ? at : std::move(from, at, out);
        from = at + 1;
    }
    if (out != list.end()) list.erase(std::move(from, list.end(), out), list.end());
    return found;
}
}  // namespace

World::World(Runtime* rt) : rt_(rt) {
    for (auto& list : spare_) list.reserve(kSpareRoom);
    for (auto* scratch : {&guiDraws_, &guiEndDraws_, &leaving_, &dead_}) scratch->reserve(kScratchRoom);
    incoming_.reserve(kScratchRoom);
}

World::~World() {
    ClearAll();
    for (auto& list : spare_)
        for (void* m : list) ::operator delete(m, kObjectAlign);
}

void* World::Storage(Cls c, size_t size) {
    size_t& known = classSize_[size_t(c)];
    if (known == 0) known = size;
    auto& list = spare_[size_t(c)];
    if (list.empty() || known != size) return ::operator new(size, kObjectAlign);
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
    updaters_.reserve(objects_.capacity());
    afterUpdaters_.reserve(objects_.capacity());
    order_.reserve(objects_.capacity());
    incoming_.reserve(objects_.capacity());
    while (spare.size() + live.size() < n) spare.push_back(::operator new(size, kObjectAlign));
}

void World::Adopt(Object* o, Cls c, double x, double y, double depth) {
    o->rt = rt_;
    o->cls = c;
    o->id = nextId_++;
    o->x = o->xstart = x;
    o->y = o->ystart = y;
    o->depth = depth;
    wantsPointer_[size_t(c)] = o->WantsPointer();
    if (wantsPointer_[size_t(c)] && pointerObjects_[size_t(c)]++ == 0) pointerClasses_ |= uint64_t(1) << unsigned(c);
    if (boxesKept_[size_t(c)]) ForgetBoxes(c);
    byClass_[size_t(c)].push_back(o);
    objects_.push_back(o);
    const uint16_t h = hooks_[size_t(c)];
    if (h & (kUpdate | kPausedUpdate)) updaters_.push_back(o);
    if (h & kAfterUpdate) afterUpdaters_.push_back(o);
}

void World::Release(Object* o) {
    Cls c = o->cls;
    if (wantsPointer_[size_t(c)] && --pointerObjects_[size_t(c)] == 0) pointerClasses_ &= ~(uint64_t(1) << unsigned(c));
    o->~Object();
    spare_[size_t(c)].push_back(o);
}

void World::Destroy(Object* o) {
    if (!o || !o->alive) return;
    o->alive = false;
    dead_.push_back(o);
    deadClasses_ |= uint64_t(1) << unsigned(o->cls);
    if (boxesKept_[size_t(o->cls)]) ForgetBoxes(o->cls);
}

Object* World::Get(Handle h) const {
    if (!h) return nullptr;
    // Ids grow with creation, and the objects are kept in creation order.
    auto it = std::lower_bound(objects_.begin(), objects_.end(), h.id,
                               [](const Object* o, uint64_t id) { return o->id < id; });
    return (it != objects_.end() && (*it)->id == h.id && (*it)->alive) ? *it : nullptr;
}

Object* World::CollideBoxOfFamily(const Box& b, Cls c, const Object* except) {
    for (int k : ClassAndChildren(c)) {
        if (keepingBoxes_ && boxesKept_[size_t(k)]) {
            Object* o = InKeptBoxes(b, boxesValid_[size_t(k)] ? keptBoxes_[size_t(k)] : KeptBoxes(k), except);
            if (o) return o;
            continue;
        }
        for (Object* o : byClass_[size_t(k)]) {
            if (!o->alive || o == except) continue;
            if (Overlap(b, o->BBox())) return o;
        }
    }
    return nullptr;
}

const std::vector<World::KeptPair>& World::KeptBoxes(int c) {
    auto& kept = keptBoxes_[size_t(c)];
    if (boxesValid_[size_t(c)]) return kept;
    kept.clear();
    // The odd one out's partner: every comparison with it fails.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    bool half = false;
    for (Object* o : byClass_[size_t(c)]) {
        if (!o->alive) continue;
        Box b = o->BBox();
        if (b.Empty()) continue;
        if (!half) {
            kept.push_back({{b.l, kInf}, {b.t, kInf}, {b.r, -kInf}, {b.b, -kInf}, {o, nullptr}});
        } else {
            KeptPair& e = kept.back();
            e.l[1] = b.l;
            e.t[1] = b.t;
            e.r[1] = b.r;
            e.b[1] = b.b;
            e.o[1] = o;
        }
        half = !half;
    }
    boxesValid_[size_t(c)] = true;
    return kept;
}

double World::BoxDistance(const Object& a, const Object& b) {
    Box p = a.BBox(), q = b.BBox();
    double dx = std::max({0.0, q.l - p.r, p.l - q.r});
    double dy = std::max({0.0, q.t - p.b, p.t - q.b});
    // Side by side or one above the other, mostly: the gap along the other
    // way is then the whole of it (hypot(x, 0) is |x| exactly).
    if (dx == 0) return dy;
    if (dy == 0) return dx;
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
    updaters_.clear();
    afterUpdaters_.clear();
    for (auto& l : byClass_) l.clear();
    order_.clear();
    dead_.clear();
    sortAll_ = false;
    deadClasses_ = 0;
    boxesValid_.fill(false);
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
    // Mostly one class asks for them (the title's buttons, the knights): its
    // own list is then every such object in creation order.
    if (pointerClasses_ == 0) return;
    const int only = (pointerClasses_ & (pointerClasses_ - 1)) ? int(Cls::Count) : __builtin_ctzll(pointerClasses_);
    const std::vector<Object*>& list = only < int(Cls::Count) ? byClass_[size_t(only)] : objects_;
    double mx = MouseX(), my = MouseY();
    bool press = rt_->input.MousePressed(0);
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Object* o = list[i];
        if (!o->alive || !wantsPointer_[size_t(o->cls)]) continue;
        Box b = o->BBox();
        bool inside = mx >= b.l && mx < b.r && my >= b.t && my < b.b;
        Calling(*o);
        if (inside && !o->pointerInside) { o->pointerInside = true; o->PointerEnter(); }
        else if (!inside && o->pointerInside) { o->pointerInside = false; o->PointerLeave(); }
        Calling(*o);
        if (o->alive && inside && press) o->PointerPress();
    }
}

void World::Compact() {
    if (dead_.empty()) return;
    // The lists are in creation order, the order of the ids: with the
    // removed in that order too, each list is one merge.
    std::sort(dead_.begin(), dead_.end(), [](const Object* a, const Object* b) { return a->id < b->id; });
    auto everyone = [](const Object*) { return true; };
    bool found = TakeOut(objects_, dead_, everyone);
    found = TakeOut(updaters_, dead_, [this](const Object* o) { return Has(o, Hook(kUpdate | kPausedUpdate)); }) &&
            found;
    found = TakeOut(afterUpdaters_, dead_, [this](const Object* o) { return Has(o, kAfterUpdate); }) && found;
    for (uint64_t bits = deadClasses_; bits; bits &= bits - 1) {
        const Cls c = Cls(__builtin_ctzll(bits));
        found = TakeOut(byClass_[size_t(c)], dead_, [c](const Object* o) { return o->cls == c; }) && found;
    }
    // The removed that were in the depth order are found where they stand
    // (a search each) and taken out in one pass from the first of them.
    size_t first = order_.size();
    for (Object* o : dead_) {
        if (!o->inDepthOrder) continue;
        auto at = std::lower_bound(order_.begin(), order_.end(), Ranked{o->depthInOrder, o->id, o, 0, o->cls}, RankedBefore);
        if (at != order_.end() && at->o == o) first = std::min(first, size_t(at - order_.begin()));
        else found = false;
    }
    if (found && first < order_.size()) {
        size_t keep = first;
        for (size_t i = first; i < order_.size(); ++i)
            if (order_[i].o->alive) order_[keep++] = order_[i];
        order_.resize(keep);
    }
    if (!found) {
        // Never expected: the lists are made whole the slow way.
        auto gone = [](const Object* o) { return !o->alive; };
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(), gone), objects_.end());
        updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), gone), updaters_.end());
        afterUpdaters_.erase(std::remove_if(afterUpdaters_.begin(), afterUpdaters_.end(), gone), afterUpdaters_.end());
        for (auto& l : byClass_) l.erase(std::remove_if(l.begin(), l.end(), gone), l.end());
        order_.erase(std::remove_if(order_.begin(), order_.end(), [](const Ranked& e) { return !e.o->alive; }),
                     order_.end());
    }
    for (Object* o : dead_) Release(o);
    dead_.clear();
    deadClasses_ = 0;
}


size_t World::UpdateRunOfAnyType(World& w, size_t i, size_t n, const double& paused) {
    const Cls c = w.updaters_[i]->cls;
    const uint16_t h = w.hooks_[size_t(c)];
    for (; i < n; ++i) {
        Object& o = *w.updaters_[i];
        if (o.cls != c) break;
        if (!o.alive) continue;
        if (Globals::Set(paused)) {
            if (h & kPausedUpdate) {
                w.Calling(o, h);
                o.PausedUpdate();
            }
        } else if (h & kUpdate) {
            w.Calling(o, h);
            o.Update();
        }
    }
    return i;
}

size_t World::DrawRunOfAnyType(World& w, size_t i, size_t n, bool drawing) {
    const Cls c = w.order_[i].cls;
    const uint16_t h = w.order_[i].hooks;
    const bool draw = drawing || !(h & kDrawsOnly);
    for (; i < n; ++i) {
        const Ranked& e = w.order_[i];
        if (e.cls != c) break;
        Object* o = e.o;
        if (!o->alive) continue;
        if (draw) {
            w.Calling(*o, h);
            o->Draw();
        }
        if ((h & kDrawGui) && !o->skipScreenDraw) w.guiDraws_.push_back(o);
        if (h & kDrawGuiEnd) w.guiEndDraws_.push_back(o);
    }
    return i;
}

void World::SortByDepth(size_t sorted, bool anyNaN) {
    if (!sortAll_ && !anyNaN) {
        // The order is in order: those that left it (or moved in depth) are
        // found where they stand (a search each) and taken out in one pass
        // from the first of them; the newcomers are sorted among themselves
        // and merged in. The result is the one order of those objects, as a
        // whole sort gives, at a cost of one pass over the list at most.
        size_t first = sorted;
        bool lost = false;
        for (Object* o : leaving_) {
            const Ranked key{o->depthInOrder, o->id, o, 0, o->cls};
            auto at = std::lower_bound(order_.begin(), order_.begin() + long(sorted), key, RankedBefore);
            if (at == order_.begin() + long(sorted) || at->o != o) {
                lost = true;
                break;
            }
            first = std::min(first, size_t(at - order_.begin()));
            o->inDepthOrder = false;  // marks it to be taken out
        }
        if (!lost) {
            size_t keep = first;
            for (size_t i = first; i < sorted; ++i)
                if (order_[i].o->inDepthOrder) order_[keep++] = order_[i];
            const size_t stay = keep;
            for (size_t i = sorted; i < order_.size(); ++i) order_[keep++] = order_[i];
            order_.resize(keep);
            for (Object* o : leaving_)
                if (o->alive && o->visible) {
                    o->inDepthOrder = true;
                    o->depthInOrder = o->depth;
                    order_.push_back({o->depth, o->id, o, hooks_[size_t(o->cls)], o->cls});
                }
            MergeNewcomers(stay);
            return;
        }
    }
    // A depth that is not a number compares with nothing: then the order is
    // what the insertion sort makes of it, every frame, from last frame's.
    size_t keep = 0;
    for (const Ranked& e : order_) {
        Object* o = e.o;
        if (o->alive && o->visible) {
            o->inDepthOrder = true;
            o->depthInOrder = o->depth;
            order_[keep++] = {o->depth, e.id, o, e.hooks, e.cls};
        } else {
            o->inDepthOrder = false;
        }
    }
    order_.resize(keep);
    // Insertion sort: next to nothing to do for a list that is nearly in order.
    sortAll_ = false;
    for (size_t i = 0; i < order_.size(); ++i) {
        Ranked e = order_[i];
        sortAll_ = sortAll_ || e.depth != e.depth;
        size_t j = i;
        for (; j > 0 && RankedBefore(e, order_[j - 1]); --j) order_[j] = order_[j - 1];
        order_[j] = e;
    }
}

void World::MergeNewcomers(size_t sorted) {
    const size_t n = order_.size();
    if (sorted == n) return;
    std::sort(order_.begin() + long(sorted), order_.end(), RankedBefore);
    if (sorted == 0 || RankedBefore(order_[sorted - 1], order_[sorted])) return;
    // Merged from the back: the newcomers wait aside, and only the part of
    // the order past the first newcomer's place moves.
    incoming_.assign(order_.begin() + long(sorted), order_.end());
    size_t i = sorted, j = incoming_.size(), w = n;
    while (j > 0) {
        if (i > 0 && RankedBefore(incoming_[j - 1], order_[i - 1])) order_[--w] = order_[--i];
        else order_[--w] = incoming_[--j];
    }
}

void World::Step() {
    // Boxes are kept only while the callbacks below run, starting afresh:
    // anything may have happened to the blocks since the last frame.
    boxesValid_.fill(false);
    keepingBoxes_ = true;
    PointerEvents();
    // The pause stops the updates, once, here; the flag is read anew for each
    // object, since an update may set or clear it. Objects made during the
    // updates are updated from the next frame on.
    const size_t n = updaters_.size();
    const double& pause = rt_->g.pause;
    for (size_t i = 0; i < n;) {
        Object& o = *updaters_[i];
        // A run of objects of one class goes to that class's pass; a lone
        // object is called here.
        if (i + 1 < n && updaters_[i + 1]->cls == o.cls) {
            i = updateRuns_[size_t(o.cls)](*this, i, n, pause);
            continue;
        }
        ++i;
        if (!o.alive) continue;
        const uint16_t h = hooks_[size_t(o.cls)];
        if (Globals::Set(pause)) {
            if (h & kPausedUpdate) {
                Calling(o, h);
                o.PausedUpdate();
            }
        } else if (h & kUpdate) {
            Calling(o, h);
            o.Update();
        }
    }
    // Objects made during the updates have their after-update too, those
    // made during the after-updates not yet.
    const size_t after = afterUpdaters_.size();
    for (size_t i = 0; i < after; ++i) {
        Object& o = *afterUpdaters_[i];
        if (!o.alive) continue;
        Calling(o);
        o.AfterUpdate();
    }
    // Image animation advances every frame, paused or not. The index may run
    // past the last frame until after the draws (the effects test for that).
    // Objects that show and are not in the depth order yet join it here, and
    // those in it that are gone, hidden or moved in depth are noted.
    const size_t sorted = order_.size();
    bool anyNaN = false;
    leaving_.clear();
    for (Object* o : objects_) {
        if (!o->alive) {
            if (o->inDepthOrder) leaving_.push_back(o);
            continue;
        }
        o->image_index += o->image_speed;
        // Mostly nothing changes: one branch for that, not one on each flag.
        const bool in = o->inDepthOrder, shows = o->visible, moved = !(o->depth == o->depthInOrder);
        if (!((in != shows) | (in & moved))) continue;
        if (in) {
            leaving_.push_back(o);
            anyNaN = anyNaN || o->depth != o->depth;
        } else {
            o->inDepthOrder = true;
            o->depthInOrder = o->depth;
            order_.push_back({o->depth, o->id, o, hooks_[size_t(o->cls)], o->cls});
            anyNaN = anyNaN || o->depth != o->depth;
        }
    }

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
    SortByDepth(sorted, anyNaN);
    g.SetSpace(Space::World);
    g.SetBlend(Blend::Normal);
    // Objects created by a draw are drawn from the next frame on. The ones
    // with a screen draw are noted on the way, in depth order. With nothing
    // to draw into, the draws that only draw are left out.
    guiDraws_.clear();
    guiEndDraws_.clear();
    const bool drawing = g.Active();
    const uint16_t visited = drawing ? kAlways : kHeadlessDraw;
    const size_t drawn = order_.size();
    for (size_t i = 0; i < drawn;) {
        const Ranked& e = order_[i];
        const uint16_t h = e.hooks;
        if (!(h & visited)) {
            ++i;
            continue;
        }
        // A run of objects of one class goes to that class's pass.
        if (i + 1 < drawn && order_[i + 1].cls == e.cls) {
            i = drawRuns_[size_t(e.cls)](*this, i, drawn, drawing);
            continue;
        }
        ++i;
        const bool draw = drawing || !(h & kDrawsOnly);
        Object* o = e.o;
        if (!o->alive) continue;
        if (draw) {
            Calling(*o, h);
            o->Draw();
        }
        // Noted after the world draw, which may say the screen draw has
        // nothing to do; one that removed its object is passed over anyway.
        if ((h & kDrawGui) && !o->skipScreenDraw) guiDraws_.push_back(o);
        if (h & kDrawGuiEnd) guiEndDraws_.push_back(o);
    }
    g.SetSpace(Space::Screen);
    g.SetBlend(Blend::Normal);
    for (Object* o : guiDraws_) {
        if (!o->alive || !o->visible) continue;
        Calling(*o);
        o->DrawGui();
    }
    for (Object* o : guiEndDraws_) {
        if (!o->alive || !o->visible) continue;
        Calling(*o);
        o->DrawGuiEnd();
    }
    g.SetSpace(Space::World);
    rt_->drawRng = beforeDraws;
    rt_->drawRng.Seed(rt_->drawRng.Next());
    rt_->rng.SetLocked(false);

    for (Object* o : objects_) WrapFrame(*o);
    Compact();
    keepingBoxes_ = false;
    boxesValid_.fill(false);
    ++frame_;
    if (!pendingRoom_.empty()) {
        std::string r = pendingRoom_;
        pendingRoom_.clear();
        EnterRoom(r);
    }
}
