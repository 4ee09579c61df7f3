#ifndef TESTS_SUPPORT_MESSAGEBOXCLOSER_H
#define TESTS_SUPPORT_MESSAGEBOXCLOSER_H

#include <QMessageBox>
#include <QObject>
#include <QStringList>

// Answers the message boxes that code under test shows, so that no test waits for a user.
// While an instance lives (make it before the call that may show a box), every QMessageBox
// that is shown has its text recorded and is closed from its own event loop by clicking the
// button `answer`, or, without one, its default, escape or first button.
//
//     MessageBoxCloser boxes;
//     window.ui->ButtonReadRegister->click();      // exec() returns at once
//     QCOMPARE(boxes.texts(), QStringList{"USB interface error 0"});
//
// GUI thread only; link the `testsupport` library.
class MessageBoxCloser : public QObject
{
public:
    explicit MessageBoxCloser(QMessageBox::StandardButton answer = QMessageBox::NoButton);
    ~MessageBoxCloser() override;

    // Texts of the boxes shown so far, in order.
    QStringList texts() const { return shown; }
    int count() const { return shown.size(); }
    void clear() { shown.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMessageBox::StandardButton answer;
    QStringList shown;
};

#endif
