#pragma once
// The e-invoice profile of a form: a UTF-8 text file beside the form's
// files (base name + ".ERE") that maps business terms to the form's fields,
// named by their column headers, or to fixed values in double quotes:
//
//   ; a comment
//   BT-1 = Rechnungs-Nr.:
//   BT-40 = "DE"
//   [Position]            one section per invoice line of the form
//   BT-153 = 1
//   [Einheiten]           unit texts of the form and their codes
//   Stk = H87
//   [Kategorie E]         exemption reason of a VAT category
//   BT-120 = "Kleinunternehmer"
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace einvoice {

// Where a term's value comes from.
struct Source {
  int field = -1;     // index into the form's fields, or -1 for a fixed value
  std::string fixed;  // UTF-8
  int line = 0;       // of the profile, for messages
  bool isField() const { return field >= 0; }
};

using Terms = std::map<std::string, Source, std::less<>>;  // by term id

struct Profile {
  std::string fileName;  // as the messages name it
  Terms document;
  std::vector<Terms> positions;                                 // one per [Position]
  std::map<std::string, std::string, std::less<>> units;        // text on the form -> code
  std::map<std::string, Terms, std::less<>> categories;         // VAT category -> BT-120/BT-121
};

struct ProfileResult {
  std::optional<Profile> profile;
  std::vector<std::string> problems;  // "FILE:LINE: reason", German
};

// Reads a profile against the column headers of its form (UTF-8, one per
// field). Every problem is reported; any problem means no profile.
ProfileResult parseProfile(std::string_view text, std::string_view fileName, const std::vector<std::string>& headers);

// The index of the field a profile value names: the header written exactly,
// else the one header that matches in any letter case; -1 for none, -2 when
// several match in any letter case.
int fieldNamed(std::string_view value, const std::vector<std::string>& headers);

}  // namespace einvoice
