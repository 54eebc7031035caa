/*
 * Encodes pixels as PNG files on one worker thread, in the order they were queued. Write queues a
 * picture; Work takes it out, encodes it with the lock released and keeps its buffer as a spare
 * for Room to hand out again. The mutex guards all the state they share, and one condition
 * variable wakes both the worker and a waiting Finish.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {
// zlib's fastest level with the "up" filter: about a tenth of the time of
// the default for files about a quarter larger.
constexpr int kCompressionLevel = 1;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

bool WritePng(const std::string& path, const uint8_t* pixels, int w, int h, int pitch, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "cannot start the PNG writer";
        return false;
    }
    // With no handlers given above, libpng reports an error by jumping back here. The file is
    // opened before this point and not changed after it, so it is still closed on return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "cannot write " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // ARGB8888 words are blue, green, red, alpha in memory: swap to red
    // first and drop the fourth byte.
    png_set_bgr(png);
    // Comes after png_write_info, which fixes three channels for the file; this says that the rows
    // passed in have four.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < h; ++y) png_write_row(png, pixels + size_t(y) * size_t(pitch));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // stdio may still hold the last bytes, so a full disk may show only here.
    if (std::fflush(file.get()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

PngWriter::PngWriter() : worker_([this] { Work(); }) {}

PngWriter::~PngWriter() {
    Finish();
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    worker_.join();
}

void PngWriter::Write(std::string path, std::vector<uint8_t> pixels, int w, int h) {
    {
        std::lock_guard<std::mutex> lock(m_);
        queue_.push_back(Picture{std::move(path), std::move(pixels), w, h});
    }
    cv_.notify_all();
}

std::vector<uint8_t> PngWriter::Room(size_t bytes) {
    std::vector<uint8_t> room;
    {
        std::lock_guard<std::mutex> lock(m_);
        if (!spare_.empty()) {
            room = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    // A spare keeps its old pixels, as resize clears only what it adds: the caller must fill the
    // whole buffer.
    room.resize(bytes);
    return room;
}

std::vector<std::string> PngWriter::Finish() {
    std::unique_lock<std::mutex> lock(m_);
    // busy_ counts the picture already off the queue but still being written.
    cv_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
    std::vector<std::string> out;
    // Empties errors_, so each failure is reported by one Finish only.
    out.swap(errors_);
    return out;
}

void PngWriter::Work() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // After a stop, the worker leaves only once the queue is empty.
        if (queue_.empty()) return;
        Picture p = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        lock.unlock();
        std::string error;
        bool ok = WritePng(p.path, p.pixels.data(), p.w, p.h, p.w * 4, error);
        lock.lock();
        if (!ok) errors_.push_back(p.path);
        if (spare_.size() < kSpareRooms) spare_.push_back(std::move(p.pixels));
        --busy_;
        cv_.notify_all();
    }
}
