/*
 * Writes stored records as e-invoice files, one per record, and draws filled forms as PDF bytes.
 * writeEInvoices loads the profile once, then takes each record from its values through the XML,
 * and for zugferd through run.archive, to a file that waits in a batch until commit names it.
 * RecordDrawing owns a temporary directory and a printer that prints into it: the constructor sets
 * both up, draw prints one record and takes the file back out, and the destructor removes the
 * directory.
 */
#include "records_tool/einvoice_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "einvoice/einvoice.h"
#include "einvoice/profile_writer.h"
#include "frame/configuration.h"
#include "frame/error_policy.h"
#include "platform/cp437.h"
#include "platform/outside_files.h"
#include "printing/form_print.h"

namespace records_tool {
namespace {

std::string nameOf(const IndexEntry& entry) { return platform::fromCp437(withoutTrailingBlanks(entry.name)); }

// A letter or digit of code page 437: ASCII, the accented letters and ß.
bool isLetterOrDigit(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 128 && c <= 154) ||
         (c >= 160 && c <= 165) || c == 225;
}

// "Datensatz "NAME": " and what became of it.
std::string recordProblem(const std::string& name, std::string_view what) {
  return std::string("Datensatz \"").append(name).append("\": ").append(what);
}

// A file of a record that was not written: taken already, or why not.
std::string fileProblem(const std::string& name, const std::string& file, const std::string& why) {
  return recordProblem(name, file).append(" ").append(why == platform::kExistsAlready ? why
                                                                                      : "nicht geschrieben: " + why);
}

}  // namespace

std::string startingProfileOf(const FormData& form) {
  return einvoice::startingProfile(platform::fromCp437(withoutTrailingBlanks(form.entry.name)), form.layout,
                                   form.fields, form.grid);
}

// Slashes, dots and blanks become "_" too, so the result is a single path component: "Müller &
// Co." gives "Müller___Co_". Different records can share a file name, as "A/B" and "A B" both give
// "A_B".
std::string fileNameOf(const std::string& recordName) {
  std::string name;
  for (const char c : platform::toCp437(recordName))
    name += c == '-' || c == '_' || isLetterOrDigit(static_cast<unsigned char>(c)) ? c : '_';
  return platform::fromCp437(name);
}

EInvoiceResult writeEInvoices(frame::DeviceAccess& devices, const frame::CurrentForm& current, const FormData& form,
                              const std::vector<IndexEntry>& records, const EInvoiceRun& run,
                              const std::function<void(long, long)>& progress) {
  EInvoiceResult result;
  auto profile = einvoice::loadProfile(devices, current, form.headers);
  if (!profile.profile) {
    result.problems = std::move(profile.problems);
    return result;
  }
  einvoice::FormFields fields;
  fields.headers = form.headers;
  for (const auto& field : form.fields) fields.templates.push_back(field.content);
  const long total = static_cast<long>(records.size());
  long done = 0;
  RecordFileReader stored(devices, current, form);
  // Files are named in batches, each after one flush of the disk.
  constexpr std::size_t kBatch = 256;
  platform::NewOutsideFiles files(run.directory);
  std::map<std::string, std::string> recordOfFile;  // of the batch
  // The map leads from a failed file back to its record for the message. What did not fail counts
  // as written: 256 files with 2 failures add 254. It is emptied because the next batch starts
  // anew.
  const auto commit = [&] {
    const auto failed = files.commit();
    for (const auto& [file, why] : failed) result.problems.push_back(fileProblem(recordOfFile[file], file, why));
    result.written += static_cast<int>(recordOfFile.size() - failed.size());
    recordOfFile.clear();
  };
  for (const auto& record : records) {
    const std::string name = nameOf(record);
    auto values = stored.valuesOf(record);
    if (!values) {
      result.problems.push_back(recordProblem(name, "die Datensatzdatei ist nicht lesbar"));
      return result;
    }
    fields.values = std::move(*values);
    // Values and templates are matched by position, so both must have one entry per field: a
    // record with 6 values on a form of 8 fields gets two empty ones.
    fields.values.resize(form.fields.size());
    const auto xml = einvoice::invoiceXml(fields, *profile.profile, run.format);
    const bool zugferd = run.format == einvoice::Format::zugferd;
    const std::string file = fileNameOf(name).append(zugferd ? ".pdf" : ".xml");
    const auto path = (std::filesystem::path(run.directory) / file).string();
    std::error_code error;
    if (!xml.ok()) {
      for (const auto& problem : xml.problems) result.problems.push_back(recordProblem(name, problem));
    } else if (std::filesystem::exists(path, error)) {
      // Looked up before run.archive is called, so no PDF is made for a name that is taken.
      result.problems.push_back(recordProblem(name, file).append(" ").append(platform::kExistsAlready));
    } else if (const auto archived = zugferd ? run.archive(xml.xml, entryPagesOf(form, fields.values), name)
                                            : einvoice::PdfA3Result{};
               !archived.ok()) {
      result.problems.push_back(recordProblem(name, archived.error));
    } else {
      // The XML formats get here because an untouched PdfA3Result counts as ok. The view borrows
      // from archived or xml, which both end with this record.
      const std::string_view content =
          zugferd ? std::string_view(reinterpret_cast<const char*>(archived.pdf.data()), archived.pdf.size())
                  : std::string_view(xml.xml);
      if (const auto why = files.add(file, content); !why.empty())
        result.problems.push_back(fileProblem(name, file, why));
      else if (files.waiting() > 0)
        recordOfFile[file] = name;
      else
        ++result.written;  // written at once where the disk has no unnamed files
      if (files.waiting() >= kBatch) commit();
    }
    // Refused records count as well, so the progress reaches the total.
    if (progress) progress(++done, total);
  }
  // Names the rest that filled no batch: of 600 files waiting in turn, 512 were named in the loop
  // and 88 are left for here.
  commit();
  return result;
}

RecordDrawing::RecordDrawing(ToolMachine& machine, const frame::CurrentForm& form) {
  // The drawn prints are thrown away at once: memory (/dev/shm) spares the
  // disk a flush per record, unless TMPDIR names a place.
  std::error_code error;
  const bool inMemory = !std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", error) &&
                        ::access("/dev/shm", W_OK) == 0;
  const auto temporary = inMemory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string pattern = (temporary / "belegix-einvoice-XXXXXX").string();
  // mkdtemp puts the real name into pattern in place. When it fails, devices_ stays empty, by
  // which draw knows that it cannot print, and failure_ holds the reason.
  if (!::mkdtemp(pattern.data())) {
    failure_ = std::strerror(errno);
    return;
  }
  directory_ = pattern;
  // A pre-printed form's entries are drawn over its scan, as a preview shows them.
  sink_ = machine.printer((form.header.formKind == frame::FormKind::prePrinted ? "preview:" : "pdf:") + directory_.string());
  devices_ = std::make_unique<frame::DeviceAccess>(machine.dos, *sink_, reporter_,
                                                   machine.locks ? *machine.locks : platform::noDriveLocks());
  // devices_ has to exist by now, since the profile handed over is its member.
  if (machine.attachPrinter) machine.attachPrinter(*sink_, devices_->printerProfile);
  if (devices_->files.exists(frame::kConfigurationFile)) frame::loadPrinterProfile(*devices_);
  form_.header = form.header;
  form_.dataDrive = form.dataDrive;
  form_.formBaseName = form.formBaseName;
  form_.listNumber = form.listNumber;
}

RecordDrawing::~RecordDrawing() {
  // Taking the error code keeps the removal from throwing out of the destructor. directory_ is
  // empty when none was created.
  std::error_code ignored;
  if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

std::optional<std::vector<std::uint8_t>> RecordDrawing::draw(const FormData& form,
                                                             const std::vector<frame::Page>& entries) {
  if (!devices_) return std::nullopt;
  printing::announceForm(*devices_, form_);
  const bool printed = printing::printFilledPages(*devices_, form_.header, form.layout, entries);
  // endJob comes first in the condition so that the job is ended even when printing failed; the
  // other way round it would be skipped.
  if (!devices_->printer.endJob() || !printed) {
    failure_ = frame::ErrorPolicy::message(devices_->errorPolicy.lastError());
    if (failure_.empty()) failure_ = sink_->refusal();
    return std::nullopt;
  }
  // The run's one file, taken out of the directory again.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory_, error)) {
    std::string bytes;
    platform::OutsideInput input;
    // A successful open gives an empty text, which also clears the failure of an earlier record.
    failure_ = input.open(entry.path().string());
    char buffer[1 << 16];
    for (std::size_t got; failure_.empty() && (got = input.read(buffer)) > 0;) bytes.append(buffer, got);
    if (failure_.empty()) failure_ = input.failure();
    // Removed even when reading failed, or the next draw could pick up this record's file as its
    // own.
    std::filesystem::remove(entry.path(), error);
    if (!failure_.empty()) return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }
  // Reached when the print succeeded but the directory held no file or could not be listed.
  failure_ = "kein PDF gezeichnet";
  return std::nullopt;
}

}  // namespace records_tool
