#include "focusscrollarea.h"

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>

#include "part.h"

namespace {

// As much room as the toolkit's own scroll area leaves around a widget it brings into view.
constexpr int ViewMarginPx = 50;

const QLatin1String CaptionSuffix("LabelG");
const QLatin1String ReadOutSuffix("_Expression");

// The field a control shows, by its object name: "ZR_<field>_<map>_<first>_<width>[_I]" for
// a bound control, "<field>_<map>_Expression" for a read-out; empty for any other.
QString fieldOf(const QWidget *control)
{
    QString name = control->objectName();
    if (name.endsWith(ReadOutSuffix)) {
        name.chop(ReadOutSuffix.size());
        const int map = name.lastIndexOf(QLatin1Char('_'));
        return map > 0 ? name.left(map) : QString();
    }
    const std::unique_ptr<part> record(parseFieldName(name));
    return record ? record->name.left(record->name.lastIndexOf(QLatin1Char('_'))) : QString();
}

QLabel *shownCaption(QLayoutItem *item)
{
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label && label->isVisible() && !label->text().isEmpty() ? label : nullptr;
}

// The layout below `layout` that holds `control` itself, with the index of its item there.
QLayout *holderOf(QLayout *layout, const QWidget *control, int *index)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == control) {
            *index = i;
            return layout;
        }
        if (QLayout *child = item->layout()) {
            if (QLayout *found = holderOf(child, control, index))
                return found;
        }
    }
    return nullptr;
}

// The label that leads the control's row: in a row of boxes the first before it, in a grid
// the first in its row before its column; none in a column of boxes.
QLabel *rowCaption(const QWidget *control)
{
    const QWidget *parent = control->parentWidget();
    int index = -1;
    QLayout *layout =
        parent && parent->layout() ? holderOf(parent->layout(), control, &index) : nullptr;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int c = 0; c < column; ++c) {
            if (QLabel *label = shownCaption(grid->itemAtPosition(row, c)))
                return label;
        }
    } else if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
        if (box->direction() != QBoxLayout::LeftToRight
            && box->direction() != QBoxLayout::RightToLeft)
            return nullptr;
        for (int i = 0; i < index; ++i) {
            if (QLabel *label = shownCaption(box->itemAt(i)))
                return label;
        }
    }
    return nullptr;
}

const QWidget *captionOf(const QWidget *control, const QWidget *content)
{
    if (qobject_cast<const QAbstractButton *>(control))
        return nullptr;
    const QString field = fieldOf(control);
    if (!field.isEmpty()) {
        const auto *named = content->findChild<QLabel *>(field + CaptionSuffix);
        if (named && named->isVisible())
            return named;
    }
    return rowCaption(control);
}

// Where a view `view` long, now at `at`, goes along one axis to show `first` to `last`,
// moving as little as it can, with a margin where there is room for one. Where they do not
// fit, the control (`control` to `controlLast`) shows whole, with as much of the rest as fits.
int scrolledTo(int at, int view, int first, int last, int control, int controlLast)
{
    if (last - first + 1 + 2 * ViewMarginPx <= view) {
        first -= ViewMarginPx;
        last += ViewMarginPx;
    }
    if (last - first + 1 <= view) {
        if (first < at)
            return first;
        if (last >= at + view)
            return last + 1 - view;
        return at;
    }
    if (controlLast - control + 1 > view)
        return control;
    return qBound(controlLast + 1 - view, first, control);
}

} // namespace

bool FocusScrollArea::focusNextPrevChild(bool next)
{
    // The toolkit's own brings only the text cursor of a line edit or spin box into view.
    if (!QWidget::focusNextPrevChild(next))
        return false;
    const QWidget *focused = QApplication::focusWidget();
    if (widget() && focused && widget()->isAncestorOf(focused))
        showWithCaption(focused);
    return true;
}

void FocusScrollArea::showWithCaption(const QWidget *control)
{
    const QWidget *content = widget();
    const QRect own(control->mapTo(content, QPoint(0, 0)), control->size());
    QRect wanted = own;
    if (const QWidget *caption = captionOf(control, content))
        wanted |= QRect(caption->mapTo(content, QPoint(0, 0)), caption->size());
    QScrollBar *across = horizontalScrollBar();
    QScrollBar *down = verticalScrollBar();
    across->setValue(scrolledTo(across->value(), viewport()->width(), wanted.left(), wanted.right(),
                                own.left(), own.right()));
    down->setValue(scrolledTo(down->value(), viewport()->height(), wanted.top(), wanted.bottom(),
                              own.top(), own.bottom()));
}
