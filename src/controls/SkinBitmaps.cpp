/*
 * Resolves a bitmap id to an image, trying a user file first and the compiled-in resource second.
 * Both routes end in Opaque, so callers get the same pixel format whichever source was used. User
 * files are searched on each load relative to the current directory, so changing that directory
 * changes what is found.
 */
#include "controls/SkinBitmaps.h"

#include <QDir>
#include <QFile>

#include <array>
#include <utility>

// Stays outside the namespace because Q_INIT_RESOURCE declares a global function and cannot be
// used inside one.
static void InitSkinResources()
{
    // The resources live in a static library; without this call the linker may drop them.
    static const bool done = [] {
        Q_INIT_RESOURCE(skin);
        return true;
    }();
    (void)done;
}

namespace controls {

QString SkinFileName(unsigned id)
{
    static constexpr std::array<std::pair<unsigned, const char*>, 13> kFiles{{
        {148, "bg.bmp"},
        {149, "Stop.bmp"},
        {151, "Exit.bmp"},
        {152, "Pause.bmp"},
        {153, "Play.bmp"},
        {154, "Save.bmp"},
        {155, "Min.bmp"},
        {159, "Next.bmp"},
        {160, "Back.bmp"},
        {161, "ToolBox.bmp"},
        {162, "Open.bmp"},
        {189, "Delete.bmp"},
        {1005, "Snapshot.bmp"},
    }};
    for (const auto& [fileId, name] : kFiles)
        if (fileId == id)
            return QString::fromLatin1(name);
    return {};
}

static QString FindEntryNoCase(const QDir& dir, const QString& name, QDir::Filters filter)
{
    // If names differ only in case, the first in the listing's order wins.
    for (const QString& entry : dir.entryList(filter | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QString FindFileNoCase(const QString& relative)
{
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    QString path = QDir::currentPath();
    // Matches one level at a time: for "UI/Stop.bmp", "UI" among folders, then "Stop.bmp" among
    // files inside the match. It does not go back to try a second folder with the same spelling.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        path = FindEntryNoCase(QDir(path), parts[i], last ? QDir::Files : QDir::Dirs);
        if (path.isEmpty())
            return {};
    }
    return path;
}

static QImage Opaque(const QImage& image)
{
    if (image.isNull())
        return image;
    // Skin bitmaps have no alpha: colour keys and masks decide what shows through.
    return image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage LoadNamedSkinBitmap(const QString& name)
{
    InitSkinResources();
    return Opaque(QImage(QStringLiteral(":/skin/%1.bmp").arg(name), "BMP"));
}

QImage LoadSkinBitmap(unsigned id)
{
    const QString file = SkinFileName(id);
    if (!file.isEmpty()) {
        const QString user = FindFileNoCase(QStringLiteral("UI/") + file);
        if (!user.isEmpty()) {
            QImage image(user, "BMP");
            // An unreadable user file falls through to the built-in bitmap.
            if (!image.isNull())
                return Opaque(image);
        }
    }
    // Built-in bitmaps are stored under the decimal id, so 148 reads ":/skin/148.bmp".
    return LoadNamedSkinBitmap(QString::number(id));
}

}  // namespace controls
