/*
 * Leads a filled form through to its XML in a fixed order: scan the layout for fields, cut their
 * values from the entries, load the profile, check, write. The profile comes after the scan
 * because it is read against the column headers found there. The position of a field in the
 * scanned list is its index in both values and templates, and the profile's sources refer to
 * fields by that index. A failing step ends the run with an empty XML and its problems.
 */
#include "einvoice/einvoice.h"

#include <cctype>

#include "einvoice/cii.h"
#include "filling/column_headers.h"
#include "frame/current_form.h"
#include "frame/device_access.h"
#include "frame/error_policy.h"
#include "storage/form_files.h"

namespace einvoice {

std::string profileFileName(const frame::CurrentForm& form) {
  return storage::formFileName(form.dataDrive, form.formBaseName, ".ERE");
}

FormFields formFieldsOf(const std::vector<frame::Page>& layout, const std::vector<frame::Page>& entries,
                        const storage::FieldList& fields, storage::PageGrid grid) {
  FormFields form;
  form.headers = filling::columnHeaders(layout, fields, grid);
  for (const auto& field : fields) {
    // Fields count their pages from 1, the vector from 0.
    const auto page = static_cast<std::size_t>(field.page - 1);
    std::string value;
    // A page without entries gives an empty value instead of skipping the field, so that values
    // and templates keep the same indices. The text is two characters shorter than the field's
    // width: a start column of 5 and a width of 10 take the characters 5 to 12, counted from 0.
    if (page < entries.size())
      value = entries[page].row(field.row, grid.columns)
                  .substr(static_cast<std::size_t>(field.startColumn), static_cast<std::size_t>(field.width - 2));
    form.values.push_back(std::move(value));
    form.templates.push_back(field.content);
  }
  return form;
}

ProfileResult loadProfile(frame::DeviceAccess& devices, const frame::CurrentForm& form,
                          const std::vector<std::string>& headers) {
  const std::string name = profileFileName(form);
  // Named as the user finds it: upper case as shipped, else as on the disk.
  if (!devices.files.exists(name)) {
    // Drops the drive, so that "C:rechnung.ERE" is reported as "RECHNUNG.ERE".
    std::string missing = name.substr(2);
    for (char& c : missing) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {std::nullopt, {"kein E-Rechnungsprofil " + missing}};
  }
  const std::string shown = devices.dos.resolve(name).filename().string();
  std::uint64_t length = 0;
  std::string text;
  bool read = devices.files.length(name, length).ok();
  if (read) {
    // The buffer gets its full size first, because the read fills exactly the span it is given. An
    // empty file skips the read and goes to the parser as an empty text.
    text.assign(static_cast<std::size_t>(length), '\0');
    read = text.empty() || devices.files.readAt(name, 0, std::span(text)).ok();
  }
  if (!read) {
    const std::string reason = frame::ErrorPolicy::message(devices.errorPolicy.lastError());
    return {std::nullopt, {shown + " nicht lesbar" + (reason.empty() ? "" : ": " + reason)}};
  }
  return parseProfile(text, shown, headers);
}

InvoiceXml invoiceXml(const FormFields& form, const Profile& profile, Format format) {
  auto result = readInvoice(form, profile, format);
  // The reader gives an invoice only when it found no problem, so this one test decides between
  // the two results.
  if (!result.invoice) return {"", std::move(result.problems)};
  return {ciiXml(*result.invoice), {}};
}

InvoiceXml invoiceXmlOf(frame::DeviceAccess& devices, const frame::CurrentForm& current,
                        const std::vector<frame::Page>& layout, const std::vector<frame::Page>& entries, Format format) {
  storage::FieldList fields;
  const auto grid = storage::pageGridOf(current.header);
  // The scan gets page numbers from 1, which formFieldsOf turns back into indices.
  for (std::size_t page = 0; page < layout.size(); ++page)
    storage::scanPageFields(layout[page], grid, static_cast<int>(page) + 1, fields);
  const FormFields form = formFieldsOf(layout, entries, fields, grid);
  auto profile = loadProfile(devices, current, form.headers);
  if (!profile.profile) return {"", std::move(profile.problems)};
  return invoiceXml(form, *profile.profile, format);
}

}  // namespace einvoice
