#pragma once
// The CII XML (UN/CEFACT Cross Industry Invoice D16B) of a checked invoice:
// XRechnung 3.0, or the EN 16931 profile that a ZUGFeRD / Factur-X PDF embeds.
#include <string>
#include <string_view>

#include "einvoice/invoice.h"

namespace einvoice {

inline constexpr std::string_view kEn16931Identifier = "urn:cen.eu:en16931:2017";
inline constexpr std::string_view kXRechnungIdentifier =
    "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0";

// UTF-8 XML text.
std::string ciiXml(const Invoice& invoice);

}  // namespace einvoice
