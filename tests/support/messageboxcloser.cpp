/*
 * For its lifetime, installs an application-wide event filter that acts on each message box's Show
 * event: it records the box's text and queues a click to answer it. The filter never consumes the
 * event, so the box shows normally.
 */
#include "messageboxcloser.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QCoreApplication>
#include <QEvent>

MessageBoxCloser::MessageBoxCloser(QMessageBox::StandardButton answer) : answer(answer)
{
    QCoreApplication::instance()->installEventFilter(this);
}

MessageBoxCloser::~MessageBoxCloser()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool MessageBoxCloser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto *box = qobject_cast<QMessageBox *>(watched);
    if (!box)
        return false;
    shown << box->text();
    // Queued, so that the box's own exec() loop is running when it is answered.
    const QMessageBox::StandardButton choice = answer;
    // The choice falls back from the requested button to the default button, then the escape
    // button, then the first button; a box with none is closed with done(0).
    QMetaObject::invokeMethod(
        box,
        [box, choice] {
            QAbstractButton *button =
                choice != QMessageBox::NoButton ? box->button(choice) : nullptr;
            if (!button)
                button = box->defaultButton();
            if (!button)
                button = box->escapeButton();
            if (!button && !box->buttons().isEmpty())
                button = box->buttons().constFirst();
            if (button)
                button->click();
            else
                box->done(0);
        },
        Qt::QueuedConnection);
    return false;
}
