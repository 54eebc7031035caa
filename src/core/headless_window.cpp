/*
 * Works out the label of a virtual key without asking a display: runs of consecutive codes
 * (letters, digits, function keys, keypad digits) are computed, and the remaining keys are looked
 * up in a table.
 */
#include "core/headless_window.h"

#include "core/vk.h"

namespace {
struct Named {
    int vk;
    const char* label;
};
constexpr Named kNamed[] = {
    {vk::Left, "Left"},   {vk::Right, "Right"},   {vk::Up, "Up"},          {vk::Down, "Down"},
    {vk::Escape, "Escape"}, {vk::Backspace, "Backspace"}, {vk::Enter, "Return"}, {vk::Space, "Space"},
    {vk::Tab, "Tab"},     {vk::Shift, "Left Shift"}, {17, "Left Ctrl"},     {18, "Left Alt"},
    {19, "Pause"},        {20, "CapsLock"},       {33, "PageUp"},          {34, "PageDown"},
    {35, "End"},          {36, "Home"},           {45, "Insert"},          {46, "Delete"},
    {106, "Keypad *"},    {107, "Keypad +"},      {109, "Keypad -"},       {110, "Keypad ."},
    {111, "Keypad /"},    {186, ";"},             {187, "="},              {188, ","},
    {189, "-"},           {190, "."},             {191, "/"},              {192, "`"},
    {219, "["},           {220, "\\"},            {221, "]"},              {222, "'"},
};  // 226, the key beside the left Shift, is not on a US keyboard
}  // namespace

std::string HeadlessWindow::KeyLabel(int v) const {
    if (v >= vk::KeyA && v < vk::KeyA + 26) return std::string(1, char('A' + (v - vk::KeyA)));
    if (v >= vk::Key0 && v <= vk::Key0 + 9) return std::string(1, char('0' + (v - vk::Key0)));
    // An offset of 11 from F1 gives "F12"; an offset of 12 is past the run.
    if (v >= vk::F1 && v < vk::F1 + 12) return "F" + std::to_string(v - vk::F1 + 1);
    // For example 98 - 96 gives "Keypad 2".
    if (v >= 96 && v <= 105) return "Keypad " + std::to_string(v - 96);
    for (const Named& n : kNamed)
        if (n.vk == v) return n.label;
    // Reached when neither the runs nor the table know the code, so callers must expect an empty
    // label.
    return {};
}
