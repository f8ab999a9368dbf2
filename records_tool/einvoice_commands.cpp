#include "records_tool/einvoice_commands.h"

#include <filesystem>

#include "einvoice/einvoice.h"
#include "einvoice/profile_writer.h"
#include "platform/cp437.h"
#include "platform/outside_files.h"

namespace records_tool {
namespace {

std::string nameOf(const IndexEntry& entry) { return platform::fromCp437(withoutTrailingBlanks(entry.name)); }

// A letter or digit of code page 437: ASCII, the accented letters and ß.
bool isLetterOrDigit(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 128 && c <= 154) ||
         (c >= 160 && c <= 165) || c == 225;
}

}  // namespace

std::string startingProfileOf(const FormData& form) {
  return einvoice::startingProfile(platform::fromCp437(withoutTrailingBlanks(form.entry.name)), form.layout,
                                   form.fields, form.grid);
}

std::string fileNameOf(const std::string& recordName) {
  std::string name;
  for (const char c : platform::toCp437(recordName))
    name += c == '-' || c == '_' || isLetterOrDigit(static_cast<unsigned char>(c)) ? c : '_';
  return platform::fromCp437(name);
}

EInvoiceResult writeEInvoices(frame::ProgramState& state, const FormData& form,
                              const std::vector<IndexEntry>& records, const EInvoiceRun& run,
                              const std::function<void(long, long)>& progress) {
  EInvoiceResult result;
  auto profile = einvoice::loadProfile(state, form.headers);
  if (!profile.profile) {
    result.problems = std::move(profile.problems);
    return result;
  }
  einvoice::FormFields fields;
  fields.headers = form.headers;
  for (const auto& field : form.fields) fields.templates.push_back(field.content);
  const long total = static_cast<long>(records.size());
  long done = 0;
  RecordFileReader stored(state, form);
  for (const auto& record : records) {
    const std::string name = nameOf(record);
    auto values = stored.valuesOf(record);
    if (!values) {
      result.problems.push_back("Datensatz \"" + name + "\": die Datensatzdatei ist nicht lesbar");
      return result;
    }
    fields.values = std::move(*values);
    fields.values.resize(form.fields.size());
    const auto xml = einvoice::invoiceXml(fields, *profile.profile, run.format);
    if (!xml.ok()) {
      for (const auto& problem : xml.problems) result.problems.push_back("Datensatz \"" + name + "\": " + problem);
    } else {
      const std::string file = fileNameOf(name) + ".xml";
      const auto path = (std::filesystem::path(run.directory) / file).string();
      if (const auto why = platform::writeNewOutsideFile(path, xml.xml); !why.empty())
        result.problems.push_back("Datensatz \"" + name + "\": " + file + " " +
                                  (why == platform::kExistsAlready ? why : "nicht geschrieben: " + why));
      else
        ++result.written;
    }
    if (progress) progress(++done, total);
  }
  return result;
}

}  // namespace records_tool
