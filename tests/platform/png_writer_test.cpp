// Screenshots handed to the writer thread come out as the pictures they
// were, each in its own file, also when the room of one picture written is
// handed out again for the next: a room still being written must never be.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/png_writer.h"

TEST(PngWriter, EveryPictureWrittenAsItWasHandedOver) {
    constexpr int kW = 641, kH = 359, kPictures = 7;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tf_png_writer_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto colour = [](int picture, int x, int y) {
        return SDL_Color{Uint8(picture * 37 + x), Uint8(y * 3 + picture), Uint8(((x ^ y) + picture * 11) & 255), 255};
    };
    {
        PngWriter writer;
        for (int n = 0; n < kPictures; ++n) {
            std::vector<uint8_t> px = writer.Room(size_t(kW) * kH * 4);
            ASSERT_EQ(px.size(), size_t(kW) * kH * 4);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const SDL_Color c = colour(n, x, y);
                    uint8_t* p = px.data() + (size_t(y) * kW + size_t(x)) * 4;  // ARGB8888: blue first in memory
                    p[0] = c.b;
                    p[1] = c.g;
                    p[2] = c.r;
                    p[3] = 255;
                }
            writer.Write((dir / ("p" + std::to_string(n) + ".png")).string(), std::move(px), kW, kH);
            // The next picture is made while this one is being written, as a run's are.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        EXPECT_TRUE(writer.Finish().empty());
    }
    for (int n = 0; n < kPictures; ++n) {
        SCOPED_TRACE(n);
        SDL_Surface* read = IMG_Load((dir / ("p" + std::to_string(n) + ".png")).string().c_str());
        ASSERT_TRUE(read) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ABGR8888, 0);  // R, G, B, A in memory
        SDL_FreeSurface(read);
        ASSERT_TRUE(rgba && rgba->w == kW && rgba->h == kH);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const SDL_Color c = colour(n, x, y);
                const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
                wrong += p[0] != c.r || p[1] != c.g || p[2] != c.b;
            }
        EXPECT_EQ(wrong, 0) << "pixels not as handed over";
        SDL_FreeSurface(rgba);
    }
    std::filesystem::remove_all(dir);
}
