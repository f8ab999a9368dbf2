/*
 * Picks index entries by name, by range or all together, and prints their stored values through
 * the form's layout. An ordinary run is one print job: the form is announced once and the job
 * ended after the last record. With eachAlone, each record is announced and ended as a job of its
 * own, so that one refused record does not hold up the next. Problems are collected as texts and
 * returned beside the count of printed records.
 */
#include "records_tool/batch_print.h"

#include <optional>

#include "frame/current_form.h"
#include "frame/device_access.h"
#include "frame/error_policy.h"
#include "platform/cp437.h"
#include "printing/form_print.h"
#include "storage/records.h"

namespace records_tool {
namespace {

std::string nameOf(const IndexEntry& entry) { return platform::fromCp437(withoutTrailingBlanks(entry.name)); }

// Both names are compared in CP437 without trailing blanks, so the padding of a stored name does
// not matter; the first entry that is not deleted wins.
std::optional<std::size_t> positionOf(const FormData& form, const std::string& utf8Name) {
  const std::string wanted = std::string(withoutTrailingBlanks(platform::toCp437(utf8Name)));
  for (std::size_t i = 0; i < form.index.size(); ++i)
    if (!form.index[i].deleted() && withoutTrailingBlanks(form.index[i].name) == wanted) return i;
  return std::nullopt;
}

}  // namespace

std::vector<IndexEntry> selectRecords(const FormData& form, const RecordSelection& selection,
                                      std::vector<std::string>& problems) {
  std::vector<IndexEntry> chosen;
  if (selection.kind == RecordSelection::Kind::all) {
    for (const auto& entry : form.index)
      if (!entry.deleted()) chosen.push_back(entry);
    return chosen;
  }
  std::vector<std::size_t> positions;
  for (const auto& name : selection.names) {
    const auto position = positionOf(form, name);
    if (!position) {
      problems.push_back("kein Datensatz \"" + name + "\"");
      continue;
    }
    positions.push_back(*position);
  }
  // Unknown names are gathered first, to be reported together; a single one is enough to choose
  // nothing.
  if (!problems.empty()) return {};
  if (selection.kind == RecordSelection::Kind::named) {
    // A name given twice is chosen twice.
    for (const auto position : positions) chosen.push_back(form.index[position]);
    return chosen;
  }
  if (positions[0] > positions[1]) {
    problems.push_back("\"" + selection.names[0] + "\" steht im Verzeichnis hinter \"" + selection.names[1] + "\"");
    return {};
  }
  // Both ends count: positions 2 to 5 with entry 3 deleted give 2, 4 and 5.
  for (std::size_t i = positions[0]; i <= positions[1]; ++i)
    if (!form.index[i].deleted()) chosen.push_back(form.index[i]);
  return chosen;
}

PrintResult printRecords(frame::DeviceAccess& devices, const frame::CurrentForm& current, const FormData& form, const std::vector<IndexEntry>& records,
                         const std::function<void(long, long)>& progress, const RecordAnnouncement& eachAlone) {
  PrintResult result;
  const long total = static_cast<long>(records.size());
  if (records.empty()) return result;
  if (!eachAlone) printing::announceForm(devices, current);
  RecordFileReader stored(devices, current, form);
  for (const auto& record : records) {
    const auto values = stored.valuesOf(record);
    if (!values) {
      result.problems.push_back("Datensatz \"" + nameOf(record) + "\": die Datensatzdatei ist nicht lesbar");
      (void)devices.printer.endJob();  // the failure is reported above already
      return result;
    }
    if (eachAlone) {
      eachAlone(*values);
      printing::announceFilledForm(devices, current, false);
    }
    bool printed = printing::printFilledPages(devices, current.header, form.layout, entryPagesOf(form, *values));
    if (eachAlone) {
      // endJob stands first so that the job is ended even when printing the pages failed.
      printed = devices.printer.endJob() && printed;
      // Only a refusal lets the run go on; other errors end it below.
      if (!printed && devices.errorPolicy.lastError() == platform::DosError::refused) {
        result.problems.push_back("Datensatz \"" + nameOf(record) + "\": " + devices.errorPolicy.lastRefusal());
        continue;
      }
    }
    if (!printed) {
      result.problems.push_back("Datensatz \"" + nameOf(record) + "\": " +
                                frame::ErrorPolicy::message(devices.errorPolicy.lastError()) + " Druck abgebrochen");
      (void)devices.printer.endJob();  // the failure is reported above already
      return result;
    }
    ++result.printed;
    if (progress) progress(result.printed, total);
  }
  if (eachAlone) return result;
  // In a shared job a failure may show only when the job is ended; the count of printed records
  // then stays as it is.
  if (!devices.printer.endJob())
    result.problems.push_back(frame::ErrorPolicy::message(devices.errorPolicy.lastError()) + " Druck abgebrochen");
  return result;
}

}  // namespace records_tool
