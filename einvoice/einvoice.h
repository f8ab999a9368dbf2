#pragma once
// One filled invoice form to its e-invoice XML: the form's profile read
// from beside its files, every check, and the CII text. What a print run
// and the records tool call.
#include <optional>
#include <string>
#include <vector>

#include "einvoice/invoice.h"
#include "einvoice/profile.h"
#include "frame/pages.h"
#include "frame/state_parts.h"
#include "storage/field_scan.h"

namespace einvoice {

// "X:" + base name + ".ERE" of the current form.
std::string profileFileName(const frame::CurrentForm& form);

// The fields of a filled form: layout pages (page 1 first) with the
// entries' pages of the same shape.
FormFields formFieldsOf(const std::vector<frame::Page>& layout, const std::vector<frame::Page>& entries,
                        const storage::FieldList& fields, storage::PageGrid grid);

// The profile of form (its dataDrive and formBaseName), read through the
// error policy against the column headers of its fields. A form without a
// profile gives the problem "kein E-Rechnungsprofil NAME.ERE".
ProfileResult loadProfile(frame::DeviceAccess& devices, const frame::CurrentForm& form,
                          const std::vector<std::string>& headers);

struct InvoiceXml {
  std::string xml;                    // UTF-8; empty when a check refused the invoice
  std::vector<std::string> problems;  // German, the first one for row 25
  bool ok() const { return problems.empty(); }
};

// The XML of one filled form, or why there is none.
InvoiceXml invoiceXml(const FormFields& form, const Profile& profile, Format format);

// All of it for the current form: its profile loaded, the checks made and
// the XML written as text (nothing is written to a file).
InvoiceXml invoiceXmlOf(frame::DeviceAccess& devices, const frame::CurrentForm& current,
                        const std::vector<frame::Page>& layout, const std::vector<frame::Page>& entries, Format format);

}  // namespace einvoice
