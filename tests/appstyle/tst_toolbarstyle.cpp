/*
 * Paints a main window's tool bar under ToolBarGradientStyle wrapped around Fusion, with a white
 * to blue-grey gradient style sheet, and checks pixels near its right end: light at the top and
 * bluish at the bottom.
 */
#include <QtTest>
#include <QMainWindow>
#include <QStyleFactory>
#include <QToolBar>

#include "toolbarstyle.h"

class tst_toolbarstyle : public QObject
{
    Q_OBJECT

private slots:
    void gradientToolBarIsNotBlack();
};

void tst_toolbarstyle::gradientToolBarIsNotBlack()
{
    // Fusion alone paints this tool bar black.
    QScopedPointer<QStyle> style(new ToolBarGradientStyle(QStyleFactory::create("Fusion")));
    QMainWindow window;
    window.setStyle(style.data());
    window.setStyleSheet("QToolBar {\n    background:qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
                         "stop: 0 #FFFFFF, stop: 1 rgb(197, 210, 224));\n}");
    QToolBar *bar = window.addToolBar("bar");
    bar->setStyle(style.data());
    bar->setMinimumHeight(40);
    window.resize(300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage image = bar->grab().toImage();
    const QColor top = image.pixelColor(image.width() - 5, 2);
    const QColor bottom = image.pixelColor(image.width() - 5, image.height() - 3);
    QVERIFY2(top.lightness() > 200, qPrintable(top.name()));
    // The gradient ends at rgb(197, 210, 224), whose lightness is (224 + 197) / 2 = 210 with blue
    // above red, so a bottom pixel passing both bounds is the gradient and not black.
    QVERIFY2(bottom.lightness() > 150 && bottom.blue() > bottom.red(), qPrintable(bottom.name()));
    window.setStyle(nullptr);
    bar->setStyle(nullptr);
}

QTEST_MAIN(tst_toolbarstyle)
#include "tst_toolbarstyle.moc"
