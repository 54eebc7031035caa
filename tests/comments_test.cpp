// The sources' comments say what a block is for or why. A comment that
// opens with nothing but a label (a capital letter, a dot and a number) or
// a number or range of numbers followed by a dot says neither, and fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

TEST(Comments, NoneIsABareStepLabelOrNumber) {
    const std::regex label(R"re(//\s*([A-G]\.[0-9]+|[0-9]+(-[0-9]+)?\.)(\s|$))re");
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(TF_SOURCE_DIR)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            EXPECT_FALSE(std::regex_search(line, label)) << e.path().string() << ":" << n << ": " << line;
    }
    EXPECT_GT(files, 50);
}
