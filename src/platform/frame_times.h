#pragma once
#include <algorithm>
#include <chrono>

// What the frames of an online match cost on this machine, the corrections
// run again included: their mean and the slowest.
struct FrameTimes {
    double sumUs = 0, maxUs = 0;
    long count = 0;
    void Add(std::chrono::steady_clock::duration d) {
        const double us = std::chrono::duration<double, std::micro>(d).count();
        sumUs += us;
        maxUs = std::max(maxUs, us);
        ++count;
    }
    double MeanUs() const { return count ? sumUs / double(count) : 0; }
};
