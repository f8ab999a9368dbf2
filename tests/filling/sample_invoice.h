#pragma once
// The shipped invoice on drive C, filled through the fill-in. Its fields are
// found by their templates ("#a" the first quantity, "#N°" the net, ...),
// never by cell positions, so the form may gain fields and columns.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fill_machine.h"
#include "storage/field_scan.h"
#include "storage/form_header.h"
#include "storage/sample_forms.h"

namespace filling::fill_machine {

// Templates (UTF-8) of the invoice's amount fields, as their beginnings.
inline constexpr const char* kQuantity1 = "#a";
inline constexpr const char* kPrice1 = "#b";
inline constexpr const char* kQuantity2 = "#c";
inline constexpr const char* kPrice2 = "#d";
inline constexpr const char* kLine1 = "#A°";
inline constexpr const char* kLine2 = "#B°";
inline constexpr const char* kLine3 = "#C°";
inline constexpr const char* kNet = "#N°";
inline constexpr const char* kVat = "#M°";
inline constexpr const char* kTotal = "°N+M";

struct SampleInvoice {
  FillMachine& m;
  storage::FieldList fields;  // the layout's fields, in the order of the walk

  explicit SampleInvoice(FillMachine& machine) : m(machine) {
    EXPECT_TRUE(storage::writeSampleForms(m.state, m.state, 'C'));
    m.state.formBaseName = "rechn1";
    EXPECT_TRUE(storage::readFormHeader(m.state, m.state));
    m.machine.console.setDate({15, 3, 1989});
    fields = storage::scanFields(m.state.files, m.state.header, storage::layoutFileName(m.state))
                 .value_or(storage::FieldList{});
    EXPECT_FALSE(fields.empty());
  }

  // Index in the walk of the field whose template begins so.
  std::size_t indexOf(std::string_view templateStart) const {
    const std::string wanted = cp(templateStart);
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].content.rfind(wanted, 0) == 0) return i;
    ADD_FAILURE() << "no field " << templateStart;
    return fields.size();
  }

  // Keys of an Enter walk from field `from` (an index) up to field `to`
  // (excluded), typing the given texts into the fields named by template.
  std::vector<Key> walk(const std::map<std::string, std::string>& typed, std::size_t from = 0,
                        std::size_t to = static_cast<std::size_t>(-1)) const {
    std::map<std::size_t, std::string> byIndex;
    for (const auto& [templateStart, text] : typed) byIndex[indexOf(templateStart)] = text;
    std::vector<Key> keys;
    for (std::size_t i = from; i < std::min(to, fields.size()); ++i) {
      if (byIndex.count(i) != 0)
        for (const char c : byIndex[i]) keys.push_back(Key::character(static_cast<unsigned char>(c)));
      keys.push_back(enter);
    }
    return keys;
  }

  // Keys of a walk that ends at the field (its edit still open).
  std::vector<Key> walkTo(std::string_view templateStart, const std::map<std::string, std::string>& typed) const {
    return walk(typed, 0, indexOf(templateStart));
  }

  // The field as the page view of a screen shows it, blanks trimmed; ""
  // when its row is not in view. Rows are found by their row numbers.
  std::string shown(const platform::Screen& screen, std::string_view templateStart) const {
    const auto& field = fields[indexOf(templateStart)];
    for (int line = 4; line <= 21; ++line)
      if (trimmed(textAt(screen, line, 1, 2)) == std::to_string(field.row))
        return trimmed(textAt(screen, line, 4 + field.startColumn, field.width - 2));
    return "";
  }

  // The field's entry in Feld.tmp, blanks trimmed.
  std::string entry(std::string_view templateStart) {
    const auto& field = fields[indexOf(templateStart)];
    return trimmed(m.entryText(field.page, field.row, field.startColumn + 1, field.width - 2));
  }
};

}  // namespace filling::fill_machine
