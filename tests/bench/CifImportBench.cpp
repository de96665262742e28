// How long the Parameters window's "Import CIF file" takes for damaged and
// odd files, each imported after a good structure: from the click until the
// window answers again, and then closing the window, which interprets its
// form. The published CIFs of the test data are timed the same way. The
// processor time of this process is printed beside the wall time, as the
// machine may be shared.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "editors/EditorTestSupport.h"

namespace {

using ovalyx::test::EditorApp;

// Processor time used by all threads of the process so far, in milliseconds: 2 s and 500000000 ns
// give 2000 + 500 = 2500. Callers use the difference of two readings.
double ProcessorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Times {
    double wallMs = 0;
    double processorMs = 0;
};

// Clicks `button` and waits until the window has painted again.
Times TimeClick(QWidget* window, QPushButton* button) {
    QElapsedTimer clock;
    clock.start();
    const double processor = ProcessorMs();
    // The click is delivered before this call returns, so the button's handler runs inside it; the
    // events it posts are handled by the next line.
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    // repaint() paints at once instead of queueing an update, so painting falls within the
    // measured time. The closing click passes null, as its window may be gone by now.
    if (window) window->repaint();
    QCoreApplication::processEvents();
    return {static_cast<double>(clock.nsecsElapsed()) / 1e6, ProcessorMs() - processor};
}

// Ends inside the atom loop after one complete row of six values, so text appended directly
// continues as further atom rows.
std::string CifHead() {
    return "data_odd\n_chemical_formula_sum 'C2'\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
           "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
           "_symmetry_equiv_pos_as_xyz 'x, y, z'\n"
           "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
           "C1 C 0.1 0.2 0.3 0.02\n";
}

// Writes head, then `fill` copies of `with`, then tail. The filling goes out in blocks of 1 MiB,
// so a 70 MiB file needs no string of that size; the last block is cut to what is left, as 2097052
// bytes go out as 1048576 and 1048476.
void Write(const std::filesystem::path& path, const std::string& head, std::size_t fill, char with,
           const std::string& tail) {
    std::ofstream out(path, std::ios::binary);
    out << head;
    const std::string block(1 << 20, with);
    for (std::size_t left = fill; left > 0;) {
        const std::size_t n = std::min(left, block.size());
        out.write(block.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
    out << tail;
}

void Bench(const char* label, const QString& good, const QString& file) {
    // A new application for each file, so no import starts from what an earlier one left.
    EditorApp t;
    t.main().PushButtonParameters->click();
    ovalyx::WindowParam* w = t.param();
    if (!w) return;
    w->activateWindow();
    // The good structure is imported first and untimed, so the timed import has an earlier
    // structure to replace.
    t.openAnswers = {good};
    QTest::mouseClick(w->PushButton4, Qt::LeftButton);
    QCoreApplication::processEvents();
    const std::int64_t atomsBefore = t.m().AtomCount;
    // Drops what the first import may have shown, so the message printed belongs to the timed one.
    t.messages.shown.clear();
    t.messages.answers = {1};
    t.openAnswers = {file};
    const Times import = TimeClick(w, w->PushButton4);
    // Read before the window is closed, because closing interprets the form and could change the
    // count.
    const std::int64_t atoms = t.m().AtomCount;
    const std::string said = t.messages.shown.empty() ? std::string("no message") : t.messages.shown.back().message;
    const Times close = TimeClick(nullptr, w->PushButton2);
    std::printf("%-36s import %7.0f ms (processor %7.0f), close %7.0f ms (processor %7.0f); atoms %lld -> %lld; %s\n",
                label, import.wallMs, import.processorMs, close.wallMs, close.processorMs,
                static_cast<long long>(atomsBefore), static_cast<long long>(atoms), said.substr(0, 100).c_str());
    // Flushed after each file, so finished results are visible even while a slow import runs or if
    // one ends the process.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before qtApp(), since Qt picks its platform when the application is created. A
    // platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ovalyx::test::qtApp();
    (void)argc;
    (void)argv;
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::string data = std::string(OVALYX_TEST_DATA) + "/cif/";
    const QString good = QString::fromStdString(data + "caffeine.cif");

    Write(folder / "digits.cif", CifHead() + "C2 C 0.1 0.2 0.3 0.", 10u << 20, '1', "\n");
    Write(folder / "digits2.cif", CifHead() + "C2 C 0.1 0.2 0.3 0.", (2u << 20) - 100, '1', "\n");
    // With an empty head and tail the file holds nothing but NUL bytes.
    Write(folder / "nul.cif", "", 70u << 20, '\0', "");
    // The semicolon at the start of a line opens a text field, and no later line closes it; the
    // filling is one unbroken line.
    Write(folder / "unclosed.cif", CifHead() + "_publ_section_abstract\n;\n", 10u << 20, 'x', "\n");
    {
        std::ofstream out(folder / "rows.cif", std::ios::binary);
        out << CifHead();
        // Counts from 2 because the head already holds C1, which makes 200000 rows in all.
        for (int k = 2; k <= 200000; ++k) out << "C" << k << " C 0.1 0.2 0.3 0.02\n";
    }
    std::printf("each imported after caffeine.cif, through the Parameters window\n");
    Bench("200000 atom rows", good, QString::fromStdString((folder / "rows.cif").string()));
    Bench("atom row ending in 10 MB of digits", good, QString::fromStdString((folder / "digits.cif").string()));
    Bench("atom row ending in 2 MB of digits", good, QString::fromStdString((folder / "digits2.cif").string()));
    Bench("70 MB of NUL bytes", good, QString::fromStdString((folder / "nul.cif").string()));
    Bench("unclosed 10 MB text field", good, QString::fromStdString((folder / "unclosed.cif").string()));
    // The iterator's order is unspecified, so the lines may come in another order elsewhere.
    // caffeine.cif is among these files and is then imported over itself.
    for (const auto& entry : std::filesystem::directory_iterator(data))
        if (entry.path().extension() == ".cif")
            Bench(entry.path().filename().c_str(), good, QString::fromStdString(entry.path().string()));
    return 0;
}
