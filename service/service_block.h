#ifndef SERVICE_SERVICE_BLOCK_H
#define SERVICE_SERVICE_BLOCK_H

#include <atomic>

#include <QMap>
#include <QString>
#include <QWidget>

#include "usb_link.h"

class QThread;
class Ui_service_block;

// The service settings window: every transfer and file option, the choice of interface and
// board, the one USB link and a panel that reads or writes one register by number.
//
// Settings: serviceFlags maps a settings control's object name without "flag_" to its value
// (check box 0/1, combo index, spin box value). The constructor stores all sixteen keys; later
// stores only replace values. Nothing is kept between runs.
//
// Threads: the window and every slot run on the GUI thread, the only writer of serviceFlags.
// A transfer job takes its own copy with flagsSnapshot() while it is created on the GUI thread
// and reads only that copy on its thread. The link serialises its operations and guards its
// choice itself; the window calls no register operation on the GUI thread: the panel's read or
// write runs on a thread of its own (waiting its turn behind a running job), the buttons stay
// disabled until its result is shown, and stopPanel() or the destructor stops and waits for it.
class service_block : public QWidget
{
    Q_OBJECT

public:
    explicit service_block(QWidget *parent = nullptr);
    ~service_block() override;

    // GUI thread only. A key that nothing stored reads as 0 and is not added.
    int flag(const QString &key) const;
    // GUI thread only: the settings as they stand, for a job to read on its own thread.
    QMap<QString, int> flagsSnapshot() const;
    // GUI thread: true from a click on the panel's "Read" or "Write" until its result is shown.
    bool panelBusy() const { return panelThread != nullptr; }
    // GUI thread: stops the panel's read or write under way, waits for its thread and drops its
    // result, so that no box shows; the buttons are enabled again. Nothing when none runs.
    void stopPanel();

    QMap<QString, int> serviceFlags;
    usb_link link;
    Ui_service_block *ui = nullptr;

private slots:
    void changeFlag(int val);
    void on_ButtonReadRegister_clicked();
    void on_ButtonWriteRegister_clicked();
    void on_SpinRegisterValue_valueChanged(int value);
    void change_Value(int val);
    void on_search_interface_clicked();
    void on_flag_currentInterface_currentIndexChanged(const QString &text);

private:
    void searchBoards();
    void listSerialPorts(quint16 vendor);
    void refillDeviceList();
    void chooseDevice(const QString &name);
    uchar valueOfBoxes() const;
    static void showLinkError(uchar value);
    void startPanelOperation(bool write);
    void showPanelResult(bool write, bool done, uchar value);
    void showPanelWaiting(bool waiting);

    QThread *panelThread = nullptr; // the panel's operation under way; owned
    std::atomic<bool> panelStop{false};
    quint64 panelRun = 0; // GUI thread: counts the panel's operations; a stopped one's result
                          // carries an old count
};

#endif
