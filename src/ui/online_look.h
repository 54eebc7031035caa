#pragma once
#include <string>

#include "core/gfx.h"
#include "match/menu_focus.h"

// The look the online screens share with the records screen: a dark cloth
// panel with a gold edge, tabs of a lighter cloth for buttons, gold titles.
namespace online_look {
constexpr Color kCloth{43, 18, 46}, kTab{72, 30, 70}, kTabOff{52, 24, 52}, kEdge{255, 200, 87};
constexpr Color kText{255, 243, 214}, kGold{255, 201, 60}, kDim{170, 150, 160}, kWarn{255, 120, 110};
constexpr Color kField{250, 238, 218}, kFieldText{42, 22, 34}, kReady{120, 220, 120};
constexpr double kVeilAlpha = 0.75;

// The veil over what is behind, and the panel.
void Panel(Renderer& g, double screenW, double screenH, const FocusRect& panel, const std::string& title, double titleY,
           double veil = kVeilAlpha);
// A button: a tab with its word in the middle; faint when it cannot be used.
void Tab(Renderer& g, const FocusRect& r, const std::string& word, bool enabled = true);
// A line of text fitted into `room`, centred on x or from x.
void Line(Renderer& g, double x, double y, const std::string& text, Font f, Color c, double room, bool centred);
}  // namespace online_look
