#pragma once
#include <string>

// The benchmark's printout: every figure on one line, those with a goal
// followed by the goal and whether it is met. A missed goal makes the
// benchmark exit non-zero.
enum class Goal { None, AtMost, AtLeast };

void Section(const std::string& title);
void Figure(const std::string& what, double value, const char* unit, Goal goal = Goal::None,
            double target = 0);
// A figure that could not be measured here (no display, no Xvfb): said so, not failed.
void Skipped(const std::string& what, const std::string& why);
int MissedGoals();
