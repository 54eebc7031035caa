#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A word from a short list (a knight's personality, its special role), kept
// with its place in the list: the flight rules ask "is it the elite?" many
// times a frame for every knight, and a place compares in one step where the
// letters would be compared one by one. The text itself is kept for the
// trace and for words outside the list.
template <class Kind, const auto& kWords>
class KnownWord {
public:
    KnownWord() = default;
    KnownWord(std::string_view s) { *this = s; }  // NOLINT: a word is written as its text
    KnownWord& operator=(std::string_view s) {
        text_.assign(s);
        kind_ = Kind(kWords.size());  // none of the list
        for (size_t i = 0; i < kWords.size(); ++i)
            if (kWords[i] == s) kind_ = Kind(i);
        return *this;
    }
    bool operator==(Kind k) const { return kind_ == k; }
    bool operator==(std::string_view s) const { return text_ == s; }
    Kind Which() const { return kind_; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    Kind kind_ = Kind(kWords.size());
};

enum class Personality : uint8_t { Basic, Jouster, Heighter, Predator, Elite, Other };
inline constexpr std::array<std::string_view, 5> kPersonalityWords = {"basic", "jouster", "heighter", "predator",
                                                                      "elite"};
using PersonalityWord = KnownWord<Personality, kPersonalityWords>;

// A knight's special role: the team's champion ("boss"), or none ("none", or no word).
enum class Special : uint8_t { Boss, Other };
inline constexpr std::array<std::string_view, 1> kSpecialWords = {"boss"};
using SpecialWord = KnownWord<Special, kSpecialWords>;
