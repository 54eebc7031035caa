#pragma once
#include <cstddef>
#include <string>

// What reading a file found. Only a file that does not exist is "missing";
// anything else that keeps it from being read (no permission, an I/O error,
// a folder or a device in its place, too large) is "unreadable".
struct FileRead {
    enum class Status { Ok, Missing, Unreadable };
    Status status = Status::Missing;
    std::string text;   // the whole file, when Ok
    std::string error;  // why, when Unreadable ("permission denied", "not a regular file: a folder")

    bool Ok() const { return status == Status::Ok; }
    bool Missing() const { return status == Status::Missing; }
    static FileRead Found(std::string text) { return {Status::Ok, std::move(text), {}}; }
    static FileRead NotThere() { return {Status::Missing, {}, {}}; }
    static FileRead Failed(std::string why) { return {Status::Unreadable, {}, std::move(why)}; }
};

// Reads a regular file of at most `maxBytes`. Never waits on a pipe or a
// device and never reads more than maxBytes + 1 bytes of anything.
FileRead ReadRegularFile(const std::string& path, size_t maxBytes);

// Reads at most `maxBytes` of a file that may also be a pipe or a device
// (a shell's process substitution, /dev/stdin): it waits for a pipe's
// writer, and stops at the limit with "larger than". A folder is refused.
FileRead ReadStreamFile(const std::string& path, size_t maxBytes);

// The start and the end of a regular file of at most `maxBytes`, for a
// check that reads no more: `whole` when the file is no longer than the two
// together (then `head` holds all of it and `tail` is empty). The same
// refusals as ReadRegularFile, in `status`.
struct FileEnds {
    FileRead status;  // its text stays empty
    std::string head, tail;
    bool whole = false;
};
FileEnds ReadFileEnds(const std::string& path, size_t maxBytes, size_t headBytes, size_t tailBytes);

// strerror's text for `e`, begun in lower case to sit inside a sentence.
std::string ErrnoText(int e);
