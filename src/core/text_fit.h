#pragma once
#include <string>

#include "core/gfx.h"

// The smallest a line is shrunk to fit its room, as a share of its font's size;
// below that it would no longer read, and the end of the line gives way instead.
constexpr double kSmallestFit = 0.8;

// Fits one line of text into `room` pixels: shrinks it (p.scale, down to
// kSmallestFit) and, only if that is not enough, cuts its end with an ellipsis.
// Returns the text to draw with the changed params.
std::string FitLine(Renderer& g, const std::string& text, TextParams& p, double room);

// How many lines Text makes of `text` wrapped at `wrap` pixels (at spaces and
// line breaks, as the renderer wraps).
int WrappedLines(Renderer& g, const std::string& text, const TextParams& p, double wrap);
