/*
 * Shows the text in a modal box and returns once it is closed.
 */
#include "plainmessage.h"

#include <QMessageBox>
#include <QString>

void showPlainMessage(const QString &text)
{
    QMessageBox box;
    box.setText(text);
    box.exec();
}
