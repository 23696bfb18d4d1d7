#pragma once
// Every built-in bitmap: its resource name (the bitmap id, or a name for the
// few without one), its size and how it is drawn.

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace skingen {

struct SkinEntry {
    QString name;
    QSize size;
    std::function<QImage(QSize)> paint;
};

std::vector<SkinEntry> SkinCatalog();

}  // namespace skingen
