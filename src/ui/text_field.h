#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/session_wire.h"

class Input;

// A line the player types on the online menu: the host's address or the
// match's password. Typed at its end by the keyboard (the characters as the
// layout makes them), or by the pad's character picker; Backspace takes the
// last one away.
class TextField {
public:
    enum class Kind { Address, Password };
    TextField(Kind kind, size_t limit) : kind_(kind), limit_(limit) {}

    // The character could stand in this field (an address has no spaces,
    // quotes or slashes; a password any printable character).
    bool Accepts(char c) const;
    // Adds the character at the end; false when the field is full or the
    // character cannot stand in it (nothing changes then).
    bool Type(char c);
    bool Erase();  // the last character; false when empty
    // The frame's typed characters and Backspace presses, in order of the
    // characters (Backspace after them): true when the text changed.
    bool Edit(const Input& in);

    const std::string& Text() const { return text_; }
    void Set(std::string_view text);  // as far as it fits and is accepted
    // What the field shows: a password as dots, the address as typed.
    std::string Shown() const;
    size_t Limit() const { return limit_; }
    Kind Which() const { return kind_; }

private:
    Kind kind_;
    size_t limit_;
    std::string text_;
};

// The longest address and password the fields take: a name of a machine
// with its port, or an IPv6 address in brackets with one; the longest
// password the session's messages carry.
constexpr size_t kAddressLimit = 64;
constexpr size_t kPasswordLimit = kMaxPasswordBytes;

// The pad's character picker: rows of keys, the last row DEL and DONE.
// Each key is its character; the two words are keys of their own.
struct CharPicker {
    static constexpr std::array<std::string_view, 4> kRows = {"0123456789", "ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ.:-_"};
    static constexpr const char* kDelete = "DEL";
    static constexpr const char* kDone = "DONE";
    // What the key of this id types (0 for DEL, DONE and anything else).
    static char CharOf(std::string_view id);
    static std::string IdOf(char c) { return std::string("key ") + c; }
};
