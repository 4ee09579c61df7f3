#include <memory>

#include <QtTest>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "mainclass.h"
#include "messageboxcloser.h"
#include "programtestmain.h"

namespace {

// A spin box's value or a combo box's index.
int valueOf(const QWidget *control)
{
    if (auto *spin = qobject_cast<const QSpinBox *>(control))
        return spin->value();
    if (auto *spin = qobject_cast<const QDoubleSpinBox *>(control))
        return qRound(spin->value());
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentIndex();
    return INT_MIN;
}

void setValueOf(QWidget *control, int value)
{
    if (auto *spin = qobject_cast<QSpinBox *>(control))
        spin->setValue(value);
    else if (auto *spin = qobject_cast<QDoubleSpinBox *>(control))
        spin->setValue(value);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex(value);
}

QAbstractScrollArea *scrollAreaOf(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            return area;
    }
    return nullptr;
}

// One notch down over the middle of `control`, delivered as the toolkit delivers a wheel from
// the platform: to the widget under the pointer, then to its parents until one accepts it.
// (The toolkit's own delivery of a wheel it did not get from the platform stops at the first.)
void wheelDown(QWidget *control)
{
    QWidget *top = control->window();
    const QPoint atTop = control->mapTo(top, control->rect().center());
    QWidget *under = top->childAt(atTop);
    for (QWidget *w = under ? under : top; w; w = w->parentWidget()) {
        const QPoint local = w == top ? atTop : w->mapFrom(top, atTop);
        QWheelEvent event(local, top->mapToGlobal(atTop), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        event.ignore();
        if (QCoreApplication::sendEvent(w, &event) && event.isAccepted())
            return;
        if (w->isWindow())
            return;
    }
}

bool showActive(QWidget *top)
{
    top->show();
    top->activateWindow();
    return QTest::qWaitForWindowActive(top);
}

} // namespace

// The wheel over the program's windows, with the application set up as the program sets it
// up: a spin box or combo box takes the wheel only while it has the keyboard focus; otherwise
// the window scrolls, or nothing happens. Offscreen the screen is 800 x 600, so the main
// window and the expert pages open bounded and scroll.
class tst_wheel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void wheelOverControl_data();
    void wheelOverControl();
    void wheelWhereNothingScrolls();
    void wheelGivesNoFocus();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString startDir;
    std::unique_ptr<MessageBoxCloser> boxes;
    std::unique_ptr<MainClass> window;
};

void tst_wheel::initTestCase()
{
    startDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
    // no default.hex: the start-up load's failure is answered
    boxes = std::make_unique<MessageBoxCloser>();
    window = std::make_unique<MainClass>();
    QTRY_VERIFY(!window->jobRunning());
}

void tst_wheel::cleanupTestCase()
{
    window.reset();
    boxes.reset();
    QDir::setCurrent(startDir);
    dir.reset();
}

void tst_wheel::wheelOverControl_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("start"); // a value the notch can change
    QTest::addColumn<bool>("focused");

    const QString flo = "ZR_ChA_Flo_ZR7415v2_137_23";
    const QString pllMode = "ZR_ChA_PLL_DIV_MD_ZR7415v2_167_1";
    QTest::newRow("Flo, kHz") << "mainWindow" << flo << 1575420 << false;
    QTest::newRow("PLL mode") << "mainWindow" << pllMode << 0 << false;
    QTest::newRow("expert spin box") << "GrSChA"
                                     << "ZR_ChA_LNA1_CC_ZR7415v2_921_3" << 3 << false;
    QTest::newRow("expert combo box") << "GrSChA"
                                      << "ZR_ChA_LNA1_CS_ZR7415v2_920_1" << 0 << false;
    QTest::newRow("Flo, kHz, focused") << "mainWindow" << flo << 1575420 << true;
    QTest::newRow("PLL mode, focused") << "mainWindow" << pllMode << 0 << true;
}

void tst_wheel::wheelOverControl()
{
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(int, start);
    QFETCH(bool, focused);

    QWidget *top = window->pages().value(page);
    QVERIFY(top);
    QVERIFY(showActive(top));
    auto *control = top->findChild<QWidget *>(name);
    QVERIFY(control);
    auto *area = qobject_cast<QScrollArea *>(scrollAreaOf(control));
    QVERIFY(area);
    area->ensureWidgetVisible(control);
    QScrollBar *bar = area->verticalScrollBar();
    QVERIFY2(bar->value() < bar->maximum(), "the window can scroll down");
    setValueOf(control, start);
    QCOMPARE(valueOf(control), start);
    if (focused)
        control->setFocus(Qt::TabFocusReason);
    else
        area->setFocus(Qt::OtherFocusReason);
    QCOMPARE(control->hasFocus(), focused);
    const int scrolled = bar->value();

    wheelDown(control);
    if (focused) {
        QVERIFY(valueOf(control) != start);
        QCOMPARE(bar->value(), scrolled);
    } else {
        QCOMPARE(valueOf(control), start);
        QVERIFY(bar->value() > scrolled);
        QVERIFY(!control->hasFocus());
    }
}

void tst_wheel::wheelWhereNothingScrolls()
{
    QWidget top;
    auto *layout = new QVBoxLayout(&top);
    auto *spin = new QDoubleSpinBox;
    spin->setValue(5);
    auto *combo = new QComboBox;
    combo->addItems({"first", "second"});
    auto *other = new QSpinBox;
    layout->addWidget(spin);
    layout->addWidget(combo);
    layout->addWidget(other);
    QVERIFY(showActive(&top));
    other->setFocus(Qt::TabFocusReason);
    QVERIFY(other->hasFocus());

    wheelDown(spin);
    wheelDown(combo);
    QCOMPARE(spin->value(), 5.0);
    QCOMPARE(combo->currentIndex(), 0);
    QVERIFY(other->hasFocus());
}

// The toolkit gives the focus on a wheel to a widget under the pointer whose focus policy
// includes the wheel; such a control would take the next notch.
void tst_wheel::wheelGivesNoFocus()
{
    int controls = 0;
    for (QWidget *top : qAsConst(window->pages())) {
        top->ensurePolished();
        const QList<QWidget *> widgets = top->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            if (!qobject_cast<QAbstractSpinBox *>(widget) && !qobject_cast<QComboBox *>(widget))
                continue;
            ++controls;
            QVERIFY2((widget->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus,
                     qPrintable(widget->objectName()));
            QVERIFY2(widget->focusPolicy() & Qt::TabFocus, qPrintable(widget->objectName()));
            QVERIFY2(widget->focusPolicy() & Qt::ClickFocus, qPrintable(widget->objectName()));
        }
    }
    QVERIFY(controls > 100);
}

// The application as the program makes it.
ZR_PROGRAM_TEST_MAIN(tst_wheel)

#include "tst_wheel.moc"
