/*
 * Fills Qt's application-wide substitution table, which font matching consults when a requested
 * family is missing.
 */
#include "controls/base/FontSubstitutes.h"

#include <QFont>

namespace controls {

void InstallFontSubstitutes()
{
    for (const char* family : {"Arial", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2"})
        QFont::insertSubstitution(QString::fromLatin1(family), QStringLiteral("Liberation Sans"));
}

}  // namespace controls
