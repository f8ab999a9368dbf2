#pragma once
// Every record of a form as CSV: the header row ("Datensatz" and one column
// per entry field), then one row per record in index order, deleted entries
// left out; values as stored, trailing blanks removed. Written a piece at a
// time: the memory it takes does not grow with the records.
#include <functional>
#include <string>
#include <string_view>

#include "frame/state_parts.h"
#include "records_tool/csv.h"
#include "records_tool/form_data.h"

namespace records_tool {

// How the CSV is written: as it is stored (RFC 4180, UTF-8 without BOM),
// or as German spreadsheets read it: ";", a byte-order mark (UTF-8) or
// Windows-1252, amounts "1234,56" without blanks or thousands points,
// dates "TT.MM.JJJJ".
struct ExportFormat {
  bool german = false;
  CsvEncoding encoding = CsvEncoding::utf8;
};

// Hands the CSV to put, in pieces; a put that gives false stops it and
// the export is false. progress(done, total) after each record. False with
// problem (German) when the record file could not be read or a character
// has no byte in the encoding.
bool exportRecords(frame::DeviceAccess& devices, const frame::CurrentForm& current, const FormData& form, const ExportFormat& format,
                   const std::function<bool(std::string_view)>& put, std::string& problem,
                   const std::function<void(long, long)>& progress = {});

}  // namespace records_tool
