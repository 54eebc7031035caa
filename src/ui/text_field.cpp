/*
 * Keeps a typed line that changes only at its end, each added character passing Type's length and
 * Accepts checks, and turns picker key ids back into characters.
 */
#include "ui/text_field.h"

#include "core/input.h"
#include "core/vk.h"

bool TextField::Accepts(char c) const {
    if (c < Input::kTextFirst || c > Input::kTextLast) return false;
    if (kind_ == Kind::Password) return true;
    // Names, IPv4 and IPv6 addresses and a port: letters, digits and . : - _ [ ].
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    return letter || digit || c == '.' || c == ':' || c == '-' || c == '_' || c == '[' || c == ']';
}

bool TextField::Type(char c) {
    if (text_.size() >= limit_ || !Accepts(c)) return false;
    text_ += c;
    return true;
}

bool TextField::Erase() {
    if (text_.empty()) return false;
    text_.pop_back();
    return true;
}

bool TextField::Edit(const Input& in) {
    bool changed = false;
    // Type stands before `|| changed`, so it runs for every text event even once the text has
    // changed.
    for (const InputEvent& e : in.FrameEvents())
        if (e.kind == InputEvent::Kind::Text) changed = Type(char(e.code)) || changed;
    if (in.Pressed(vk::Backspace)) changed = Erase() || changed;
    return changed;
}

void TextField::Set(std::string_view text) {
    text_.clear();
    // Refused characters are skipped, not a stop: an address set from "a b/c" becomes "abc", given
    // room.
    for (char c : text) Type(c);
}

std::string TextField::Shown() const { return kind_ == Kind::Password ? std::string(text_.size(), '*') : text_; }

char CharPicker::CharOf(std::string_view id) {
    // Four characters of "key " plus one: "key A" gives A.
    if (id.size() != 5 || id.substr(0, 4) != "key ") return 0;
    const char c = id[4];
    for (std::string_view row : kRows)
        if (row.find(c) != std::string_view::npos) return c;
    return 0;
}
