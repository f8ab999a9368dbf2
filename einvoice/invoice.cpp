/*
 * Turns the fields of a filled form into a checked invoice, following a profile that says for each
 * term whether it is a fixed text or a field. The document's terms are read first, then the
 * positions; the totals are computed from the accepted lines and compared with the amounts the
 * form shows. Problems are collected and not thrown, so the user can see several at once, and a
 * single one withholds the invoice. Amounts are handled as decimals throughout, since each
 * comparison is exact. The free functions at the end read dates and numbers and format amounts,
 * also for the XML writer.
 */
#include "einvoice/invoice.h"

#include <algorithm>
#include <set>

#include "einvoice/terms.h"
#include "filling/field_kinds.h"
#include "platform/cp437.h"

namespace einvoice {
namespace {

using filling::Decimal;

// Only blanks count, not tabs. The result is a view into the caller's text and lives no longer
// than that.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A field's text as it goes into the file: no printer switch marks, no
// blanks around it, UTF-8.
std::string cleanText(std::string_view cp437) {
  std::string kept;
  // Bytes 1 to 6 are dropped and a zero byte becomes a blank, so a field never filled with
  // anything else trims to an empty text. Trimming comes after this step, as removed marks may
  // have hidden blanks at the ends.
  for (const char c : cp437)
    if (static_cast<unsigned char>(c) > 6 || c == 0) kept += c == 0 ? ' ' : c;
  return platform::fromCp437(trimmed(kept));
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits only and has no guard against overflow; the callers limit the length to four
// digits beforehand.
int number(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

std::optional<std::string> calendarDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it serves as an index into kDays.
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // February gets its 29th day in leap years only: 29.2.2028 passes, 29.2.2100 doesn't, because
  // 2100 is divisible by 100 but not by 400.
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  if (year < 1000 || year > 9999) return std::nullopt;
  const auto two = [](int value) { return std::string(1, char('0' + value / 10)) + char('0' + value % 10); };
  return std::to_string(year) + two(month) + two(day);
}

// Two digits belong to this century, so "27" is 2027. Any length but two or four gives -1, which
// no later range check accepts.
int fullYear(std::string_view digits) {
  if (digits.size() == 2) return 2000 + number(digits);
  return digits.size() == 4 ? number(digits) : -1;
}

// The terms XRechnung demands on top of kRequiredTerms; being a set, they are reported in its sort
// order and not in that of the form.
const std::set<std::string, std::less<>> kXRechnungTerms = {"BT-10", "BT-34", "BT-37", "BT-38", "BT-41", "BT-42",
                                                            "BT-43", "BT-49", "BT-52", "BT-53", "BT-81"};
const std::vector<std::string_view> kRequiredTerms = {"BT-1", "BT-2", "BT-27", "BT-40", "BT-44", "BT-55"};

// The VAT categories a form's lines may have; those but S and Z need the
// reason of their exemption.
struct Category {
  std::string_view code;
  bool needsReason;
  // The rate has to be zero and may be left out; for a category without this flag it has to be
  // above zero.
  bool zeroRate;
};
constexpr Category kCategories[] = {
    {"S", false, false}, {"Z", false, true}, {"E", true, true}, {"AE", true, true}};

// Null for an unknown code. The comparison is exact, so a lower-case "s" is unknown.
const Category* categoryOf(std::string_view code) {
  for (const auto& category : kCategories)
    if (category.code == code) return &category;
  return nullptr;
}

// A text that looks like a code of UN/ECE Recommendation 20 (H87, C62, KGM).
bool looksLikeUnitCode(std::string_view text) {
  return text.size() >= 2 && text.size() <= 3 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// Works for one read() only, which moves the problems and the invoice out of it. The later steps
// build on the earlier ones: has() answers from the texts that readDocument stored.
class Reader {
 public:
  Reader(const FormFields& form, const Profile& profile, Format format)
      : form_(form), profile_(profile), format_(format) {
    invoice_.format = format;
  }

  InvoiceResult read() {
    readDocument();
    readLines();
    // Without an accepted line there is nothing to add up, and comparing the shown totals with
    // zero would only bury the real problem under others.
    if (!invoice_.lines.empty()) computeTotals();
    if (!invoice_.lines.empty()) checkTaxIdentifiers();
    InvoiceResult result;
    result.problems = std::move(problems_);
    if (result.problems.empty()) result.invoice = std::move(invoice_);
    return result;
  }

 private:
  // The text a source gives (UTF-8), "" when empty.
  std::string valueOf(const Source& source) const {
    if (!source.isField()) return std::string(trimmed(source.fixed));
    // An index beyond the form's fields gives an empty text, which then counts as a missing term.
    const auto index = static_cast<std::size_t>(source.field);
    return index < form_.values.size() ? cleanText(form_.values[index]) : "";
  }
  // A field still showing its design (an unvisited "#a   ,  " or " TT.MM.JJ") holds no value.
  bool leftAsDesigned(const Source& source) const {
    if (!source.isField()) return false;
    const auto index = static_cast<std::size_t>(source.field);
    if (index >= form_.values.size() || index >= form_.templates.size()) return false;
    const std::string_view design = trimmed(form_.templates[index]);
    // Only designs that are input patterns count here. An ordinary preset such as "EUR" is a real
    // value even when the user left it unchanged.
    const bool kindTemplate = design.starts_with('#') || design.find('\xF8') != std::string_view::npos ||
                              design == trimmed(filling::kShortDateTemplate) ||
                              design == trimmed(filling::kLongDateTemplate);
    // Both sides are trimmed, so blanks around the pattern don't make it look filled in.
    return kindTemplate && trimmed(form_.values[index]) == design;
  }
  // A term the profile doesn't name, one left as designed and one left blank all come out as "",
  // so callers need a single test.
  std::string valueOf(const Terms& terms, std::string_view id) const {
    const auto found = terms.find(id);
    if (found == terms.end() || leftAsDesigned(found->second)) return "";
    return valueOf(found->second);
  }

  void problem(std::string text) { problems_.push_back(std::move(text)); }
  void missing(std::string_view id, std::string_view where = "") {
    problem(std::string(id) + std::string(where) + " fehlt (" + std::string(termName(id)) + ")");
  }

  void readDocument() {
    for (const auto& [id, source] : profile_.document) {
      const auto term = findTerm(id);
      std::string value = valueOf(profile_.document, id);
      // Empty values are never stored, and has() relies on that: a term that is present has a
      // text.
      if (value.empty()) continue;
      // Dates are stored as eight digits, ready for the XML; other terms keep the text as the form
      // has it.
      if (term && term->kind == ValueKind::date) {
        const auto date = isoDate(value);
        if (!date) {
          problem(std::string(id).append(" \"").append(value).append("\" ist kein Datum"));
          // Remembered so that the checks below don't also report the term as missing when it was
          // only unreadable.
          refused_.insert(id);
          continue;
        }
        value = *date;
      }
      invoice_.texts[id] = value;
    }
    if (!invoice_.texts.contains("BT-5")) invoice_.texts["BT-5"] = "EUR";
    for (const auto id : kRequiredTerms)
      if (!has(id) && !refused_.contains(id)) missing(id);
    if (format_ == Format::xrechnung)
      for (const auto& id : kXRechnungTerms)
        if (!has(id) && !refused_.contains(id)) missing(id);
    if (!has("BT-29") && !has("BT-30") && !has("BT-31"))
      problem("BT-31 fehlt (Umsatzsteuer-Identifikationsnummer des Verkäufers; ersatzweise BT-29 oder BT-30)");
    // Only an address with an "@" can be given its scheme automatically. For any other kind the
    // number alone doesn't tell which scheme it belongs to, so the profile must name BT-34-1 or
    // BT-49-1.
    for (const auto* address : {"BT-34", "BT-49"}) {
      const std::string scheme = std::string(address) + "-1";
      if (has(address) && !has(scheme)) {
        if (invoice_.texts[address].find('@') == std::string::npos)
          problem(scheme + " fehlt (" + std::string(termName(scheme)) + "; \"EM\" nur für E-Mail-Adressen)");
        else
          invoice_.texts[scheme] = "EM";
      }
    }
    // Comes last because it looks at the stored texts.
    readPaymentMeans();
  }

  void readPaymentMeans() {
    // An invoice may say nothing about payment, but an account without a payment code can't be
    // written and would be lost.
    if (!has("BT-81")) {
      if (has("BT-84")) problem("BT-81 fehlt (Code der Zahlungsart; 58 für SEPA-Überweisung)");
      return;
    }
    const std::string code = invoice_.texts["BT-81"];
    static const std::set<std::string, std::less<>> transfers = {"30", "58"};
    static const std::set<std::string, std::less<>> withoutAccount = {"1", "10", "20", "42", "57", "97", "ZZZ"};
    // The codes for transfers need an account to pay into; those of the second list are accepted
    // as they are, and all others are refused.
    if (transfers.contains(code)) {
      if (!has("BT-84")) missing("BT-84");
    } else if (!withoutAccount.contains(code)) {
      problem("BT-81 \"" + code + "\": Zahlungsart nicht unterstützt (58, 30, 10, 1, 20, 42, 57, 97, ZZZ)");
    }
  }

  bool has(std::string_view id) const { return invoice_.texts.contains(id); }

  // Returns nothing both for an empty and for an unreadable text. An unreadable one is reported
  // even when the term is optional, an empty one only when it is required.
  std::optional<Decimal> numberOf(const Terms& terms, std::string_view id, const std::string& where,
                                  bool required) {
    const std::string text = valueOf(terms, id);
    if (text.empty()) {
      if (required) missing(id, where);
      return std::nullopt;
    }
    const auto value = exactNumber(text);
    if (!value) problem(std::string(id) + where + ": \"" + text + "\" ist keine Zahl");
    return value;
  }

  void readLines() {
    // Positions are numbered by their place in the profile, so the number in a message matches the
    // form even when earlier lines are empty.
    for (std::size_t i = 0; i < profile_.positions.size(); ++i) readLine(profile_.positions[i], i + 1);
    // Reported only when nothing else was, as lines may be absent because they were refused.
    if (invoice_.lines.empty() && problems_.empty()) problem("keine Position ausgefüllt");
  }

  void readLine(const Terms& terms, std::size_t number) {
    const std::string where = " Pos. " + std::to_string(number);
    InvoiceLine line;
    line.name = valueOf(terms, "BT-153");
    const std::string netText = valueOf(terms, "BT-131");
    const auto netValue = exactNumber(netText);
    // A line counts as empty when it has no name and its amount is blank or zero, since a form may
    // compute "0,00" in unused lines. An amount without a name is not empty and goes on to be
    // reported.
    if (line.name.empty() && (netText.empty() || (netValue && netValue->isZero()))) return;  // an empty line
    // The count tells afterwards whether this line caused a problem, while all of its checks still
    // run.
    const std::size_t before = problems_.size();
    if (line.name.empty()) missing("BT-153", where);
    const auto quantity = numberOf(terms, "BT-129", where, true);
    const auto price = numberOf(terms, "BT-146", where, true);
    const auto net = numberOf(terms, "BT-131", where, true);
    if (price && price->isNegative())
      problem("BT-146" + where + ": Preis " + price->plainText() + " negativ (eine Gutschrift hat negative Mengen)");
    if (quantity && price && net) {
      // The shown amount must equal the product rounded to cents: 3 times 1.333 is 3.999, so the
      // form has to show 4,00, and 3,99 is refused.
      const Decimal computed = (*quantity * *price).roundedTo(2);
      if (!(computed == *net)) problem("BT-131" + where + " " + netText + ", berechnet " + fixedText(computed, 2));
    }
    line.id = valueOf(terms, "BT-126");
    if (line.id.empty()) line.id = std::to_string(number);
    line.description = valueOf(terms, "BT-154");
    line.note = valueOf(terms, "BT-127");
    line.sellerItemId = valueOf(terms, "BT-155");
    readUnit(terms, where, line);
    readCategory(terms, where, line);
    // The three values can be dereferenced below only because of this return: each one that is
    // absent has left a problem. The same holds for the line's rate, which computeTotals uses
    // without a test.
    if (problems_.size() != before) return;
    line.quantity = *quantity;
    line.price = *price;
    line.net = *net;
    invoice_.lines.push_back(std::move(line));
  }

  void readUnit(const Terms& terms, const std::string& where, InvoiceLine& line) {
    const std::string unit = valueOf(terms, "BT-130");
    if (unit.empty()) {
      // C62 is the unit code for a plain count, used when the form has no unit.
      line.unitCode = "C62";
      return;
    }
    // The profile's own table is asked first, so it can also translate a unit that already looks
    // like a code, such as "ST".
    const auto mapped = profile_.units.find(unit);
    if (mapped != profile_.units.end()) {
      line.unitCode = mapped->second;
    } else if (looksLikeUnitCode(unit)) {
      line.unitCode = unit;
    } else {
      problem("BT-130" + where + ": Einheit \"" + unit + "\" hat keinen Code im Abschnitt [Einheiten]");
    }
  }

  void readCategory(const Terms& terms, const std::string& where, InvoiceLine& line) {
    line.category = valueOf(terms, "BT-151");
    // Without a category the line is taxed normally, and the rate then becomes a required term.
    if (line.category.empty()) line.category = "S";
    const Category* category = categoryOf(line.category);
    if (!category) {
      problem("BT-151" + where + ": Umsatzsteuerkategorie \"" + line.category + "\" nicht unterstützt (S, Z, E, AE)");
      return;
    }
    line.rate = numberOf(terms, "BT-152", where, !category->zeroRate);
    // An exempt line may leave its rate out, but every accepted line needs one for grouping, so it
    // becomes zero.
    if (category->zeroRate && !line.rate) line.rate = Decimal();
    if (!line.rate) return;
    // With S a rate of 19 fits and 0 doesn't; with E it is the other way round.
    const bool fits = category->zeroRate ? line.rate->isZero() : !line.rate->isNegative() && !line.rate->isZero();
    if (!fits)
      problem("BT-152" + where + ": Satz " + line.rate->plainText() + " passt nicht zur Kategorie " + line.category);
  }

  void readReasons(TaxBreakdown& tax) {
    const auto section = profile_.categories.find(tax.category);
    // Can't be null here, because only lines with a known category reach the totals.
    const Category* category = categoryOf(tax.category);
    // A reason given for S or Z is refused and not dropped silently, as it would contradict the
    // tax charged.
    if (!category->needsReason) {
      if (section != profile_.categories.end() && !section->second.empty())
        problem("Kategorie " + tax.category + " hat keinen Grund der Steuerbefreiung (Abschnitt [Kategorie " +
                tax.category + "])");
      return;
    }
    // The category's own section replaces the document's terms entirely: when it exists but lacks
    // a reason, the document's reason is not used instead.
    const Terms& terms = section != profile_.categories.end() ? section->second : profile_.document;
    tax.reason = valueOf(terms, "BT-120");
    tax.reasonCode = valueOf(terms, "BT-121");
    if (tax.reason.empty() && tax.reasonCode.empty())
      problem("Kategorie " + tax.category + " verlangt BT-120 oder BT-121 (Grund der Steuerbefreiung)");
  }

  void computeTotals() {
    for (const auto& line : invoice_.lines) {
      invoice_.lineTotal = invoice_.lineTotal + line.net;
      auto& taxes = invoice_.taxes;
      // Lines share a group only when category and rate both agree, so S at 19 and S at 7 are
      // taxed separately.
      auto found = std::find_if(taxes.begin(), taxes.end(),
                                [&](const TaxBreakdown& t) { return t.category == line.category && t.rate == *line.rate; });
      if (found == taxes.end()) {
        taxes.push_back({line.category, *line.rate, {}, {}, {}, {}});
        readReasons(taxes.back());
        // The iterator has to be taken anew, because push_back may have moved the elements.
        found = taxes.end() - 1;
      }
      found->taxable = found->taxable + line.net;
    }
    for (auto& tax : invoice_.taxes) {
      // Tax is rounded once for each group and not for each line. Three lines of 0.33 at 19
      // percent give 0.99 and a tax of 0.19, whereas rounding line by line would give three times
      // 0.06, or 0.18.
      tax.tax = (tax.taxable * tax.rate / Decimal::of(100)).roundedTo(2);
      invoice_.taxTotal = invoice_.taxTotal + tax.tax;
    }
    // There are no discounts or charges on the whole invoice, so the taxable basis is the sum of
    // the lines.
    invoice_.taxBasis = invoice_.lineTotal;
    invoice_.grandTotal = invoice_.taxBasis + invoice_.taxTotal;
    if (const auto prepaid = numberOf(profile_.document, "BT-113", "", false)) invoice_.prepaid = *prepaid;
    invoice_.duePayable = invoice_.grandTotal - invoice_.prepaid;
    // Checked before the comparisons, since an overflowed amount has no meaningful value to
    // compare. The basis is a copy of the line total and needs no check of its own.
    for (const Decimal* amount : {&invoice_.lineTotal, &invoice_.taxTotal, &invoice_.grandTotal, &invoice_.duePayable})
      if (amount->overflowed()) return problem("Beträge zu groß für eine genaue Rechnung");
    compareShown("BT-106", invoice_.lineTotal);
    compareShown("BT-109", invoice_.taxBasis);
    compareShown("BT-110", invoice_.taxTotal);
    compareShown("BT-112", invoice_.grandTotal);
    compareShown("BT-115", invoice_.duePayable);
    // Terms of payment are demanded only when something is left to pay; a credit or a fully
    // prepaid invoice needs none.
    if (!invoice_.duePayable.isNegative() && !invoice_.duePayable.isZero() && !has("BT-9") && !has("BT-20"))
      problem("BT-9 oder BT-20 fehlt (Fälligkeitsdatum oder Zahlungsbedingungen)");
  }

  // Whoever charges VAT, or claims an exemption, is named by a tax
  // identifier; a reverse charge names the buyer's too.
  void checkTaxIdentifiers() {
    if (!has("BT-31") && !has("BT-32"))
      problem("BT-31 oder BT-32 fehlt (Umsatzsteuer-Identifikationsnummer oder Steuernummer des Verkäufers)");
    const bool reverseCharge = std::any_of(invoice_.lines.begin(), invoice_.lines.end(),
                                           [](const InvoiceLine& line) { return line.category == "AE"; });
    if (reverseCharge && !has("BT-48") && !has("BT-47"))
      problem("Kategorie AE verlangt BT-48 (Umsatzsteuer-Identifikationsnummer des Käufers) oder BT-47");
  }

  // An e-invoice never says something other than the printed invoice.
  void compareShown(std::string_view id, const Decimal& computed) {
    // A total the profile doesn't assign to a field isn't shown by the form and so can't differ.
    // One that is assigned but left blank is a problem.
    if (!profile_.document.contains(id)) return;
    const std::string shown = valueOf(profile_.document, id);
    const auto value = exactNumber(shown);
    if (shown.empty()) return missing(id);
    if (!value) return problem(std::string(id) + ": \"" + shown + "\" ist keine Zahl");
    if (!(*value == computed)) problem(std::string(id) + " " + shown + ", berechnet " + fixedText(computed, 2));
  }

  // Both are references and must outlive the reader, which readInvoice creates and uses in a
  // single statement.
  const FormFields& form_;
  const Profile& profile_;
  Format format_;
  Invoice invoice_;
  std::vector<std::string> problems_;
  std::set<std::string, std::less<>> refused_;  // terms already named for a bad value
};

}  // namespace

InvoiceResult readInvoice(const FormFields& form, const Profile& profile, Format format) {
  return Reader(form, profile, format).read();
}

// An absent term gives an empty text, which the XML writer takes as the sign to leave the element
// out.
std::string Invoice::text(std::string_view id) const {
  const auto found = texts.find(id);
  return found == texts.end() ? std::string() : found->second;
}

// Accepts "3.1.27", "03.01.2027" and "3. Januar 2027", and returns "20270103" for each of them.
// Whatever isn't a real calendar day gives nothing.
std::optional<std::string> isoDate(std::string_view text) {
  text = trimmed(text);
  const auto firstDot = text.find('.');
  // One or two characters must stand before the first dot, which also keeps the day short enough
  // for number().
  if (firstDot == std::string_view::npos || firstDot == 0 || firstDot > 2) return std::nullopt;
  const std::string_view day = text.substr(0, firstDot);
  std::string_view rest = text.substr(firstDot + 1);
  if (!allDigits(day)) return std::nullopt;
  // The blank after the first dot decides for a month written as a name; "3. 1. 2027" is therefore
  // refused, because "1." is no month name.
  if (rest.starts_with(' ')) {  // "03. Januar 2027"
    rest = trimmed(rest);
    const auto blank = rest.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view month = rest.substr(0, blank);
    const std::string_view year = trimmed(rest.substr(blank + 1));
    // The search starts at entry 1, so the position found is the month's number: Januar is 1.
    const auto named = std::find(filling::MonthNames.begin() + 1, filling::MonthNames.end(), month);
    if (named == filling::MonthNames.end() || !allDigits(year)) return std::nullopt;
    // A year of the wrong length arrives as -1 and is refused by the range check in calendarDate.
    return calendarDate(fullYear(year), static_cast<int>(named - filling::MonthNames.begin()), number(day));
  }
  const auto secondDot = rest.find('.');
  if (secondDot == std::string_view::npos) return std::nullopt;
  const std::string_view month = rest.substr(0, secondDot);
  // The year is everything after the second dot, so any text behind the date makes it fail the
  // digit test.
  const std::string_view year = rest.substr(secondDot + 1);
  if (!allDigits(month) || month.size() > 2 || !allDigits(year)) return std::nullopt;
  const int fullYearValue = fullYear(year);
  if (fullYearValue < 0) return std::nullopt;
  return calendarDate(fullYearValue, number(month), number(day));
}

// Reads a number only when it has one meaning. A comma and a dot both count as the decimal mark,
// and only one mark is allowed: "12,5" is 12.5, "1.234" is a little more than one, and "1.234,50"
// is refused.
std::optional<Decimal> exactNumber(std::string_view text) {
  text = trimmed(text);
  std::string plain(text);
  std::size_t at = 0;
  if (at < plain.size() && (plain[at] == '-' || plain[at] == '+')) ++at;
  int digits = 0, marks = 0;
  for (std::size_t i = at; i < plain.size(); ++i) {
    if (plain[i] >= '0' && plain[i] <= '9') {
      ++digits;
    } else if ((plain[i] == '.' || plain[i] == ',') && marks == 0) {
      ++marks;
      plain[i] = '.';
    } else {
      return std::nullopt;
    }
  }
  // Refuses an empty text, a sign alone and a mark alone.
  if (digits == 0) return std::nullopt;
  const Decimal value = Decimal::read(plain);
  // A number too large to be held exactly is treated as unreadable, so no overflowed value enters
  // the calculation from the form.
  if (value.overflowed()) return std::nullopt;
  return value;
}

std::string fixedText(const Decimal& value, int places) {
  std::string text = value.roundedTo(places).plainText();
  if (places <= 0) return text;
  auto point = text.find('.');
  if (point == std::string::npos) {
    text += '.';
    point = text.size() - 1;
  }
  // Fills up with the zeros that plainText leaves out. For 12.5 and two places the point is at
  // index 2 of four characters, so one place is there and one zero is added; 7 first becomes "7."
  // and then "7.00". The subtraction relies on the rounding above to leave no more than the wanted
  // places.
  text.append(static_cast<std::size_t>(places) - (text.size() - point - 1), '0');
  return text;
}

}  // namespace einvoice
