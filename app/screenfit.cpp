#include "screenfit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>
#include <QVector>
#include <QWindow>

#include "focusscrollarea.h"

// The frame a window had when it was last hidden is kept in a property.
Q_DECLARE_METATYPE(QMargins)

namespace {

const char *const FitPending = "zrFitPending";
const char *const FitArea = "zrFitArea";
const char *const FitWanted = "zrFitWanted";
const char *const FitGiven = "zrFitGiven";
const char *const FitFramed = "zrFitFramed";
const char *const FitPlace = "zrFitPlace";
const char *const FitFrame = "zrFitFrame";
const char *const FitPlaceDue = "zrFitPlaceDue";

// The frame of a window as the toolkit knows it, or none. While a window manager frames a
// window anew the toolkit may report the frame of a frame not yet laid out, with sides below 0.
QMargins knownFrame(const QWindow *handle)
{
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return QMargins();
    return frame;
}

// The frame a window manager adds, as far as it is known: the window's own while it is shown
// or the one it had when it was last hidden (a hidden window has none), else that of any shown
// window.
QMargins frameMargins(const QWidget *window)
{
    const QMargins own = knownFrame(window->windowHandle());
    if (!own.isNull())
        return own;
    const QMargins last = window->property(FitFrame).value<QMargins>();
    if (!last.isNull())
        return last;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow *other : windows) {
        const QMargins frame = knownFrame(other);
        if (other->isVisible() && !frame.isNull())
            return frame;
    }
    return QMargins();
}

// Keeps the window, its frame included, inside the available area of its screen: a window
// larger than the room there is bounded to it, and the scroll bar that this brings along one
// axis widens it along the other where the room allows, so that one bar does not bring both.
// `wanted` is the size the window asks for.
void boundToScreen(QWidget *window, QSize wanted)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameMargins(window);
    const QSize room = area.marginsRemoved(frame).size();
    window->setProperty(FitWanted, wanted);
    QSize size = wanted.boundedTo(room);
    if (const auto *scroll =
            qobject_cast<const QScrollArea *>(window->property(FitArea).value<QObject *>())) {
        if (size.height() < wanted.height())
            size.setWidth(qMin(room.width(),
                               wanted.width() + scroll->verticalScrollBar()->sizeHint().width()));
        if (size.width() < wanted.width())
            size.setHeight(
                qMin(room.height(),
                     wanted.height() + scroll->horizontalScrollBar()->sizeHint().height()));
    }
    // a window that the form limits to its content's size grows by the bar as well
    window->setMaximumSize(window->maximumSize().expandedTo(size));
    window->setProperty(FitGiven, size);
    if (size == window->size())
        return;
    window->resize(size);
    if (size == wanted)
        return;
    // the whole frame inside the area
    const QSize outer = size.grownBy(frame);
    window->move(qBound(area.left(), window->x(), area.right() + 1 - outer.width()),
                 qBound(area.top(), window->y(), area.bottom() + 1 - outer.height()));
}

// The size the window asks for as it is shown: the one it had when it was last bounded,
// unless it has been resized since. At a fractional scale a window manager may give a window
// whole steps of device pixels only, a logical pixel less than asked for (and its content
// would scroll): at the first show the window asks for that pixel more.
QSize wantedSize(const QWidget *window, bool first)
{
    if (first) {
        const qreal ratio = window->devicePixelRatioF();
        return ratio == qFloor(ratio) ? window->size() : window->size() + QSize(1, 1);
    }
    if (window->size() == window->property(FitGiven).toSize())
        return window->property(FitWanted).toSize();
    return window->size();
}

// The widgets laid out by `layout` and its child layouts.
QVector<QWidget *> laidOutWidgets(const QLayout *layout)
{
    QVector<QWidget *> widgets;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            widgets << widget;
        else if (const QLayout *child = item->layout())
            widgets << laidOutWidgets(child);
    }
    return widgets;
}

QBoxLayout *newBoxLayout(QBoxLayout::Direction direction, QWidget *parent)
{
    switch (direction) {
    case QBoxLayout::TopToBottom:
        return new QVBoxLayout(parent);
    case QBoxLayout::LeftToRight:
        return new QHBoxLayout(parent);
    default:
        return new QBoxLayout(direction, parent);
    }
}

// Moves the items of `from` into a new layout of the same kind and name on `to`, with its
// margins, spacing, stretch factors and size constraint; `from` is left empty, without
// margins. Returns false for a kind of layout it does not know, leaving `from` as it was.
bool moveItems(QLayout *from, QWidget *to)
{
    QLayout *moved = nullptr;
    // one that was hidden stays hidden when it changes parent
    QVector<QPair<QWidget *, bool>> widgets;
    for (QWidget *widget : laidOutWidgets(from))
        widgets << qMakePair(widget, widget->isHidden());

    if (auto *grid = qobject_cast<QGridLayout *>(from)) {
        auto *cells = new QGridLayout(to);
        cells->setHorizontalSpacing(grid->horizontalSpacing());
        cells->setVerticalSpacing(grid->verticalSpacing());
        cells->setOriginCorner(grid->originCorner());
        for (int row = 0; row < grid->rowCount(); ++row) {
            cells->setRowStretch(row, grid->rowStretch(row));
            cells->setRowMinimumHeight(row, grid->rowMinimumHeight(row));
            grid->setRowStretch(row, 0);
        }
        for (int column = 0; column < grid->columnCount(); ++column) {
            cells->setColumnStretch(column, grid->columnStretch(column));
            cells->setColumnMinimumWidth(column, grid->columnMinimumWidth(column));
            grid->setColumnStretch(column, 0);
        }
        while (grid->count() > 0) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(0, &row, &column, &rows, &columns);
            QLayoutItem *item = grid->takeAt(0);
            if (QLayout *child = item->layout())
                cells->addLayout(child, row, column, rows, columns, item->alignment());
            else
                cells->addItem(item, row, column, rows, columns, item->alignment());
        }
        moved = cells;
    } else if (auto *box = qobject_cast<QBoxLayout *>(from)) {
        QBoxLayout *line = newBoxLayout(box->direction(), to);
        line->setSpacing(box->spacing());
        while (box->count() > 0) {
            const int stretch = box->stretch(0);
            QLayoutItem *item = box->takeAt(0);
            if (QLayout *child = item->layout())
                line->addLayout(child, stretch);
            else
                line->addItem(item);
            line->setStretch(line->count() - 1, stretch);
        }
        moved = line;
    } else {
        return false;
    }
    moved->setObjectName(from->objectName());
    moved->setContentsMargins(from->contentsMargins());
    moved->setSizeConstraint(from->sizeConstraint());
    from->setContentsMargins(0, 0, 0, 0);
    from->setSizeConstraint(QLayout::SetDefaultConstraint);
    for (const auto &widget : qAsConst(widgets)) {
        if (widget.first->parentWidget() != to)
            widget.first->setParent(to);
        widget.first->setHidden(widget.second);
    }
    return true;
}

// Puts the window's content into a scroll area. Run as the window is first shown: polished and
// laid out at the size it opens with, which its content then keeps at least.
void wrapInScrollArea(QWidget *window)
{
    QLayout *form = window->layout();
    if (!form)
        return;
    form->activate();
    const QSize opening = window->size().expandedTo(window->minimumSizeHint());

    auto *area = new FocusScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        if (!main->centralWidget()) {
            delete area;
            return;
        }
        // the central widget at the size it has when the window opens
        main->resize(opening);
        form->setGeometry(main->rect());
        QWidget *content = main->centralWidget();
        const QSize size = content->size();
        main->takeCentralWidget();
        area->setWidget(content);
        content->setMinimumSize(size.expandedTo(content->minimumSize()));
        main->setCentralWidget(area);
    } else {
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("content"));
        if (!moveItems(form, content)) {
            delete content;
            delete area;
            return;
        }
        content->setMinimumSize(opening);
        area->setWidget(content);
        if (auto *grid = qobject_cast<QGridLayout *>(form))
            grid->addWidget(area, 0, 0);
        else
            form->addWidget(area);
    }
    window->setProperty(FitArea, QVariant::fromValue<QObject *>(area));
    // the scroll area's widget shows the window's background, as the form did
    area->widget()->setAutoFillBackground(false);
    // the window's least size is now the scroll area's
    form->activate();
    window->resize(opening);
}

// The frame the window had when it was last hidden, else the one known now.
QMargins lastFrame(const QWidget *window)
{
    const QMargins last = window->property(FitFrame).value<QMargins>();
    return last.isNull() ? frameMargins(window) : last;
}

// The place a window left at `left` (its frame's top left) is given again: the nearest one
// with its whole frame inside the available area.
QPoint placeInside(const QWidget *window, QPoint left)
{
    const QRect area = window->screen()->availableGeometry();
    const QSize outer = window->size().grownBy(lastFrame(window));
    return QPoint(qBound(area.left(), left.x(), area.right() + 1 - outer.width()),
                  qBound(area.top(), left.y(), area.bottom() + 1 - outer.height()));
}

// Gives a window that is shown again the place it had when it was hidden, its whole frame
// inside the available area. A window manager places a window that is mapped anew as a new
// one, unless the program asks for a place: the toolkit asks only for one the program set,
// and one the user moved the window to is not.
void placeAgain(QWidget *window)
{
    const QVariant left = window->property(FitPlace);
    if (!left.isValid() || !window->screen())
        return;
    const QPoint place = placeInside(window, left.toPoint());
    // The place is the frame's, and the window manager is told so. The toolkit keeps it as the
    // window's own until the window manager has framed the window (as it does for a window that
    // the window manager let go), so that it sends nothing else as the window is shown.
    window->setGeometry(QRect(place, window->size()));
    if (QWindow *handle = window->windowHandle())
        handle->setFramePosition(place);
    // The toolkit may have told the window manager before it knew the frame again, and then
    // the place was taken for the window's own: it is checked once the frame is known.
    window->setProperty(FitPlaceDue, true);
}

// Once the toolkit knows the window's frame again, as it was when the window was hidden (while
// the window manager frames the window anew it may report none, or passing values), the frame
// stands where placeAgain put it.
void checkPlace(QWidget *window)
{
    if (!window->property(FitPlaceDue).toBool() || !window->isVisible())
        return;
    const QMargins frame = knownFrame(window->windowHandle());
    if (frame.isNull() || frame != lastFrame(window))
        return;
    window->setProperty(FitPlaceDue, false);
    const QPoint place = placeInside(window, window->property(FitPlace).toPoint());
    if (window->frameGeometry().topLeft() != place)
        window->move(place);
}

// Wraps each window it watches as the window is first shown, and bounds it to its screen
// each time it is shown, where it was when it was hidden. Windows that are never shown cost
// nothing.
class ScreenBound : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show: {
            const bool first = window->property(FitPending).toBool();
            if (first) {
                window->setProperty(FitPending, false);
                wrapInScrollArea(window);
            }
            // a window manager frames the window only after this: until then the fit
            // reckons with the frame it had, or with that of another window, or none
            window->setProperty(FitFramed, false);
            boundToScreen(window, wantedSize(window, first));
            if (!first && !event->spontaneous()) // not as it is restored from minimised
                placeAgain(window);
            break;
        }
        case QEvent::Hide:
            // not when the window manager hides it (minimised)
            if (!event->spontaneous()) {
                window->setProperty(FitPlace, window->pos());
                if (const QWindow *handle = window->windowHandle())
                    window->setProperty(FitFrame, QVariant::fromValue(knownFrame(handle)));
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // the window manager has framed the window: fit again with its own frame
            if (!window->property(FitFramed).toBool() && window->isVisible()
                && !knownFrame(window->windowHandle()).isNull()) {
                window->setProperty(FitFramed, true);
                boundToScreen(window, window->property(FitWanted).toSize());
            }
            checkPlace(window);
            break;
        default:
            break;
        }
        return false;
    }
};

ScreenBound *screenBound()
{
    // lives with the application object, so it outlives every window it watches
    static QPointer<ScreenBound> bound;
    if (!bound)
        bound = new ScreenBound(QCoreApplication::instance());
    return bound;
}

} // namespace

void fitToScreen(QWidget *window)
{
    if (!window->layout() || window->property(FitPending).isValid())
        return;
    window->setProperty(FitPending, true);
    window->installEventFilter(screenBound());
}
