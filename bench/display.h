#pragma once
#include <string>

// A display for the windowed measurements: the desktop's when DISPLAY
// reaches one, else an Xvfb server started for the run on a free display
// number (and stopped at the end). Under Xvfb the GL renderer is Mesa's
// software GL: fine for ratios, not for absolute figures.
class BenchDisplay {
public:
    BenchDisplay() = default;
    ~BenchDisplay();
    BenchDisplay(const BenchDisplay&) = delete;
    BenchDisplay& operator=(const BenchDisplay&) = delete;
    // True when a display can be used; otherwise `why` says why not.
    bool Open(std::string& why);
    const std::string& Name() const { return name_; }
    bool Virtual() const { return xvfb_ > 0; }

private:
    std::string name_;
    int xvfb_ = 0;  // the Xvfb server's process id
};

// The shared display of the benchmark's run (opened on first use).
BenchDisplay* SharedDisplay(std::string& why);
