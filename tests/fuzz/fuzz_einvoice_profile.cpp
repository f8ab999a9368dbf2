// Any bytes as an e-invoice profile, and then as the fields of a filled
// form: the parser must refuse with FILE:LINE or give a profile, and a
// profile read against any field texts gives an invoice or its reasons,
// never both; an invoice's XML is well formed enough to name its number.
#include <cstdint>
#include <string>
#include <vector>

#include "einvoice/cii.h"
#include "einvoice/invoice.h"
#include "einvoice/profile.h"
#include "fuzz_machine.h"

using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Profile text, then (after a NUL) one field value per line.
  const auto split = input.find('\0');
  const std::string profileText = input.substr(0, split);
  const std::vector<std::string> headers = {"Nr.:", "Datum:", "Käufer:", "Name1:", "Menge1:", "Preis1:",
                                            "Betrag1:", "Satz1:", "Netto:", "USt:", "Gesamt:", "Einheit1:"};
  const auto parsed = einvoice::parseProfile(profileText, "F.ERE", headers);
  check(parsed.profile.has_value() == parsed.problems.empty(), "a profile or its problems");
  for (const auto& problem : parsed.problems) check(problem.rfind("F.ERE:", 0) == 0, "a problem names FILE:LINE");
  if (!parsed.profile) return 0;
  einvoice::FormFields form;
  form.headers = headers;
  std::string values = split == std::string::npos ? std::string() : input.substr(split + 1);
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const auto end = values.find('\n');
    form.values.push_back(values.substr(0, end));
    form.templates.emplace_back();
    values = end == std::string::npos ? std::string() : values.substr(end + 1);
  }
  for (const auto format : {einvoice::Format::xrechnung, einvoice::Format::zugferd}) {
    const auto result = einvoice::readInvoice(form, *parsed.profile, format);
    check(result.invoice.has_value() == result.problems.empty(), "an invoice or its reasons");
    if (!result.invoice) continue;
    check(!result.invoice->lines.empty(), "an invoice has a line");
    const std::string xml = einvoice::ciiXml(*result.invoice);
    check(xml.find("<ram:TypeCode>380</ram:TypeCode>") != std::string::npos, "the XML names the invoice type");
  }
  return 0;
}
