/*
 * Sends message lines to stderr and the optional sink, and flags those that concern progress so
 * that the game can show them too.
 */
#include "core/player_messages.h"

#include <cstdio>

#include "core/runtime.h"

const char* ProgressNoticeText(ProgressNotice n) {
    switch (n) {
        case ProgressNotice::AnotherCopy: return "Another copy of the game is running: this one does not save progress.";
        case ProgressNotice::FolderUnwritable: return "The save folder cannot be written: progress lasts until you quit.";
        case ProgressNotice::DamagedKeptAside: return "The save file was damaged: a copy of it was kept beside it.";
        case ProgressNotice::HeldInMemory: return "Progress could not be saved: it is held until you quit.";
        default: return "";
    }
}

void Runtime::Tell(const std::string& line) {
    std::fprintf(stderr, "tiltfeather: %s\n", line.c_str());
    if (messages) messages->Tell(line);
}

void Runtime::Tell(const std::string& line, ProgressNotice notice) {
    Tell(line);
    const size_t i = size_t(notice);
    // ProgressNotice::Count would index past the arrays; its line has still been told.
    if (i >= notices.raised.size()) return;
    notices.raised[i] = true;
    // Kept apart from `raised`: AtMatchStart clears this flag, while the other stays until Settle.
    notices.forNextMatch[i] = true;
}
