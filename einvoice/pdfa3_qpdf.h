#pragma once
// The part of the archivable invoice PDF that qpdf does, behind plain C++17
// types: qpdf's headers compile in C++17 with every compiler, not in C++20
// with clang, so this file alone is built as C++17.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace einvoice {

struct ArchiveParts {
  std::string title, creator, producer;  // UTF-8, for the Info dictionary
  std::string date;                      // "D:…", the Info dates and the XML's
  std::string xmp;                       // the metadata packet
  std::string iccProfile;                // the sRGB profile's bytes
  std::string xml, xmlName, xmlDescription;
};

// The drawn PDF with parts put in (see pdfa3.h) into out; false when the
// drawn PDF cannot be read cleanly or is encrypted.
bool archivePdf(const std::uint8_t* drawn, std::size_t size, const ArchiveParts& parts, std::vector<std::uint8_t>& out);

}  // namespace einvoice
