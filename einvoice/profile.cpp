/*
 * Turns the text of a profile into a map from term ids to their sources, going line by line and
 * checking names against the term table and the form's column headers. A [section] line switches
 * the parser's state, and that state decides where the mapping lines after it go: into the
 * document, the latest position, the unit table or one category. A bad line adds a message and
 * reading goes on, so one run gathers messages from the whole text. The profile is handed out only
 * when no message was collected.
 */
#include "einvoice/profile.h"

#include <algorithm>

#include "einvoice/terms.h"

namespace einvoice {
namespace {

// The result is a view into the given text, so it lasts no longer than that text. Text of blanks
// and tabs alone gives an empty view; without that early return, npos would reach substr and
// throw.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Lower case for ASCII and the German capitals (UTF-8), enough to match
// what a user types for a header.
std::string folded(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') {
      result += static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xC3 && i + 1 < text.size() &&
               (text[i + 1] == '\x84' || text[i + 1] == '\x96' || text[i + 1] == '\x9C')) {
      result += '\xC3';
      // The capitals and small letters share the lead byte C3 and lie 0x20 apart in the second: Ä
      // is C3 84, ä is C3 A4. The ++i consumes that second byte so the loop does not copy it
      // again.
      result += static_cast<char>(text[++i] + 0x20);  // Ä Ö Ü -> ä ö ü
    } else {
      result += static_cast<char>(c);
    }
  }
  return result;
}

bool isQuoted(std::string_view value) { return value.size() >= 2 && value.front() == '"' && value.back() == '"'; }

// Terms that are not mapped because the program decides them.
std::optional<std::string> decidedByProgram(std::string_view id) {
  if (id == "BT-3") return "BT-3 ist immer 380 (eine Gutschrift hat negative Mengen)";
  if (id == "BT-24") return "BT-24 ergibt sich aus dem Format (zugferd oder xrechnung)";
  return std::nullopt;
}

class Parser {
 public:
  Parser(std::string_view fileName, const std::vector<std::string>& headers) : headers_(headers) {
    profile_.fileName = std::string(fileName);
  }

  ProfileResult parse(std::string_view text) {
    // A byte order mark left in place would stick to the first line, and its ; or [ would no
    // longer be the first character.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      std::string_view line = text.substr(start, end - start);
      if (line.ends_with('\r')) line.remove_suffix(1);
      readLine(trimmed(line), ++number);
      start = end + 1;
    }
    ProfileResult result;
    result.problems = std::move(problems_);
    if (result.problems.empty()) result.profile = std::move(profile_);
    return result;
  }

 private:
  enum class Section { document, position, units, category };

  void problem(int line, const std::string& reason) {
    problems_.push_back(profile_.fileName + ":" + std::to_string(line) + ": " + reason);
  }

  void readLine(std::string_view line, int number) {
    if (line.empty() || line.front() == ';') return;
    if (line.front() == '[') return readSection(line, number);
    // The first = parts the line, so a value may hold more of them: BT-20 = "a=b" gives the value
    // "a=b" with its quotes.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return problem(number, "Zeile ohne \"=\"");
    const std::string_view left = trimmed(line.substr(0, equals));
    const std::string_view right = trimmed(line.substr(equals + 1));
    if (section_ == Section::units) return readUnit(left, right, number);
    readTerm(left, right, number);
  }

  void readSection(std::string_view line, int number) {
    if (!line.ends_with(']')) return problem(number, "Abschnitt ohne \"]\"");
    const std::string_view name = trimmed(line.substr(1, line.size() - 2));
    if (name == "Position") {
      section_ = Section::position;
      profile_.positions.emplace_back();
    } else if (name == "Einheiten") {
      section_ = Section::units;
    } else if (name.starts_with("Kategorie ") && !trimmed(name.substr(10)).empty()) {
      section_ = Section::category;
      category_ = std::string(trimmed(name.substr(10)));
      if (profile_.categories.contains(category_)) problem(number, "Abschnitt [" + std::string(name) + "] doppelt");
      // Naming the key creates an empty entry, so a second heading for the same category is
      // noticed even when the first had no lines under it.
      profile_.categories[category_];
    } else {
      problem(number, "unbekannter Abschnitt [" + std::string(name) + "]");
    }
  }

  void readUnit(std::string_view text, std::string_view code, int number) {
    if (isQuoted(text)) text = text.substr(1, text.size() - 2);
    if (isQuoted(code)) code = code.substr(1, code.size() - 2);
    if (text.empty() || code.empty()) return problem(number, "Einheit und Code verlangt (Stk = H87)");
    if (!profile_.units.emplace(std::string(text), std::string(code)).second)
      problem(number, "Einheit \"" + std::string(text) + "\" doppelt");
  }

  // Picks the map a term goes into from the current section and the term's level; null means the
  // mismatch has been reported and the caller just stops. BT-153 before any [Position] heading,
  // for instance, ends in the default branch and is refused.
  Terms* termsOf(const Term& term, int number) {
    const auto id = std::string(term.id);
    switch (section_) {
      case Section::position:
        // positions cannot be empty here: section_ becomes position in the same step that adds an
        // entry.
        if (term.level == Level::position) return &profile_.positions.back();
        problem(number, id + " gehört nicht in einen Abschnitt [Position]");
        return nullptr;
      case Section::category:
        if (term.level == Level::category) return &profile_.categories[category_];
        problem(number, id + " gehört nicht in einen Abschnitt [Kategorie]");
        return nullptr;
      default:
        if (term.level != Level::position) return &profile_.document;
        problem(number, id + " gehört in einen Abschnitt [Position]");
        return nullptr;
    }
  }

  void readTerm(std::string_view id, std::string_view value, int number) {
    const auto term = findTerm(id);
    if (!term) {
      const auto decided = decidedByProgram(id);
      return problem(number, decided ? *decided : "unbekannter Begriff \"" + std::string(id) + "\"");
    }
    Terms* terms = termsOf(*term, number);
    if (!terms) return;
    Source source;
    source.line = number;
    if (isQuoted(value)) {
      if (term->fieldOnly) return problem(number, std::string(id) + " muss ein Feld sein, kein fester Wert");
      source.fixed = std::string(value.substr(1, value.size() - 2));
    } else {
      if (value.empty()) return problem(number, std::string(id) + " ohne Feld oder festen Wert");
      source.field = fieldNamed(value, headers_);
      // -2 has to be tested before the general < 0, or an ambiguous header would be reported as a
      // missing one.
      if (source.field == -2) return problem(number, "mehrere Felder heißen \"" + std::string(value) + "\"");
      if (source.field < 0) return problem(number, "kein Feld \"" + std::string(value) + "\"");
    }
    if (!terms->emplace(std::string(id), source).second) problem(number, std::string(id) + " doppelt");
  }

  // Held by reference: the headers must outlive the parser, which parseProfile ensures by using it
  // as a temporary within one call.
  const std::vector<std::string>& headers_;
  Profile profile_;
  std::vector<std::string> problems_;
  Section section_ = Section::document;
  std::string category_;
};

}  // namespace

int fieldNamed(std::string_view value, const std::vector<std::string>& headers) {
  // The exact match comes first so that headers differing just in case stay reachable: with "Ort:"
  // and "ORT:", the value "Ort:" gives 0 while "ort:" gives -2.
  const auto exact = std::find(headers.begin(), headers.end(), value);
  if (exact != headers.end()) return static_cast<int>(exact - headers.begin());
  const std::string wanted = folded(value);
  int found = -1;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (folded(headers[i]) != wanted) continue;
    if (found >= 0) return -2;
    found = static_cast<int>(i);
  }
  return found;
}

ProfileResult parseProfile(std::string_view text, std::string_view fileName, const std::vector<std::string>& headers) {
  return Parser(fileName, headers).parse(text);
}

}  // namespace einvoice
