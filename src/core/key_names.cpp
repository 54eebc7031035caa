#include "core/key_names.h"

#include "core/vk.h"

namespace keynames {
namespace {
struct Named {
    int code;
    const char* name;
};
constexpr Named kWords[] = {
    {vk::Left, "LEFT"},         {vk::Right, "RIGHT"}, {vk::Up, "UP"},       {vk::Down, "DOWN"},
    {vk::Escape, "ESCAPE"},     {vk::Backspace, "BACKSPACE"}, {vk::Enter, "ENTER"}, {vk::Space, "SPACE"},
};
constexpr int kFunctionKeys = 12;
}  // namespace

std::string Name(int code) {
    if (code >= vk::KeyA && code < vk::KeyA + 26) return std::string(1, char('A' + code - vk::KeyA));
    if (code >= vk::Key0 && code < vk::Key0 + 10) return std::string(1, char('0' + code - vk::Key0));
    if (code >= vk::F1 && code < vk::F1 + kFunctionKeys) return "F" + std::to_string(code - vk::F1 + 1);
    for (const Named& n : kWords)
        if (n.code == code) return n.name;
    return {};
}

int Code(std::string_view name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return vk::KeyA + (name[0] - 'A');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return vk::Key0 + (name[0] - '0');
    for (const Named& n : kWords)
        if (name == n.name) return n.code;
    // F1…F12, without leading zeros.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        int f = name[1] - '0';
        if (name.size() == 3) {
            if (name[2] < '0' || name[2] > '9') return -1;
            f = f * 10 + (name[2] - '0');
        }
        if (f <= kFunctionKeys) return vk::F(f);
    }
    return -1;
}
}  // namespace keynames
