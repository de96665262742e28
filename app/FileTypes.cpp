/*
 * Keeps a table of file types that is built on first use, looks entries up by name and turns an
 * entry's extensions into the filter text of a file dialog.
 */
#include "app/FileTypes.h"

namespace ovalyx {

const std::vector<FileType>& DeclaredFileTypes() {
    // ".zel" is what Save writes; ".dav" files of earlier work still load.
    static const std::vector<FileType> types = {
        {QStringLiteral("text"), {QStringLiteral("zel"), QStringLiteral("dav"), QStringLiteral("txt"),
                                  QStringLiteral("cif")},
         QStringLiteral("text"), QStringLiteral("Ovlx"), QString(), true, QString()},
        {QStringLiteral("image"), {QStringLiteral("png")}, QString(), QStringLiteral("prvw"), QString(), true,
         QString()},
    };
    return types;
}

const FileType* FindFileType(const QString& name) {
    // Names must match exactly, case included. The pointer returned leads into the static table,
    // so it stays valid and is not the caller's to delete.
    for (const FileType& t : DeclaredFileTypes())
        if (t.name == name) return &t;
    return nullptr;
}

QString FileTypeFilter(const QString& name) {
    const FileType* type = FindFileType(name);
    if (!type) return {};
    QStringList patterns;
    for (const QString& ext : type->extensions) patterns << QStringLiteral("*.") + ext;
    return type->name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

}  // namespace ovalyx
