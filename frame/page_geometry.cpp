#include "frame/page_geometry.h"

#include <algorithm>
#include <cmath>

namespace frame {
namespace {

// Millimetres to inches, held in single precision; the products below are
// formed in double, which is what makes 305 mm come out as 72 rows.
constexpr float kInchesPerMm = 0.03937F;
constexpr double kPicaPerMm = 0.3809523;
constexpr double kElitePerMm = 0.4571428;

double inches(int paperHeightMm) { return paperHeightMm * static_cast<double>(kInchesPerMm); }

}  // namespace

long roundHalfEven(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;
  double result = lower;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) result = lower + 1.0;
  return static_cast<long>(result);
}

int columnsForWidth(int paperWidthMm, bool elite) {
  const double columns = paperWidthMm * (elite ? kElitePerMm : kPicaPerMm);
  // A page needs one column at least, even on a strip of paper.
  return std::clamp(static_cast<int>(columns), 1, kMaxGridColumns);
}

int rowsForHeight(int paperHeightMm, int lineSpacing72) {
  if (lineSpacing72 <= 0) return kMaxGridRows;
  const long rows = roundHalfEven(inches(paperHeightMm) * 72.0 / lineSpacing72);
  return static_cast<int>(std::clamp(rows, 1L, static_cast<long>(kMaxGridRows)));
}

int paperHeightInches(int paperHeightMm) { return static_cast<int>(roundHalfEven(inches(paperHeightMm))); }

}  // namespace frame
