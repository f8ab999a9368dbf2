/*
 * Supplies the two callbacks an e-invoice printer target needs. The first reads the form's layout
 * and entries page by page and turns them into invoice XML, or into a reason why there is none.
 * The second puts that XML together with the drawn pages into an archivable PDF. Failures travel
 * back as text in the returned value.
 */
#include "program/invoice_printing.h"

#include "einvoice/einvoice.h"
#include "einvoice/pdfa3.h"
#include "platform/cp437.h"
#include "storage/form_files.h"

namespace program {

using frame::Page;
namespace {

// Every page of a file in the layout format; nothing when a read was given up.
std::optional<std::vector<Page>> pagesOf(frame::FileAccess& files, const frame::FormHeader& header,
                                         std::string_view fileName) {
  std::vector<Page> pages(static_cast<std::size_t>(storage::pageCountOf(header)));
  const auto grid = storage::pageGridOf(header);
  // Pages count from 1 in the file and from 0 in the vector, so index 0 is filled from page 1.
  for (std::size_t page = 0; page < pages.size(); ++page)
    if (!storage::readPage(files, grid, fileName, static_cast<int>(page) + 1, pages[page])) return std::nullopt;
  return pages;
}

// Only blanks at the end go: a name of eight letters and three blanks has end at 7 and keeps 8
// characters; a text of blanks alone becomes empty.
std::string trimmed(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

}  // namespace

printer_emulation::InvoiceMaker invoiceMakerOf(frame::DeviceAccess& devices, const frame::CurrentForm& form,
                                               std::function<std::time_t()> clock, std::string producer) {
  printer_emulation::InvoiceMaker maker;
  maker.invoiceOf = [&devices, &form](const platform::PrintJobInfo&, printer_emulation::TargetKind kind) {
    const auto layout = pagesOf(devices.files, form.header, storage::layoutFileName(form));
    const auto entries = pagesOf(devices.files, form.header, storage::kEntryFile);
    if (!layout || !entries) return printer_emulation::InvoiceText{{}, "Formular nicht lesbar"};
    // Any kind other than zugferd gets the XRechnung format.
    const auto format =
        kind == printer_emulation::TargetKind::zugferd ? einvoice::Format::zugferd : einvoice::Format::xrechnung;
    auto invoice = einvoice::invoiceXmlOf(devices, form, *layout, *entries, format);
    if (!invoice.ok()) return printer_emulation::InvoiceText{{}, invoice.problems.front()};
    return printer_emulation::InvoiceText{std::move(invoice.xml), {}};
  };
  maker.archive = [clock = std::move(clock), producer = std::move(producer)](
                      std::span<const std::uint8_t> drawn, const std::string& xml, const platform::PrintJobInfo& job) {
    einvoice::PdfA3Details details;
    details.title = platform::fromCp437(trimmed(job.formName));
    details.producer = producer;
    // Asked anew for each PDF, so a later one gets its own time.
    details.created = clock();
    auto made = einvoice::makeFacturX(drawn, xml, details);
    return printer_emulation::ArchivedPdf{std::move(made.pdf), std::move(made.error)};
  };
  return maker;
}

}  // namespace program
