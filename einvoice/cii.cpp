/*
 * Builds the XML of an invoice as a pugixml tree in one pass from top to bottom and returns it as
 * a string. Elements appear in the order in which they are appended, and the CII schema prescribes
 * that order, so the sequence of the calls is part of the format. The helpers leave out a child
 * whose text is empty, and optional groups are tested before their parent element is created.
 * Nothing is checked or computed here: the amounts, defaults and required terms are expected as
 * readInvoice leaves them.
 */
#include "einvoice/cii.h"

#include <pugixml.hpp>
#include <sstream>

namespace einvoice {
namespace {

using filling::Decimal;

// Good for one document: xml() appends to document_, so a second call would add a second
// declaration and root. The invoice is held by reference and has to outlive the writer.
class Writer {
 public:
  explicit Writer(const Invoice& invoice) : invoice_(invoice) {}

  std::string xml() {
    auto declaration = document_.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    auto root = document_.append_child("rsm:CrossIndustryInvoice");
    root.append_attribute("xmlns:rsm") = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";
    root.append_attribute("xmlns:ram") =
        "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100";
    root.append_attribute("xmlns:qdt") = "urn:un:unece:uncefact:data:standard:QualifiedDataType:100";
    root.append_attribute("xmlns:udt") = "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100";
    // The identifier tells a receiver which rule set the file claims to follow; it is the only
    // place where the format changes the output.
    const std::string identifier(invoice_.format == Format::xrechnung ? kXRechnungIdentifier : kEn16931Identifier);
    text(root.append_child("rsm:ExchangedDocumentContext").append_child("ram:GuidelineSpecifiedDocumentContextParameter"),
         "ram:ID", identifier);
    writeDocument(root.append_child("rsm:ExchangedDocument"));
    auto transaction = root.append_child("rsm:SupplyChainTradeTransaction");
    // The line items come before the three header groups, as the schema demands, although their
    // totals follow only in the settlement.
    for (const auto& line : invoice_.lines) writeLine(transaction.append_child("ram:IncludedSupplyChainTradeLineItem"), line);
    writeAgreement(transaction.append_child("ram:ApplicableHeaderTradeAgreement"));
    // The delivery group is created even without a delivery date and is then an empty element; the
    // schema wants all three header groups present.
    writeDelivery(transaction.append_child("ram:ApplicableHeaderTradeDelivery"));
    writeSettlement(transaction.append_child("ram:ApplicableHeaderTradeSettlement"));
    std::ostringstream out;
    document_.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
  }

 private:
  std::string term(std::string_view id) const { return invoice_.text(id); }

  // A child with a text; none for an empty text.
  static pugi::xml_node text(pugi::xml_node parent, const char* name, const std::string& value) {
    // The returned null node is harmless to callers: pugixml ignores calls on it, so setting an
    // attribute on the result does nothing.
    if (value.empty()) return {};
    auto child = parent.append_child(name);
    child.text() = value.c_str();
    return child;
  }
  void termText(pugi::xml_node parent, const char* name, std::string_view id) const { text(parent, name, term(id)); }

  // The date has to come as eight digits without separators, the way isoDate returns it, because
  // format 102 means year, month, day in that form: 3 January 2027 is "20270103".
  static void date(pugi::xml_node parent, const char* name, const std::string& iso) {
    if (iso.empty()) return;
    auto value = parent.append_child(name).append_child("udt:DateTimeString");
    value.append_attribute("format") = "102";
    value.text() = iso.c_str();
  }
  // An amount is written even when it is zero, as "0.00", since fixedText never gives an empty
  // text; 12.5 becomes "12.50".
  static void amount(pugi::xml_node parent, const char* name, const Decimal& value) {
    text(parent, name, fixedText(value, 2));
  }

  void writeDocument(pugi::xml_node document) const {
    termText(document, "ram:ID", "BT-1");
    // A credit carries the same type code as an invoice and shows itself by negative quantities.
    text(document, "ram:TypeCode", "380");
    date(document, "ram:IssueDateTime", term("BT-2"));
    // The term is tested before the note element exists, because the helper would drop only the
    // inner text and leave an empty note behind. The same pattern guards the other optional
    // groups.
    if (!term("BT-22").empty()) termText(document.append_child("ram:IncludedNote"), "ram:Content", "BT-22");
  }

  static void writeLine(pugi::xml_node item, const InvoiceLine& line) {
    auto document = item.append_child("ram:AssociatedDocumentLineDocument");
    text(document, "ram:LineID", line.id);
    if (!line.note.empty()) text(document.append_child("ram:IncludedNote"), "ram:Content", line.note);
    auto product = item.append_child("ram:SpecifiedTradeProduct");
    text(product, "ram:SellerAssignedID", line.sellerItemId);
    text(product, "ram:Name", line.name);
    text(product, "ram:Description", line.description);
    // The price and the quantity keep all their decimal places, unlike the amounts. Rounding a
    // price of 1.333 to 1.33 here would make quantity times price disagree with the line's net
    // amount.
    text(item.append_child("ram:SpecifiedLineTradeAgreement").append_child("ram:NetPriceProductTradePrice"),
         "ram:ChargeAmount", line.price.plainText());
    auto quantity = text(item.append_child("ram:SpecifiedLineTradeDelivery"), "ram:BilledQuantity",
                         line.quantity.plainText());
    // The unit is never blank for a line from readInvoice, which puts in C62 when the form names
    // none.
    quantity.append_attribute("unitCode") = line.unitCode.c_str();
    auto settlement = item.append_child("ram:SpecifiedLineTradeSettlement");
    auto tax = settlement.append_child("ram:ApplicableTradeTax");
    text(tax, "ram:TypeCode", "VAT");
    text(tax, "ram:CategoryCode", line.category);
    // An exempt line still has a rate here, namely zero, because the reader fills it in.
    if (line.rate) text(tax, "ram:RateApplicablePercent", line.rate->plainText());
    amount(settlement.append_child("ram:SpecifiedTradeSettlementLineMonetarySummation"), "ram:LineTotalAmount",
           line.net);
  }

  // A seller or buyer: first is the term of its name (BT-27, BT-44).
  struct PartyTerms {
    // A null pointer marks a term that this kind of party doesn't have. Only identifier,
    // legalInfo, vatId and taxNumber may be null, as writeParty tests just these; the others go
    // straight into term(), where a null would be turned into a string_view. The tables in
    // writeAgreement fill the members by position, so a member added or moved here shifts the
    // terms there.
    const char *name, *identifier, *legalId, *tradingName, *legalInfo, *contact, *phone, *email;
    const char *postCode, *street, *addition, *city, *country, *region, *address, *scheme, *vatId, *taxNumber;
  };
  void writeParty(pugi::xml_node party, const PartyTerms& t) const {
    if (t.identifier) termText(party, "ram:ID", t.identifier);
    termText(party, "ram:Name", t.name);
    if (t.legalInfo) termText(party, "ram:Description", t.legalInfo);
    // One filled term is enough to open the group; termText then skips the empty one.
    if (!term(t.legalId).empty() || !term(t.tradingName).empty()) {
      auto legal = party.append_child("ram:SpecifiedLegalOrganization");
      termText(legal, "ram:ID", t.legalId);
      termText(legal, "ram:TradingBusinessName", t.tradingName);
    }
    if (!term(t.contact).empty() || !term(t.phone).empty() || !term(t.email).empty()) {
      auto contact = party.append_child("ram:DefinedTradeContact");
      termText(contact, "ram:PersonName", t.contact);
      if (!term(t.phone).empty())
        termText(contact.append_child("ram:TelephoneUniversalCommunication"), "ram:CompleteNumber", t.phone);
      if (!term(t.email).empty())
        termText(contact.append_child("ram:EmailURIUniversalCommunication"), "ram:URIID", t.email);
    }
    // The address is written without a test, since the country is a required term of both parties
    // and so the element has content.
    auto address = party.append_child("ram:PostalTradeAddress");
    termText(address, "ram:PostcodeCode", t.postCode);
    termText(address, "ram:LineOne", t.street);
    termText(address, "ram:LineTwo", t.addition);
    termText(address, "ram:CityName", t.city);
    termText(address, "ram:CountryID", t.country);
    termText(address, "ram:CountrySubDivisionName", t.region);
    // The scheme needs no test of its own: the reader refuses an address without one or sets "EM"
    // for an e-mail address.
    if (!term(t.address).empty()) {
      auto uri = text(party.append_child("ram:URIUniversalCommunication"), "ram:URIID", term(t.address));
      uri.append_attribute("schemeID") = term(t.scheme).c_str();
    }
    // VA marks a VAT identification number and FC a local tax number. The null test has to come
    // first, because term() can't take a null id.
    for (const auto& [id, scheme] : {std::pair{t.vatId, "VA"}, std::pair{t.taxNumber, "FC"}}) {
      if (!id || term(id).empty()) continue;
      auto registration = text(party.append_child("ram:SpecifiedTaxRegistration"), "ram:ID", term(id));
      registration.append_attribute("schemeID") = scheme;
    }
  }

  void writeAgreement(pugi::xml_node agreement) const {
    termText(agreement, "ram:BuyerReference", "BT-10");
    writeParty(agreement.append_child("ram:SellerTradeParty"),
               {"BT-27", "BT-29", "BT-30", "BT-28", "BT-33", "BT-41", "BT-42", "BT-43", "BT-38", "BT-35", "BT-36",
                "BT-37", "BT-40", "BT-39", "BT-34", "BT-34-1", "BT-31", "BT-32"});
    // The two nulls stand for the legal information and the tax number, which are written for the
    // seller only.
    writeParty(agreement.append_child("ram:BuyerTradeParty"),
               {"BT-44", "BT-46", "BT-47", "BT-45", nullptr, "BT-56", "BT-57", "BT-58", "BT-53", "BT-50", "BT-51",
                "BT-52", "BT-55", "BT-54", "BT-49", "BT-49-1", "BT-48", nullptr});
    if (!term("BT-13").empty())
      termText(agreement.append_child("ram:BuyerOrderReferencedDocument"), "ram:IssuerAssignedID", "BT-13");
    if (!term("BT-12").empty())
      termText(agreement.append_child("ram:ContractReferencedDocument"), "ram:IssuerAssignedID", "BT-12");
    if (!term("BT-11").empty()) {
      auto project = agreement.append_child("ram:SpecifiedProcuringProject");
      termText(project, "ram:ID", "BT-11");
      // The project group carries a name beside its number, and as no term supplies one, a fixed
      // word takes its place.
      text(project, "ram:Name", "Projekt");
    }
  }

  void writeDelivery(pugi::xml_node delivery) const {
    if (!term("BT-72").empty())
      date(delivery.append_child("ram:ActualDeliverySupplyChainEvent"), "ram:OccurrenceDateTime", term("BT-72"));
  }

  void writeSettlement(pugi::xml_node settlement) const {
    termText(settlement, "ram:PaymentReference", "BT-83");
    termText(settlement, "ram:InvoiceCurrencyCode", "BT-5");
    // All payment details hang on the code BT-81. An account without that code would vanish here,
    // which is why the reader refuses such an invoice beforehand.
    if (!term("BT-81").empty()) {
      auto means = settlement.append_child("ram:SpecifiedTradeSettlementPaymentMeans");
      termText(means, "ram:TypeCode", "BT-81");
      termText(means, "ram:Information", "BT-82");
      // The account name is written only together with an IBAN; alone it would describe no
      // account.
      if (!term("BT-84").empty()) {
        auto account = means.append_child("ram:PayeePartyCreditorFinancialAccount");
        termText(account, "ram:IBANID", "BT-84");
        termText(account, "ram:AccountName", "BT-85");
      }
      if (!term("BT-86").empty())
        termText(means.append_child("ram:PayeeSpecifiedCreditorFinancialInstitution"), "ram:BICID", "BT-86");
    }
    // One group for each pair of category and rate, in the order in which the lines first used
    // them. The reason and its code are empty for S and Z and so leave no element.
    for (const auto& tax : invoice_.taxes) {
      auto node = settlement.append_child("ram:ApplicableTradeTax");
      amount(node, "ram:CalculatedAmount", tax.tax);
      text(node, "ram:TypeCode", "VAT");
      text(node, "ram:ExemptionReason", tax.reason);
      amount(node, "ram:BasisAmount", tax.taxable);
      text(node, "ram:CategoryCode", tax.category);
      text(node, "ram:ExemptionReasonCode", tax.reasonCode);
      text(node, "ram:RateApplicablePercent", tax.rate.plainText());
    }
    // Either date alone opens the period, and the missing one is simply left out.
    if (!term("BT-73").empty() || !term("BT-74").empty()) {
      auto period = settlement.append_child("ram:BillingSpecifiedPeriod");
      date(period, "ram:StartDateTime", term("BT-73"));
      date(period, "ram:EndDateTime", term("BT-74"));
    }
    if (!term("BT-20").empty() || !term("BT-9").empty()) {
      auto terms = settlement.append_child("ram:SpecifiedTradePaymentTerms");
      termText(terms, "ram:Description", "BT-20");
      date(terms, "ram:DueDateDateTime", term("BT-9"));
    }
    auto sums = settlement.append_child("ram:SpecifiedTradeSettlementHeaderMonetarySummation");
    amount(sums, "ram:LineTotalAmount", invoice_.lineTotal);
    amount(sums, "ram:TaxBasisTotalAmount", invoice_.taxBasis);
    // Built by hand because amount() returns no node and this sum must name its currency; the
    // reader sets BT-5 to EUR when the form gives none.
    auto taxTotal = sums.append_child("ram:TaxTotalAmount");
    taxTotal.text() = fixedText(invoice_.taxTotal, 2).c_str();
    taxTotal.append_attribute("currencyID") = term("BT-5").c_str();
    amount(sums, "ram:GrandTotalAmount", invoice_.grandTotal);
    // A prepayment of zero is left out. The payable amount already has it deducted: a total of
    // 119.00 with 19.00 prepaid leaves 100.00.
    if (!invoice_.prepaid.isZero()) amount(sums, "ram:TotalPrepaidAmount", invoice_.prepaid);
    amount(sums, "ram:DuePayableAmount", invoice_.duePayable);
  }

  const Invoice& invoice_;
  pugi::xml_document document_;
};

}  // namespace

std::string ciiXml(const Invoice& invoice) { return Writer(invoice).xml(); }

}  // namespace einvoice
