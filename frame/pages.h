#pragma once
// Fixed-size page types: up to 99 rows of up to 77 CP437 characters. Only
// the form's rowsPerPage x columnsPerRow part is used.
#include <array>
#include <string_view>

namespace frame {

constexpr int kMaxRows = 99;
constexpr int kMaxColumns = 77;

struct Page {
  std::array<std::array<char, kMaxColumns>, kMaxRows> cells;

  Page() { clear(); }
  void clear() {
    for (auto& row : cells) row.fill(' ');
  }
  // Rows and columns count from 1.
  char& at(int row, int column) { return cells[row - 1][column - 1]; }
  char at(int row, int column) const { return cells[row - 1][column - 1]; }
  std::string_view row(int row, int columns = kMaxColumns) const {
    return {cells[row - 1].data(), static_cast<std::size_t>(columns)};
  }
  // Copies text into a row from column 1, blank-padding to the full width.
  void setRow(int row, std::string_view text) {
    auto& cellsOfRow = cells[row - 1];
    cellsOfRow.fill(' ');
    for (std::size_t i = 0; i < text.size() && i < cellsOfRow.size(); ++i) cellsOfRow[i] = text[i];
  }
  friend bool operator==(const Page&, const Page&) = default;
};

// The design page, or the template page while filling.
struct PageBuffer : Page {};
// The user's entries while filling, same shape as the template.
struct EntryPage : Page {};

}  // namespace frame
