#include "wheelguard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace {

bool takesWheelWithFocusOnly(const QObject *object)
{
    return qobject_cast<const QAbstractSpinBox *>(object)
           || qobject_cast<const QComboBox *>(object);
}

class WheelGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // The toolkit hands the focus to a wheel-focus widget under the pointer before the
            // wheel reaches it, which would let the first notch change the value.
            if (takesWheelWithFocusOnly(watched)) {
                auto *control = static_cast<QWidget *>(watched);
                if (control->focusPolicy() == Qt::WheelFocus)
                    control->setFocusPolicy(Qt::StrongFocus);
            }
            break;
        case QEvent::Wheel:
            if (takesWheelWithFocusOnly(watched) && !static_cast<QWidget *>(watched)->hasFocus()) {
                // Kept from the control but left unaccepted, so that its parents get it.
                event->ignore();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void guardWheel(QApplication &app)
{
    app.installEventFilter(new WheelGuard(&app));
}
