#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QtTest>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QWindow>
#include <xcb/xcb.h>

#include "boardwindow.h"
#include "part.h"
#include "programtestmain.h"
#include "ui_mainclass.h"

namespace {

// Requests to the window manager as a pager or a desktop's task bar sends them for the user,
// over a connection of their own: the manager moves or closes the window, the program does
// not place it.
class WindowManager
{
public:
    WindowManager()
    {
        int screen = 0;
        connection = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(connection))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (; it.rem > 0 && screen > 0; --screen)
            xcb_screen_next(&it);
        if (it.rem > 0)
            root = it.data->root;
    }
    ~WindowManager() { xcb_disconnect(connection); }
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    bool isValid() const { return root != 0; }

    // The frame's top left corner to `place` (logical pixels of the window's screen).
    void moveFrame(const QWidget *window, QPoint place)
    {
        const qreal ratio = window->devicePixelRatioF();
        constexpr uint32_t NorthWestGravity = 1;
        constexpr uint32_t XAndY = (1u << 8) | (1u << 9);
        constexpr uint32_t FromUser = 2u << 12;
        send(window, "_NET_MOVERESIZE_WINDOW",
             {NorthWestGravity | XAndY | FromUser, uint32_t(qRound(place.x() * ratio)),
              uint32_t(qRound(place.y() * ratio)), 0, 0});
    }

    // As the close button of its title bar: the manager asks the program to close it.
    void close(const QWidget *window) { send(window, "_NET_CLOSE_WINDOW", {0, 2, 0, 0, 0}); }

    // The manager has let the window go: no frame of its holds it any more.
    bool released(const QWidget *window)
    {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(
            connection, xcb_query_tree(connection, xcb_window_t(window->winId())), nullptr);
        if (!tree)
            return false;
        const bool onRoot = tree->parent == root;
        std::free(tree);
        return onRoot;
    }

private:
    void send(const QWidget *window, const char *type, const std::array<uint32_t, 5> &data)
    {
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(type)), type), nullptr);
        if (!atom)
            return;
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = xcb_window_t(window->winId());
        message.type = atom->atom;
        std::free(atom);
        for (size_t i = 0; i < data.size(); ++i)
            message.data.data32[i] = data[i];
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(connection);
    }

    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
};

// Hidden, and so for the window system too: unmapped, and let go by the window manager (no
// frame), so that a show that follows maps it anew, and the window manager places it.
bool hiddenForGood(QWidget *window, WindowManager &manager)
{
    // as it has long done by the time a user shows the window again
    return !window->isVisible() && QTest::qWaitFor([window, &manager] {
        const QWindow *handle = window->windowHandle();
        return !handle
               || (!handle->isExposed() && handle->frameMargins().isNull()
                   && manager.released(window));
    });
}

// Shown, exposed and framed by the window manager.
bool shownFramed(QWidget *window)
{
    return QTest::qWaitForWindowExposed(window) && QTest::qWaitFor([window] {
               return window->windowHandle() && !window->windowHandle()->frameMargins().isNull();
           });
}

QString placeText(QPoint place)
{
    return QStringLiteral("%1,%2").arg(place.x()).arg(place.y());
}

// The label a user reads as the control's caption: the one named after its field
// ("<field>LabelG") while shown, else the nearest label with a text on its left on the same
// line; none for a button, which carries its own text.
QLabel *captionSeen(const QWidget *control, const QWidget *window)
{
    QString name = control->objectName();
    QString field;
    const QLatin1String readOut("_Expression");
    if (name.endsWith(readOut)) {
        name.chop(readOut.size());
        field = name.left(name.lastIndexOf(QLatin1Char('_')));
    } else if (const std::unique_ptr<part> record{parseFieldName(name)}) {
        field = record->name.left(record->name.lastIndexOf(QLatin1Char('_')));
    }
    if (!field.isEmpty()) {
        auto *named = window->findChild<QLabel *>(field + QLatin1String("LabelG"));
        if (named && named->isVisible())
            return named;
    }
    if (qobject_cast<const QAbstractButton *>(control))
        return nullptr;
    const QWidget *parent = control->parentWidget();
    const QRect line = control->geometry();
    QLabel *nearest = nullptr;
    for (QLabel *label : parent->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect at = label->geometry();
        if (!label->isVisible() || label->text().isEmpty() || at.right() >= line.left()
            || at.bottom() < line.center().y() || at.top() > line.center().y())
            continue;
        if (!nearest || at.right() > nearest->geometry().right())
            nearest = label;
    }
    return nearest;
}

QRect rectIn(const QWidget *widget, const QWidget *ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

} // namespace

// Where the program's windows come back, and what the keyboard brings into view, as a user
// sees it under a window manager (see CMakeLists.txt): a window that the user moved comes
// back at its place, inside the screen, however it was closed; a control that Tab lands on
// shows with its caption.
class tst_windowplace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void comesBackAtItsPlace_data();
    void comesBackAtItsPlace();
    void tabShowsTheCaption();

private:
    std::unique_ptr<BoardWindow> bench; // no board: the default map file is all it reads
    TestWindow *window = nullptr;
    std::unique_ptr<WindowManager> manager;
};

void tst_windowplace::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X screen with a window manager");
    manager = std::make_unique<WindowManager>();
    QVERIFY(manager->isValid());
    const QScreen *screen = QGuiApplication::primaryScreen();
    qInfo("screen %d x %d, available %d x %d, device pixel ratio %g", screen->geometry().width(),
          screen->geometry().height(), screen->availableGeometry().width(),
          screen->availableGeometry().height(), screen->devicePixelRatio());

    bench = std::make_unique<BoardWindow>();
    QVERIFY(bench->isValid());
    QVERIFY(QFile::copy(QStringLiteral(ZR_SOURCE_DIR "/tools/default.hex"),
                        bench->filePath(QStringLiteral("default.hex"))));
    QVERIFY(bench->openWindow());
    window = bench->window();
    QCOMPARE(bench->boxes().texts(), QStringList());
}

void tst_windowplace::cleanupTestCase()
{
    window = nullptr;
    bench.reset();
    manager.reset();
}

void tst_windowplace::comesBackAtItsPlace_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("closed");    // by the window manager, else toggled off by its action
    QTest::addColumn<bool>("partlyOff"); // left reaching out of the screen

    for (const char *page : {"ZR7415v2", "service"}) {
        for (const bool closed : {false, true}) {
            for (const bool partlyOff : {false, true}) {
                QTest::addRow("%s, %s, %s", page, closed ? "closed" : "action twice",
                              partlyOff ? "partly off the screen" : "on the screen")
                    << QString::fromLatin1(page) << closed << partlyOff;
            }
        }
    }
}

void tst_windowplace::comesBackAtItsPlace()
{
    QFETCH(QString, page);
    QFETCH(bool, closed);
    QFETCH(bool, partlyOff);

    QWidget *top = window->pages().value(page);
    QVERIFY(top);
    QAction *action = window->ui().action_ExpertMode;
    if (page != QLatin1String("service")) {
        action = nullptr;
        for (QAction *entry : window->ui().toolBar_RegWindow->actions()) {
            if (entry->objectName() == QLatin1String("action_table_") + page)
                action = entry;
        }
        QVERIFY(action);
    }
    top->hide(); // as a row that failed left it
    QVERIFY(hiddenForGood(top, *manager));
    action->trigger();
    QVERIFY(shownFramed(top));

    // The user moves it through the window manager, inside the screen or partly beyond its
    // corner.
    const QRect area = top->screen()->availableGeometry();
    QSize outer = top->frameGeometry().size();
    const QSize room = (area.size() - outer).expandedTo(QSize(0, 0));
    const QPoint opened = top->frameGeometry().topLeft();
    QPoint asked =
        partlyOff
            ? area.bottomRight() + QPoint(1, 1) - QPoint(outer.width() / 2, outer.height() / 3)
            : area.topLeft() + QPoint(qMin(201, room.width()), qMin(101, room.height()));
    if (asked == opened) // a screen with little room to spare
        asked = area.topLeft() + QPoint(room.width() / 2, room.height() / 2);
    manager->moveFrame(top, asked);
    QVERIFY2(QTest::qWaitFor(
                 [&] { return (top->frameGeometry().topLeft() - asked).manhattanLength() <= 2; }),
             qPrintable(QStringLiteral("asked for %1, at %2")
                            .arg(placeText(asked), placeText(top->frameGeometry().topLeft()))));
    const QPoint left = top->frameGeometry().topLeft();
    const QSize size = top->size();
    outer = top->frameGeometry().size();
    if (partlyOff)
        QVERIFY2(!area.contains(top->frameGeometry()), "the window manager kept it on the screen");

    if (closed) {
        manager->close(top);
        QTRY_VERIFY(!top->isVisible());
    } else {
        action->trigger();
    }
    QVERIFY(hiddenForGood(top, *manager));
    action->trigger();
    QVERIFY(shownFramed(top));

    // where it was left, as far as the screen has room for the whole frame
    const QPoint expected(qMin(left.x(), area.right() + 1 - outer.width()),
                          qMin(left.y(), area.bottom() + 1 - outer.height()));
    const int rounding = top->devicePixelRatioF() > 1 ? 1 : 0; // whole device pixels
    const bool back = QTest::qWaitFor([&] {
        return qAbs(top->frameGeometry().x() - expected.x()) <= rounding
               && qAbs(top->frameGeometry().y() - expected.y()) <= rounding;
    });
    qInfo("opened at %s, moved to %s, back at %s (expected %s)", qPrintable(placeText(opened)),
          qPrintable(placeText(left)), qPrintable(placeText(top->frameGeometry().topLeft())),
          qPrintable(placeText(expected)));
    QVERIFY2(back, qPrintable(placeText(top->frameGeometry().topLeft())));
    QCOMPARE(top->size(), size);

    action->trigger();
    QVERIFY(hiddenForGood(top, *manager));
}

// Tab through every control of the main window, round to where it started: after each the
// control and its caption lie inside the scroll area's view.
void tst_windowplace::tabShowsTheCaption()
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
    QVERIFY(area);
    QVERIFY2(area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0,
             "the main window scrolls on this screen");
    QWidget *content = area->widget();
    QWidget *view = area->viewport();

    QSet<QWidget *> seen;
    QStringList findings;
    int controls = 0;
    int captions = 0;
    for (int stop = 0; stop < 5000; ++stop) {
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from ? from : window, Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        if (seen.contains(focused))
            break; // round
        seen.insert(focused);
        if (!content->isAncestorOf(focused))
            continue; // the scroll area itself
        ++controls;
        const QRect shown = view->rect();
        QStringList out;
        if (!shown.contains(rectIn(focused, view)))
            out << QStringLiteral("the control");
        if (const QLabel *caption = captionSeen(focused, window)) {
            ++captions;
            if (!shown.contains(rectIn(caption, view)))
                out << QStringLiteral("its caption \"%1\"").arg(caption->text());
        }
        if (!out.isEmpty())
            findings << QStringLiteral("%1 (after %2 Tabs, scrolled to %3,%4): %5 out of view")
                            .arg(focused->objectName())
                            .arg(stop + 1)
                            .arg(area->horizontalScrollBar()->value())
                            .arg(area->verticalScrollBar()->value())
                            .arg(out.join(QLatin1String(" and ")));
    }
    for (const QString &finding : qAsConst(findings))
        qInfo("%s", qPrintable(finding));
    qInfo("%d of %d Tab stops on controls (%d with a caption) leave the control or its caption "
          "out of view",
          int(findings.size()), controls, captions);
    QVERIFY2(controls > 100 && captions > 80, "the walk did not reach the controls");
    QVERIFY2(findings.isEmpty(), "listed above");
}

// The application as the program makes it, on the screen the environment gives.
ZR_PROGRAM_TEST_MAIN(tst_windowplace)
#include "tst_windowplace.moc"
