/*
 * Prints the benchmark's lines in fixed columns and counts the goals that Figure finds missed. The
 * count lasts for the whole run, and main turns it into the exit status.
 */
#include "report.h"

#include <cstdio>

namespace {
int missed = 0;

const char* Format(double v) {
    // One buffer serves every call, so a result must be printed before the next. Figure therefore
    // prints value and target in separate printf calls.
    static char buf[32];
    // Fewer decimals as values grow: 1234.56 prints as 1235, 16.67 as 16.7 and 0.5 as 0.50.
    if (v >= 1000) std::snprintf(buf, sizeof buf, "%.0f", v);
    else if (v >= 10) std::snprintf(buf, sizeof buf, "%.1f", v);
    else std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}
}  // namespace

void Section(const std::string& title) { std::printf("\n== %s\n", title.c_str()); }

void Figure(const std::string& what, double value, const char* unit, Goal goal, double target) {
    std::printf("  %-58s %10s %-9s", what.c_str(), Format(value), unit);
    if (goal != Goal::None) {
        // Meeting the target exactly counts as met, so 0 passes a goal of at most 0.
        bool ok = goal == Goal::AtMost ? value <= target : value >= target;
        std::printf(" goal %s %s  %s", goal == Goal::AtMost ? "<=" : ">=", Format(target), ok ? "ok" : "MISSED");
        if (!ok) ++missed;
    }
    std::printf("\n");
    std::fflush(stdout);
}

void Skipped(const std::string& what, const std::string& why) {
    std::printf("  %-58s %10s           (%s)\n", what.c_str(), "skipped", why.c_str());
    std::fflush(stdout);
}

int MissedGoals() { return missed; }
