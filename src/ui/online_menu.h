#pragma once
#include <string>

#include "match/menu_focus.h"
#include "ui/text_field.h"

struct Runtime;

// PLAY ONLINE, over the title: HOST (on the game's port), JOIN the address
// typed (by the keyboard, or by the pad's character picker that the field
// opens), a game found on the local network, an optional password, BACK.
// It writes the player's requests into rt.online.ask and shows what the
// session answers (rt.online.status); once the session is in its lobby it
// goes to the online select screen's room.
class OnlineMenu {
public:
    void Open(Runtime& rt);
    bool IsOpen() const { return open_; }
    void Update(Runtime& rt);
    void Draw(Runtime& rt);
    const MenuFocus& Focus() const { return focus_; }
    const TextField& Address() const { return address_; }
    const TextField& Password() const { return password_; }
    // The field the character picker types into, or null while it is closed.
    const TextField* Picking() const { return picking_; }

    // The ids of its controls (the trace's focus shows them).
    static constexpr const char* kHost = "host";
    static constexpr const char* kPauseAll = "pause stops everyone";  // the host's setting, under HOST
    static constexpr const char* kAddress = "address";
    static constexpr const char* kJoin = "join";
    static constexpr const char* kPassword = "password";
    static constexpr const char* kBack = "back";
    static constexpr int kFoundShown = 4;  // games of the local network listed at once
    static std::string FoundId(int i) { return "found " + std::to_string(i + 1); }

private:
    void Layout(const Runtime& rt);  // the controls of this frame
    void Use(Runtime& rt, const std::string& id);
    void Join(Runtime& rt, const std::string& address);
    void Close(Runtime& rt);
    TextField* FieldOf(const std::string& id);

    MenuFocus focus_;
    bool open_ = false;
    TextField address_{TextField::Kind::Address, kAddressLimit};
    TextField password_{TextField::Kind::Password, kPasswordLimit};
    TextField* picking_ = nullptr;
    std::string hint_;  // the menu's own line, when the session has none to show
};

// Where the online menu's parts stand, in screen space: the panel, the
// buttons and fields, a found game's row, a key of the picker (its id).
FocusRect OnlineMenuPanel(const Runtime& rt);
FocusRect OnlineMenuRect(const Runtime& rt, const std::string& id);
