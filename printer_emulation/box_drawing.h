#pragma once
// CP437 line and block characters as rectangles, so that lines meet across
// cells without gaps whatever the pitch and line spacing.
#include <cstdint>
#include <vector>

namespace printer_emulation {

struct Rect {
  double x, y, width, height;
};

// Line thickness and the distance of a double line's strokes from the
// cell's centre line, in points.
constexpr double kLineHalfWidth = 0.3;
constexpr double kDoubleOffset = 1.0;

bool isLineCharacter(std::uint8_t code);
bool isBlockCharacter(std::uint8_t code);
// 0 for solid black, or the grey share (0.25, 0.5, 0.75) of a shade.
double shadeOf(std::uint8_t code);

// The rectangles of a line or block character in the cell x, y, w, h
// (points), appended to out.
void appendCharacterShape(std::uint8_t code, double x, double y, double w, double h, std::vector<Rect>& out);

// Joins rectangles that continue each other along a line (same band,
// touching or overlapping), so that a ruled line is one rectangle. The area
// covered stays the same.
std::vector<Rect> mergeRects(const std::vector<Rect>& rects);

}  // namespace printer_emulation
