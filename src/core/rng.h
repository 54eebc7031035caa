#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// A small seeded random source (xoshiro256**). The game keeps two: one for
// everything that can change the match, one for draw-time jitter, so that
// drawing never changes what happens.
class Rng {
public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    // A uniform real in [0, 1).
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // A uniform real from 0 to n.
    double Random(double n) { return Unit() * n; }
    // A uniform real from a to b.
    double Range(double a, double b) { return a + Unit() * (b - a); }
    // A uniform whole number from a to b inclusive.
    int IRange(int a, int b);
    // One entry of the list, each entry equally likely.
    template <class T>
    T Choose(std::initializer_list<T> list) {
        int i = IRange(0, int(list.size()) - 1);
        return *(list.begin() + i);
    }
    // The same for an array: the same draw, so the same pick as Choose.
    template <class T, size_t N>
    T ChooseFrom(const T (&list)[N]) {
        return list[IRange(0, int(N) - 1)];
    }
    // A locked source must not be drawn from: debug builds stop at once. The
    // world locks the gameplay source while it draws, so that no draw can
    // change the game.
    void SetLocked(bool locked) { locked_ = locked; }
    bool Locked() const { return locked_; }

private:
    uint64_t s_[4];
    bool locked_ = false;
};
