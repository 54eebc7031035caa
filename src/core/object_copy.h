#pragma once
#include <atomic>
#include <cstddef>
#include <new>

struct Object;

// How to copy an object of one type without knowing it: the frame ring
// (core/snapshot.h) keeps a copy of every object of a frame and later puts
// each one back at the very address it had, so that handles, the match's
// pointer and the depth order stay as they were.
struct ObjectCopyOps {
    size_t size = 0;
    int type = 0;  // a small number per type, from 0: the ring keeps its copies by type
    Object* (*make)(const Object& from) = nullptr;             // a copy of its own on the heap
    void (*construct)(void* at, const Object& from) = nullptr;  // a copy in place, in raw memory
    void (*assign)(Object& to, const Object& from) = nullptr;   // `to` (of the same type) becomes `from`
};

namespace object_copy_detail {
inline int NextType() {
    static std::atomic<int> next{0};
    return next++;
}
}  // namespace object_copy_detail

template <class T>
const ObjectCopyOps& CopyOpsOf() {
    static const ObjectCopyOps ops{
        sizeof(T), object_copy_detail::NextType(),
        [](const Object& from) -> Object* { return new T(static_cast<const T&>(from)); },
        [](void* at, const Object& from) { new (at) T(static_cast<const T&>(from)); },
        [](Object& to, const Object& from) { static_cast<T&>(to) = static_cast<const T&>(from); }};
    return ops;
}
