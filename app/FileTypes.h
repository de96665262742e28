// The declared file types. Every open or save dialog for structure files
// filters by the type "text"; the picture export by "image".
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace ovalyx {

struct FileType {
    QString name;
    QStringList extensions;  // without the dot, in the order offered
    QString macType;
    QString macCreator;
    QString mimeType;
    bool imported = true;  // opened by the program, not claimed as its own documents
    QString conformsTo;
};

// The types declared at start-up, in order: "text", then "image".
const std::vector<FileType>& DeclaredFileTypes();

// The type declared under a name, or null.
const FileType* FindFileType(const QString& name);

// A dialog filter for a declared type, such as "text (*.zel *.dav *.txt *.cif)".
QString FileTypeFilter(const QString& name);

}  // namespace ovalyx
