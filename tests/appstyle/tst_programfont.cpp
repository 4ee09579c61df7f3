/*
 * Checks programFont(): with no argument it gives the installed program family at 8 points, and
 * for an unknown family it falls back to the system's general font, still at 8 points.
 */
#include <QtTest>
#include <QFontDatabase>
#include <QFontInfo>

#include "programfont.h"

class tst_programfont : public QObject
{
    Q_OBJECT

private slots:
    void installedFamily();
    void missingFamilyFallsBack();
};

void tst_programfont::installedFamily()
{
    // install-deps.sh installs it; without it every window would be measured in another font
    const QFont font = programFont();
    QCOMPARE(QFontInfo(font).family(), QString::fromLatin1(ProgramFontFamily));
    QCOMPARE(font.pointSize(), 8);
}

void tst_programfont::missingFamilyFallsBack()
{
    // A family name that no installed font carries.
    const QFont font = programFont("No Such Family 7415");
    QCOMPARE(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    QCOMPARE(font.pointSize(), 8);
}

QTEST_MAIN(tst_programfont)
#include "tst_programfont.moc"
