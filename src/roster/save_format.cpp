/*
 * Keeps the globals and the save text in step. Slots alone fixes which global belongs to which
 * line, and FormatSave and ApplySave both walk it, so writing and restoring agree. ParseSave
 * touches no globals, which lets a caller judge the damage before applying anything.
 */
#include "roster/save_format.h"

#include <string_view>

#include "core/globals.h"
#include "core/strict_number.h"

namespace {
// The globals in file order.
template <class G>
auto Slots(G& g) {
    std::array<decltype(&g.music), kSaveValues> s{};
    for (int i = 0; i < Globals::kRosterSize; ++i) {
        s[size_t(i)] = &g.skinunlocked[size_t(i)];
        s[size_t(Globals::kRosterSize + i)] = &g.charbeat[size_t(i)];
    }
    s[32] = &g.music;
    s[33] = &g.handicap;
    s[34] = &g.easymode;
    s[35] = &g.singleplayerheal;
    return s;
}
}  // namespace

SaveValues ParseSave(const std::string& text) {
    SaveValues out;
    out.bad = 0;
    std::string_view rest = text;
    for (int i = 0; i < kSaveValues; ++i) {
        // For the text "1\n0" two lines are read and `rest` is then empty, so the other 34 values
        // count as bad and hold 0.
        bool haveLine = !rest.empty();
        size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        auto v = haveLine ? strict::Real(strict::Trim(line)) : std::nullopt;
        out.ok[size_t(i)] = v.has_value();
        out.value[size_t(i)] = v.value_or(0);
        if (!v) ++out.bad;
    }
    return out;
}

std::string FormatSave(const Globals& g) {
    std::string s;
    for (const double* v : Slots(g)) s += strict::Format(*v) + "\n";
    return s;
}

void RecountBeaten(Globals& g) {
    g.charactersbeaten = 0;
    for (double f : g.charbeat)
        if (Globals::Set(f)) ++g.charactersbeaten;
}

int ApplySave(Globals& g, const SaveValues& v) {
    auto slots = Slots(g);
    int taken = 0;
    for (size_t i = 0; i < slots.size(); ++i)
        if (v.ok[i]) {
            *slots[i] = v.value[i];
            ++taken;
        }
    // The count is derived and not saved, so it must follow the restored flags.
    RecountBeaten(g);
    return taken;
}
