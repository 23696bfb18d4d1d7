// skingen OUTDIR: writes the built-in skin bitmaps as 24-bit BMP files and a
// skin.qrc that lists them under the /skin prefix.
#include "SkinCatalog.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

// Paints each entry of the skin catalog, saves it as a BMP in the output directory and, once all
// are saved, lists the same names in skin.qrc. The first bitmap that fails ends the run with exit
// code 1, so an incomplete set gets no new list; a wrong argument count gives 2.
static bool WriteQrc(const QDir& dir, const std::vector<skingen::SkinEntry>& entries)
{
    QFile file(dir.filePath(QStringLiteral("skin.qrc")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "<RCC>\n  <qresource prefix=\"/skin\">\n";
    for (const auto& e : entries)
        out << "    <file>" << e.name << ".bmp</file>\n";
    out << "  </qresource>\n</RCC>\n";
    return out.status() == QTextStream::Ok;
}

static bool WriteBitmap(const QDir& dir, const skingen::SkinEntry& e)
{
    const QImage image = e.paint(e.size).convertToFormat(QImage::Format_RGB888);
    // A null image is caught here too, since its size is 0x0.
    if (image.size() != e.size)
        return false;
    return image.save(dir.filePath(e.name + QStringLiteral(".bmp")), "BMP");
}

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QGuiApplication is constructed, so this must come first;
    // a value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");  // runs in the build, without a display
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen OUTDIR\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "skingen: cannot create %s\n", argv[1]);
        return 1;
    }
    const auto entries = skingen::SkinCatalog();
    for (const auto& e : entries) {
        if (!WriteBitmap(dir, e)) {
            std::fprintf(stderr, "skingen: cannot write %s.bmp\n", qPrintable(e.name));
            return 1;
        }
    }
    return WriteQrc(dir, entries) ? 0 : 1;
}
