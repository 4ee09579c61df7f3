#include "programfont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

const char *const ProgramFontFamily = "DejaVu Sans Condensed";

QFont programFont(const char *family)
{
    const QString name = QString::fromLatin1(family);
    // Without the family, font matching would pick any font; the platform's choice is sounder.
    QFont font = QFontDatabase().families().contains(name)
                     ? QFont(name)
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(ProgramFontPoints);
    return font;
}

void setProgramFont(QApplication &app)
{
    app.setFont(programFont());
}
