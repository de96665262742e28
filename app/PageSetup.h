// The printer set-up object shared by Print Text and the printing of the
// plot and the key: a QPrinter whose page settings are saved to a text and
// restored from it. The program keeps that text in Model::PrinterSettings
// for the rest of the run and never reads what is inside it.
//
// The text is a compact JSON object: the printer's name, the paper size
// (its id, and its defined size with the unit), the orientation and the
// margins with their unit; numbers are written with a decimal point in every
// locale. Every print writes and reads it through here, so each opens with
// the settings confirmed last in any other. An empty or
// unreadable text changes nothing; each setting is restored only when it
// reads correctly.
#pragma once

#include <QPrinter>
#include <functional>
#include <memory>
#include <string>

namespace ovalyx {

std::string SavePageSettings(const QPrinter& printer);
void RestorePageSettings(QPrinter& printer, const std::string& settings);

// The page set-up dialog and the printer dialog, each given the printer.
// The page set-up dialog answers true when confirmed; the printer dialog
// answers true when it yields a printer to draw on (false: cancelled).
struct PrintDialogs {
    std::function<bool(QPrinter&)> pageSetup;
    std::function<bool(QPrinter&)> printer;
};

// The toolkit's own dialogs, without a parent window.
PrintDialogs SystemPrintDialogs();

class PageSetup {
public:
    // A new set-up object with the printer's defaults, at the printer's
    // default resolution.
    PageSetup();
    ~PageSetup();
    PageSetup(const PageSetup&) = delete;
    PageSetup& operator=(const PageSetup&) = delete;

    QPrinter& printer() { return *printer_; }

    void setSettingsText(const std::string& settings) { RestorePageSettings(*printer_, settings); }
    std::string settingsText() const { return SavePageSettings(*printer_); }

    // Lifts the resolution limit: the page is drawn at the printer's own
    // full resolution. Replaces the printer, keeping the page settings.
    void liftResolutionLimit();

private:
    std::unique_ptr<QPrinter> printer_;
    bool fullResolution_ = false;
};

// The steps every print takes up to the printer: gives `remembered` (when
// not empty) to the set-up, shows the page set-up dialog, replaces
// `remembered` by the confirmed settings (kept even when the printer dialog
// is then cancelled), lifts the resolution limit when asked, and shows the
// printer dialog. True when there is a printer to draw on.
bool PreparePrinter(PageSetup& setup, const PrintDialogs& dialogs, std::string& remembered, bool fullResolution);

}  // namespace ovalyx
