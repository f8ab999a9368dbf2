#pragma once
// An invoice read from a filled form through its profile, with every check
// made before a file is written: the terms the standard (and, for
// XRechnung, its German rules) require, dates, numbers as exact decimals,
// each line's net, the VAT breakdown and every total the form shows.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "einvoice/profile.h"
#include "filling/decimal.h"

namespace einvoice {

enum class Format { zugferd, xrechnung };

// The fields of one filled form, in field order.
struct FormFields {
  std::vector<std::string> headers;    // UTF-8 column headers
  std::vector<std::string> values;     // CP437, the field's content as printed
  std::vector<std::string> templates;  // CP437, the field's content in the design
};

struct InvoiceLine {
  std::string id, name, description, note, sellerItemId;
  filling::Decimal quantity, price, net;
  std::string unitCode;
  std::string category;
  std::optional<filling::Decimal> rate;
};

struct TaxBreakdown {
  std::string category;
  filling::Decimal rate;
  filling::Decimal taxable, tax;
  std::string reason, reasonCode;
};

struct Invoice {
  Format format = Format::xrechnung;
  std::map<std::string, std::string, std::less<>> texts;  // document terms with a value, UTF-8; dates as YYYYMMDD
  std::vector<InvoiceLine> lines;
  std::vector<TaxBreakdown> taxes;
  filling::Decimal lineTotal, taxBasis, taxTotal, grandTotal, prepaid, duePayable;
  // "" when the term has no value.
  std::string text(std::string_view id) const;
};

struct InvoiceResult {
  std::optional<Invoice> invoice;
  std::vector<std::string> problems;  // German; none when there is an invoice
};

// The invoice of one filled form, or every reason it cannot be issued.
InvoiceResult readInvoice(const FormFields& form, const Profile& profile, Format format);

// A date of a form as YYYYMMDD: "03.01.27" (two-digit years are 20JJ),
// "3.1.2027", "03. Januar 2027"; nothing for anything else.
std::optional<std::string> isoDate(std::string_view text);

// A number as the fields store it (an optional sign, digits, at most one
// decimal point or comma); nothing for anything else.
std::optional<filling::Decimal> exactNumber(std::string_view text);

// The value with exactly `places` decimals, commercially rounded.
std::string fixedText(const filling::Decimal& value, int places);

}  // namespace einvoice
