// The three project pictures, read by name from the resources folder beside
// the program. Each is loaded on first use and kept for the rest of the run;
// a file that is missing or unreadable yields a null picture and is tried
// again at the next request. Callers only display the pictures.
#pragma once

#include <QImage>
#include <QString>
#include <utility>

namespace ovalyx {

// The folder the pictures are read from: "resources" beside the program,
// unless a test has set another one.
QString ResourcesFolder();
void SetResourcesFolder(const QString& folder);  // empty: back to the default

// One picture with its cache slot.
class PictureCache {
public:
    explicit PictureCache(QString fileName) : fileName_(std::move(fileName)) {}
    const QImage& picture();
    int loadAttempts() const { return loadAttempts_; }
    const QString& fileName() const { return fileName_; }
    void forget() { image_ = QImage(); }

private:
    QString fileName_;
    QImage image_;
    int loadAttempts_ = 0;
};

const QImage& kindjpg();                // illustration of the four atom styles
const QImage& LogoPicture();            // the intro window's logo
const QImage& VodOzudAlignmentImage();  // backdrop of the plot canvas

inline constexpr char KindPictureFile[] = "kindjpg.jpg";
inline constexpr char LogoPictureFile[] = "zelta.png";
inline constexpr char AlignmentPictureFile[] = "VodOzudAlignmentImage.png";

}  // namespace ovalyx
