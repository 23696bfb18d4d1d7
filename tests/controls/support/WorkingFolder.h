#pragma once
// Runs a test with the working folder switched to a fresh temporary folder, as
// the program looks for its "UI/" skin files there.

#include <QDir>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace controls::test {

class WorkingFolder {
public:
    WorkingFolder() : m_old(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~WorkingFolder() { QDir::setCurrent(m_old); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    QString Path(const QString& rel) const { return m_dir.filePath(rel); }
    // Saves the image as "UI/<name>" (a BMP file); false when it cannot.
    bool SaveSkinFile(const QString& name, const QImage& image) const
    {
        return QDir(m_dir.path()).mkpath(QStringLiteral("UI")) &&
               image.convertToFormat(QImage::Format_RGB888).save(Path(QStringLiteral("UI/") + name), "BMP");
    }

private:
    QTemporaryDir m_dir;
    QString m_old;
};

}  // namespace controls::test
