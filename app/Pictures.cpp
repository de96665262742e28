/*
 * Locates the resources folder and loads each picture from it on demand, through one static cache
 * for each picture.
 */
#include "app/Pictures.h"

#include <QCoreApplication>
#include <QDir>

namespace ovalyx {

namespace {
QString& folderOverride() {
    static QString folder;
    return folder;
}
}  // namespace

QString ResourcesFolder() {
    if (!folderOverride().isEmpty()) return folderOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources"));
}

// Pictures already loaded stay as they are; the new folder counts only for loads that come later.
void SetResourcesFolder(const QString& folder) { folderOverride() = folder; }

const QImage& PictureCache::picture() {
    if (image_.isNull()) {
        // Failed loads are counted too, while requests met from the cache are not.
        ++loadAttempts_;
        image_.load(QDir(ResourcesFolder()).filePath(fileName_));
    }
    return image_;
}

const QImage& kindjpg() {
    static PictureCache cache(QString::fromLatin1(KindPictureFile));
    return cache.picture();
}

const QImage& LogoPicture() {
    static PictureCache cache(QString::fromLatin1(LogoPictureFile));
    return cache.picture();
}

const QImage& VodOzudAlignmentImage() {
    static PictureCache cache(QString::fromLatin1(AlignmentPictureFile));
    return cache.picture();
}

}  // namespace ovalyx
