#include "programfont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

const char *const ProgramFontFamily = "DejaVu Sans Condensed";

QFont programFont()
{
    const QString family = QString::fromLatin1(ProgramFontFamily);
    // Without the family, font matching would pick any font; the platform's choice is sounder.
    QFont font = QFontDatabase().families().contains(family)
                     ? QFont(family)
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(ProgramFontPoints);
    return font;
}

void setProgramFont(QApplication &app)
{
    app.setFont(programFont());
}
