#include "service_block.h"

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QMessageBox>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QThread>

#include "ui_service_block.h"

namespace {

constexpr quint16 FpgaPortVendor = 0x2341;
constexpr quint16 Stm32PortVendor = 0x0483;

// Box k stands for bit k of the panel's register value.
std::array<QCheckBox *, 8> bitBoxes(const Ui_service_block *ui)
{
    return {ui->cbxRegByte0, ui->cbxRegByte1, ui->cbxRegByte2, ui->cbxRegByte3,
            ui->cbxRegByte4, ui->cbxRegByte5, ui->cbxRegByte6, ui->cbxRegByte7};
}

bool classIs(const QObject *object, const char *name)
{
    return QString::fromLatin1(object->metaObject()->className()).contains(QLatin1String(name));
}

} // namespace

service_block::service_block(QWidget *parent) : QWidget(parent)
{
    ui = new Ui_service_block;
    ui->setupUi(this);

    setWindowTitle(QStringLiteral("Service settings"));
    ui->flag_speedCom->hide();
    ui->label_KP->hide();
    ui->text_pause->setText(QStringLiteral("Read/write pause (ms)"));

    // Every descendant, level by level, the controls' inner children included.
    QObjectList all{this};
    for (int i = 0; i < all.size(); ++i)
        all += all.at(i)->children();

    for (QObject *object : qAsConst(all)) {
        const QString name = object->objectName();
        if (name.contains(QLatin1String("flag"))) {
            const QString key = name.mid(5);
            if (classIs(object, "QCheckBox")) {
                if (auto *box = qobject_cast<QCheckBox *>(object)) {
                    connect(box, &QCheckBox::stateChanged, this, &service_block::changeFlag);
                    serviceFlags.insert(key, box->isChecked() ? 1 : 0);
                }
            }
            if (classIs(object, "QComboBox")) {
                if (auto *combo = qobject_cast<QComboBox *>(object)) {
                    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                            &service_block::changeFlag);
                    serviceFlags.insert(key, combo->currentIndex());
                }
            }
            if (classIs(object, "QSpinBox")) {
                if (auto *spin = qobject_cast<QSpinBox *>(object)) {
                    connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                            &service_block::changeFlag);
                    serviceFlags.insert(key, spin->value());
                }
            }
        }
        if (name.contains(QLatin1String("cbxRegByte"))) {
            if (auto *box = qobject_cast<QCheckBox *>(object))
                connect(box, &QCheckBox::stateChanged, this, &service_block::change_Value);
        }
    }

    const QList<QWidget *> hidden{
        ui->Button_ICFILE,   ui->GrRWRegister,     ui->flag_AutoPause, ui->flag_ReadStyle,
        ui->text_read,       ui->flag_WriteStyle,  ui->text_write,     ui->flag_ServiceBits,
        ui->flag_StatusBits, ui->flag_ConfigCheck, ui->Info,           ui->flag_RepeatRead};
    for (QWidget *w : hidden)
        w->hide();

    resize(330, 300);

    // Only the USB board transfers; the other interfaces stay reachable from the closed combo.
    if (auto *list = qobject_cast<QListView *>(ui->flag_interfaceCheck->view())) {
        for (int row = 1; row <= 4; ++row)
            list->setRowHidden(row, true);
    }
    // Already 0: no search at start, so the device list and the chosen device stay empty.
    ui->flag_interfaceCheck->setCurrentIndex(0);
}

service_block::~service_block()
{
    stopPanel();
    delete ui;
}

void service_block::stopPanel()
{
    if (!panelThread)
        return;
    panelStop = true; // a silent board must not hold up the end of the program
    panelThread->wait();
    delete panelThread;
    panelThread = nullptr;
    ++panelRun; // its result, queued already or not, is dropped
    showPanelWaiting(false);
}

int service_block::flag(const QString &key) const
{
    return serviceFlags.value(key, 0);
}

QMap<QString, int> service_block::flagsSnapshot() const
{
    return serviceFlags;
}

void service_block::changeFlag(int val)
{
    QObject *control = sender();
    if (!control)
        return;
    const QString name = control->objectName();
    const QString key = name.mid(5);

    if (classIs(control, "QCheckBox"))
        serviceFlags.insert(key, val == Qt::Checked ? 1 : val);
    else if (classIs(control, "QComboBox") || classIs(control, "QSpinBox"))
        serviceFlags.insert(key, val);

    if (classIs(control, "QComboBox") && name.contains(QLatin1String("interfaceCheck")))
        link.setInterfaceIndex(val);

    if (name.contains(QLatin1String("flag_interfaceCheck"))) {
        switch (val) {
        case 0:
            searchBoards();
            break;
        case 1:
            listSerialPorts(FpgaPortVendor);
            break;
        case 2:
            listSerialPorts(Stm32PortVendor);
            break;
        default:
            break; // "COM" and "USB3" keep the list; the link refuses them anyway
        }
    }

    if (name.contains(QLatin1String("flag_currentInterface")))
        chooseDevice(ui->flag_currentInterface->currentText());

    if (name.contains(QLatin1String("flag_speedCom")))
        link.setComSpeed(ui->flag_speedCom->currentText().toInt());
}

void service_block::on_ButtonReadRegister_clicked()
{
    startPanelOperation(false);
}

void service_block::on_ButtonWriteRegister_clicked()
{
    startPanelOperation(true);
}

void service_block::startPanelOperation(bool write)
{
    if (panelThread)
        return; // one at a time: the buttons are disabled until the result is shown
    const int number = ui->flag_RegisterNumber->value();
    // A failed read shows this 0 as is: the link leaves the byte untouched.
    const uchar value = write ? valueOfBoxes() : 0;
    panelStop = false;
    const quint64 run = ++panelRun;
    panelThread = QThread::create([this, run, write, number, value] {
        uchar byte = value;
        const bool done = write ? link.writeRegister(number, &byte, &panelStop)
                                : link.readRegister(number, &byte, &panelStop);
        QMetaObject::invokeMethod(
            this,
            [this, run, write, done, byte] {
                if (run == panelRun)
                    showPanelResult(write, done, byte);
            },
            Qt::QueuedConnection);
    });
    showPanelWaiting(true);
    panelThread->start();
}

void service_block::showPanelResult(bool write, bool done, uchar value)
{
    panelThread->wait(); // it has sent its result as its last act
    delete panelThread;
    panelThread = nullptr;
    showPanelWaiting(false);
    if (!done)
        showLinkError(value);
    else if (!write)
        ui->SpinRegisterValue->setValue(value);
}

void service_block::showPanelWaiting(bool waiting)
{
    ui->ButtonReadRegister->setEnabled(!waiting);
    ui->ButtonWriteRegister->setEnabled(!waiting);
    if (waiting)
        ui->GrRWRegister->setCursor(Qt::BusyCursor);
    else
        ui->GrRWRegister->unsetCursor();
}

void service_block::on_SpinRegisterValue_valueChanged(int value)
{
    // Each box that flips sets the spin box from all boxes; the nested call then finds every
    // box already matching, so boxes and value end equal.
    const auto boxes = bitBoxes(ui);
    for (int k = 0; k < 8; ++k)
        boxes[k]->setChecked((value >> k) & 1);
}

void service_block::change_Value(int)
{
    QObject *box = sender();
    if (box && box->objectName().contains(QLatin1String("cbxRegByte")))
        ui->SpinRegisterValue->setValue(valueOfBoxes());
}

void service_block::on_search_interface_clicked()
{
    if (ui->flag_interfaceCheck->currentIndex() == 0)
        searchBoards();
}

void service_block::on_flag_currentInterface_currentIndexChanged(const QString &text)
{
    chooseDevice(text);
}

void service_block::searchBoards()
{
    link.searchDevices(); // a failed search leaves the list empty, as one that finds no board
    refillDeviceList();
}

void service_block::listSerialPorts(quint16 vendor)
{
    QStringList ports;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts()) {
        if (port.hasVendorIdentifier() && port.vendorIdentifier() == vendor)
            ports << port.portName();
    }
    link.setDeviceNames(ports);
    link.setComSpeed(ui->flag_speedCom->currentText().toInt());
    refillDeviceList();
}

void service_block::refillDeviceList()
{
    const QStringList names = link.deviceNames();
    // Clearing and the first insertion reach changeFlag and the device slot like a user's choice.
    QComboBox *devices = ui->flag_currentInterface;
    devices->clear();
    for (const QString &name : qAsConst(names))
        devices->insertItem(devices->count(), name);
    chooseDevice(devices->currentText());
}

void service_block::chooseDevice(const QString &name)
{
    link.selectDevice(name);
}

uchar service_block::valueOfBoxes() const
{
    const auto boxes = bitBoxes(ui);
    uchar value = 0;
    for (int k = 0; k < 8; ++k) {
        if (boxes[k]->isChecked())
            value |= uchar(1u << k);
    }
    return value;
}

void service_block::showLinkError(uchar value)
{
    QMessageBox box;
    box.setText(QStringLiteral("USB interface error ") + QString::number(value));
    box.exec();
}
