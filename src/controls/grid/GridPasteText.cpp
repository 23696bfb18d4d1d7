/*
 * Cuts clipboard text into lines and then fields, without any quoting rules, so a comma inside
 * quotes also splits.
 */
#include "controls/grid/GridPasteText.h"

#include <QRegularExpression>

namespace controls {

std::vector<QStringList> SplitPasteText(QString text)
{
    if (const qsizetype end = text.indexOf(QChar(u'\0')); end >= 0)
        text.truncate(end);
    QStringList lines = text.split(u'\n');
    // split() returns at least one part, so last() is valid; empty text yields no lines.
    if (lines.last().isEmpty())
        lines.removeLast();
    static const QRegularExpression kFieldEnd(QStringLiteral("[\t,]"));
    std::vector<QStringList> out;
    out.reserve(static_cast<size_t>(lines.size()));
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        out.push_back(line.split(kFieldEnd));
    }
    return out;
}

}  // namespace controls
