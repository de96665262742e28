#include "files/CifImport.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/NumberText.h"
#include "core/Text.h"
#include "editors/logic/ParamInterpret.h"
#include "files/CifFormText.h"
#include "files/CifMessages.h"
#include "files/CifStructure.h"
#include "files/FileEncoding.h"

namespace ovalyx {

namespace {

// The number, from 1, of the line that holds byte `at`: CR LF, LF and CR
// each end a line, as the import splits them.
std::size_t lineOfByte(std::string_view text, std::size_t at) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    return line;
}

bool importText(Model& m, ParamForm& form, std::string_view text, const std::string& fileName,
                const FormRepaint& repaintForm) {
    // What the window showed, to be shown again when the file is refused
    // after a question has shown what was read so far.
    const ParamForm before = form;
    std::int64_t structureNumber = 1;
    const CifReading reading = ReadCifStructure(text, [&](const CifStructure& soFar) {
        WriteCifForm(form, soFar, m.LineTerminator);
        if (repaintForm) repaintForm();
        return AskForStructure(m, ++structureNumber);
    });
    if (reading.refusal) {
        form = before;
        ReportCifRefusal(m, fileName, *reading.refusal);
        return false;
    }
    const CifStructure& s = reading.structure;
    const CifFormText written = WriteCifForm(form, s, m.LineTerminator);
    ReportCifStructure(m, fileName, s);
    if (!s.symmetryRead) {
        form.TextField9 = "x, y, z" + m.LineTerminator;
        ReportNoSymmetry(m, fileName, s);
    }
    // What replaces the structure held besides the form's values; applied
    // when the form is interpreted.
    form.PendingImport = PendingCifImport{fileName, written.anisoText, written.anisoOrder};
    m.ParamFillMode = 0;
    // A form that cannot be read waits in the window to be mended; the
    // structure held stays until it can be read.
    if (const std::optional<ParamFormProblem> problem = FindParamFormProblem(form)) {
        ReportIsotropicValues(m, fileName, written);
        ReportFormToMend(m, fileName, problem->message, problem->decimalComma);
        return true;
    }
    InterpretParamForm(m, form);
    // The form keeps every row; the structure only the first MaxAtoms, and
    // the anisotropic rows of those (ParseParamForm).
    const auto atomRows = static_cast<std::int64_t>(s.atoms.size());
    if (m.AtomCount == MaxAtoms && atomRows > MaxAtoms)
        ReportAtomsLeftOut(m, atomRows,
                           static_cast<std::int64_t>(SplitLineViews(written.anisoText).size() -
                                                     SplitLineViews(m.CifAnisoText).size()));
    ReportRepeatedLabels(m, fileName);
    ReportIsotropicValues(m, fileName, written);
    ReportAtomsWithoutDisplacement(m, fileName, s);
    if (s.atoms.empty()) ReportNoAtoms(m, fileName);
    return true;
}

}  // namespace

bool ImportCif(Model& m, ParamForm& form, std::istream& in, const std::string& fileName,
               const FormRepaint& repaintForm) {
    std::string text;
    char buffer[1 << 15];
    while (in.good()) {
        in.read(buffer, sizeof buffer);
        const std::size_t read = static_cast<std::size_t>(in.gcount());
        // No text file holds a NUL byte: a binary file is refused from its
        // first bytes, not after it has been read whole.
        if (const void* nul = std::memchr(buffer, '\0', read)) {
            text.append(buffer, static_cast<std::size_t>(static_cast<const char*>(nul) - buffer));
            ReportCifUnreadable(m, fileName,
                                "Line " + PlainIntegerText(static_cast<std::int64_t>(lineOfByte(text, text.size()))) +
                                    " holds a NUL character, which no text holds.",
                                "it is not a text file");
            return false;
        }
        text.append(buffer, read);
        if (text.size() > MaxCifFileBytes) {
            ReportCifUnreadable(m, fileName, CifTooLargeToImport);
            return false;
        }
    }
    // The end of the data sets failbit with eofbit; anything else is an error.
    if (in.bad() || !in.eof()) {
        ReportCifUnreadable(m, fileName);
        return false;
    }
    std::string_view all(text);
    if (all.starts_with("\xEF\xBB\xBF")) all.remove_prefix(3);
    // Decided once for the whole file, so that the form and the structure
    // hold UTF-8 and no window turns a byte into a replacement character.
    const bool latin1 = !IsValidUtf8(all);
    EightBitText read;
    if (latin1) all = (read = ReadEightBitText(all, fileName)).text;
    const bool imported = importText(m, form, all, fileName, repaintForm);
    if (imported && latin1) m.messages().showMessage(read.message, read.explanation);
    return imported;
}

bool ImportCifFile(Model& m, ParamForm& form, const std::string& path, const FormRepaint& repaintForm) {
    std::string name = std::filesystem::path(path).filename().string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        ReportCifUnreadable(m, name);
        return false;
    }
    // Refused before a byte is read; the stream's own limit still holds for
    // a file that grows while it is read.
    if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > MaxCifFileBytes) {
        ReportCifUnreadable(m, name, CifTooLargeToImport);
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ReportCifUnreadable(m, name);
        return false;
    }
    return ImportCif(m, form, file, name, repaintForm);
}

}  // namespace ovalyx
