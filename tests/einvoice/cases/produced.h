#pragma once
// Where the e-invoices of these cases go: every file in it is validated
// with the kit's official rules afterwards (ctest EInvoiceKit.*).
#include <filesystem>
#include <string>

namespace einvoice_cases {

inline std::filesystem::path producedDirectory(const std::string& kind) {
  const auto directory = std::filesystem::path(PRODUCED_DIRECTORY) / kind;
  std::filesystem::create_directories(directory);
  return directory;
}

}  // namespace einvoice_cases
