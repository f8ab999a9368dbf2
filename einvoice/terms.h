#pragma once
// The business terms of an e-invoice that a profile may map: their
// numbers, German names, where they stand and what their values are.
#include <optional>
#include <string_view>
#include <vector>

namespace einvoice {

enum class Level { document, position, category };
enum class ValueKind { text, date, amount, quantity, price, percent };

struct Term {
  std::string_view id;    // "BT-1"
  std::string_view name;  // German
  Level level;
  bool fieldOnly;  // must be a field, never a fixed value
  ValueKind kind;
};

// Every term a profile may name, in number order.
const std::vector<Term>& allTerms();
std::optional<Term> findTerm(std::string_view id);
// The German name of a term, "" for an unknown one.
std::string_view termName(std::string_view id);

}  // namespace einvoice
