#include "printer_emulation/box_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <iterator>

namespace printer_emulation {
namespace {

enum Arm { kLeft, kUp, kRight, kDown };
using Arms = std::array<std::uint8_t, 4>;  // per arm: 0 none, 1 single, 2 double

// Codes 179 to 218: left, up, right, down.
constexpr Arms kLineArms[] = {
    {0, 1, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}, {1, 2, 0, 2}, {1, 0, 0, 2}, {2, 0, 0, 1}, {2, 2, 0, 2},  // │┤╡╢╖╕╣
    {0, 2, 0, 2}, {2, 0, 0, 2}, {2, 2, 0, 0}, {1, 2, 0, 0}, {2, 1, 0, 0}, {1, 0, 0, 1}, {0, 1, 1, 0},  // ║╗╝╜╛┐└
    {1, 1, 1, 0}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 1, 2, 1}, {0, 2, 1, 2},  // ┴┬├─┼╞╟
    {0, 2, 2, 0}, {0, 0, 2, 2}, {2, 2, 2, 0}, {2, 0, 2, 2}, {0, 2, 2, 2}, {2, 0, 2, 0}, {2, 2, 2, 2},  // ╚╔╩╦╠═╬
    {2, 1, 2, 0}, {1, 2, 1, 0}, {2, 0, 2, 1}, {1, 0, 1, 2}, {0, 2, 1, 0}, {0, 1, 2, 0}, {0, 0, 2, 1},  // ╧╨╤╥╙╘╒
    {0, 0, 1, 2}, {1, 2, 1, 2}, {2, 1, 2, 1}, {1, 1, 0, 0}, {0, 0, 1, 1},                              // ╓╫╪┘┌
};
constexpr std::uint8_t kFirstLine = 179, kLastLine = 218;
static_assert(std::size(kLineArms) == kLastLine - kFirstLine + 1);

Arm opposite(Arm arm) { return static_cast<Arm>((arm + 2) % 4); }
bool horizontal(Arm arm) { return arm == kLeft || arm == kRight; }
// Towards the cell's edge: +1 right or down, -1 left or up.
double outward(Arm arm) { return arm == kRight || arm == kDown ? 1.0 : -1.0; }
// The perpendicular arm on the side of offset k (-1 or +1).
Arm perpendicular(Arm arm, int k) {
  if (horizontal(arm)) return k < 0 ? kUp : kDown;
  return k < 0 ? kLeft : kRight;
}

// Where the stroke of an arm starts near the centre, as an offset from the
// centre along the arm. The strokes of a double line end where they meet
// the stroke of a crossing arm, so corners and junctions close.
double innerEnd(const Arms& arms, Arm arm, int k) {
  const double s = outward(arm), t = kLineHalfWidth, d = kDoubleOffset;
  if (arms[arm] == 1) {
    if (arms[opposite(arm)]) return 0;
    const int doubles = (arms[perpendicular(arm, -1)] == 2) + (arms[perpendicular(arm, 1)] == 2);
    if (doubles == 2) return s * (d - t);   // stops at the near stroke
    if (doubles == 1) return -s * (d + t);  // reaches across to the far stroke
    return -s * t;
  }
  const auto same = arms[perpendicular(arm, k)], other = arms[perpendicular(arm, -k)];
  if (same) return same == 2 ? s * (d - t) : -s * t;
  if (arms[opposite(arm)]) return 0;
  if (other == 2) return -s * (d + t);
  return -s * t;
}

void appendLines(const Arms& arms, double x, double y, double w, double h, std::vector<Rect>& out) {
  const double cx = x + w / 2, cy = y + h / 2, t = kLineHalfWidth;
  for (const Arm arm : {kLeft, kUp, kRight, kDown}) {
    if (!arms[arm]) continue;
    const int strokes = arms[arm];
    for (int i = 0; i < strokes; ++i) {
      const int k = strokes == 1 ? 0 : (i == 0 ? -1 : 1);
      const double across = k * kDoubleOffset;
      if (horizontal(arm)) {
        const double inner = cx + innerEnd(arms, arm, k);
        const double left = arm == kRight ? inner : x, right = arm == kRight ? x + w : inner;
        out.push_back({left, cy + across - t, right - left, 2 * t});
      } else {
        const double inner = cy + innerEnd(arms, arm, k);
        const double top = arm == kDown ? inner : y, bottom = arm == kDown ? y + h : inner;
        out.push_back({cx + across - t, top, 2 * t, bottom - top});
      }
    }
  }
}

}  // namespace

bool isLineCharacter(std::uint8_t code) { return code >= kFirstLine && code <= kLastLine; }

bool isBlockCharacter(std::uint8_t code) { return (code >= 176 && code <= 178) || (code >= 219 && code <= 223) || code == 254; }

double shadeOf(std::uint8_t code) {
  switch (code) {
    case 176: return 0.25;
    case 177: return 0.5;
    case 178: return 0.75;
    default: return 0;
  }
}

void appendCharacterShape(std::uint8_t code, double x, double y, double w, double h, std::vector<Rect>& out) {
  if (isLineCharacter(code)) return appendLines(kLineArms[code - kFirstLine], x, y, w, h, out);
  switch (code) {
    case 176: case 177: case 178: case 219: out.push_back({x, y, w, h}); break;
    case 220: out.push_back({x, y + h / 2, w, h / 2}); break;
    case 221: out.push_back({x, y, w / 2, h}); break;
    case 222: out.push_back({x + w / 2, y, w / 2, h}); break;
    case 223: out.push_back({x, y, w, h / 2}); break;
    case 254: {
      const double side = w * 0.6;
      out.push_back({x + (w - side) / 2, y + (h - side) / 2, side, side});
      break;
    }
    default: break;
  }
}

std::vector<Rect> mergeRects(const std::vector<Rect>& rects) {
  // Coordinates are whole units of 1/150 point apart, so a small tolerance
  // tells equal bands and touching ends.
  constexpr double kTolerance = 1e-6;
  auto merge = [](std::vector<Rect>& group, bool across, std::vector<Rect>& out) {
    // across: the rectangle runs along x; otherwise along y.
    auto bandOf = [across](const Rect& r) { return across ? std::pair(r.y, r.height) : std::pair(r.x, r.width); };
    auto startOf = [across](const Rect& r) { return across ? r.x : r.y; };
    auto lengthOf = [across](Rect& r) -> double& { return across ? r.width : r.height; };
    std::sort(group.begin(), group.end(), [&](const Rect& a, const Rect& b) {
      return bandOf(a) != bandOf(b) ? bandOf(a) < bandOf(b) : startOf(a) < startOf(b);
    });
    for (auto& r : group) {
      if (!out.empty()) {
        Rect& last = out.back();
        const auto a = bandOf(last), b = bandOf(r);
        if (std::fabs(a.first - b.first) < kTolerance && std::fabs(a.second - b.second) < kTolerance &&
            startOf(r) <= startOf(last) + lengthOf(last) + kTolerance) {
          lengthOf(last) = std::max(lengthOf(last), startOf(r) + lengthOf(r) - startOf(last));
          continue;
        }
      }
      out.push_back(r);
    }
  };
  std::vector<Rect> alongX, alongY, out;
  for (const auto& r : rects) (r.width >= r.height ? alongX : alongY).push_back(r);
  out.reserve(rects.size());
  merge(alongX, true, out);
  std::vector<Rect> vertical;
  merge(alongY, false, vertical);
  out.insert(out.end(), vertical.begin(), vertical.end());
  return out;
}

}  // namespace printer_emulation
