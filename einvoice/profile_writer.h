#pragma once
// Profiles written by the program: the starting profile of any form (every
// field listed, the terms that need a value left open for the user to
// fill in with an editor) and the complete profile of the sample invoice.
#include <string>
#include <vector>

#include "frame/pages.h"
#include "frame/state_parts.h"
#include "storage/field_scan.h"

namespace einvoice {

// The profile text (UTF-8, CR LF) for a form named formName (UTF-8).
std::string startingProfile(const std::string& formName, const std::vector<frame::Page>& layout,
                            const storage::FieldList& fields, storage::PageGrid grid);

// The profile that ships with the sample invoice "Rechnung".
std::string sampleInvoiceProfile(const std::vector<frame::Page>& layout, const storage::FieldList& fields,
                                 storage::PageGrid grid);

// Writes the sample invoice's profile beside its files on drive (the
// sample forms written there already), reading it as form; false when a
// write failed.
[[nodiscard]] bool writeSampleInvoiceProfile(frame::DeviceAccess& devices, frame::CurrentForm& form, char drive);

}  // namespace einvoice
