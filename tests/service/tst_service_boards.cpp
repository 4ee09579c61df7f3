/*
 * Drives the service window's register panel against emulated USB boards from an EmuTestbed. Each
 * test adds zero to two boards, searches for or selects one through the interface combos, and
 * clicks read or write. It then checks the combos, the link's selection, the board's registers and
 * the exact request bytes the board received. Results arrive on the panel's own thread, so every
 * transfer is awaited by polling panelBusy() before widgets or boards are inspected.
 * MessageBoxCloser collects and dismisses error boxes, so failure tests can compare their texts.
 */
#include <memory>

#include <QtTest>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include "controls.h"
#include "emuboard.h"
#include "messageboxcloser.h"
#include "service_block.h"
#include "ui_service_block.h"

namespace {

// Device names worked out by hand: vendor, product, bus, address in hexadecimal, each + blank.
const EmuBoardOptions FirstBoard{0x2976, 0x0001, 1, 2, false};
const QString FirstName = QStringLiteral("2976 1 1 2 ");
const EmuBoardOptions SecondBoard{0x2976, 0x0005, 3, 12, false};
const QString SecondName = QStringLiteral("2976 5 3 c ");

} // namespace

// The window against emulated boards on the real libusb.
class tst_service_boards : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noSearchAtStart();
    void search_data();
    void search();
    void choiceSelectsBoard();
    void read_data();
    void read();
    void write_data();
    void write();
    void failures_data();
    void failures();
    void otherInterfacesKeepListUntilBack();
    void searchIgnoredAwayFromUsb();
    void panelWaitsOffGuiThread();

private:
    void addBoards(int count);

    // Owns the emulated boards; first and second point into it and are valid only until cleanup
    // resets it.
    std::unique_ptr<EmuTestbed> testbed;
    std::unique_ptr<service_block> window;
    // Borrowed from window and never deleted here.
    Ui_service_block *ui = nullptr;
    EmuBoard *first = nullptr;
    EmuBoard *second = nullptr;
};

// Runs before each test, so every test starts with no boards and a window that has not searched
// yet.
void tst_service_boards::init()
{
    testbed = std::make_unique<EmuTestbed>();
    window = std::make_unique<service_block>(nullptr);
    ui = window->ui;
    // a silent board must not hold a test for the product's five seconds
    window->link.transferTimeoutMs = 200;
}

// The window is destroyed before the testbed, so whatever it still holds on a board is given up
// while the boards exist. The pointers are cleared so no later test can reach freed boards.
void tst_service_boards::cleanup()
{
    window.reset();
    ui = nullptr;
    first = second = nullptr;
    testbed.reset();
}

// Adds FirstBoard when count is at least 1 and SecondBoard when it is at least 2; a count of 0
// leaves both pointers null.
void tst_service_boards::addBoards(int count)
{
    if (count >= 1)
        first = &testbed->addBoard(FirstBoard);
    if (count >= 2)
        second = &testbed->addBoard(SecondBoard);
}

void tst_service_boards::noSearchAtStart()
{
    addBoards(1);
    first->setReg(4, 0x42);
    // Construction alone never searches: the combo stays empty and currentInterface is -1, yet a
    // read of register 4 still reaches the single board.
    service_block late(nullptr); // built with the board already attached
    auto *devices = late.findChild<QComboBox *>(QStringLiteral("flag_currentInterface"));
    QVERIFY(devices);
    QCOMPARE(devices->count(), 0);
    QVERIFY(late.link.deviceNames().isEmpty());
    QVERIFY(late.link.selectedDevice().isEmpty());
    QCOMPARE(late.flag(QStringLiteral("currentInterface")), -1);

    // The only board opens all the same.
    MessageBoxCloser closer;
    late.findChild<QSpinBox *>(QStringLiteral("flag_RegisterNumber"))->setValue(4);
    late.findChild<QPushButton *>(QStringLiteral("ButtonReadRegister"))->click();
    QTRY_VERIFY(!late.panelBusy()); // the result comes from the panel's own thread
    QCOMPARE(closer.texts(), QStringList{});
    QCOMPARE(late.findChild<QSpinBox *>(QStringLiteral("SpinRegisterValue"))->value(), 0x42);
}

void tst_service_boards::search_data()
{
    QTest::addColumn<int>("boards");
    QTest::addColumn<bool>("byButton"); // else by switching the interface back to "Atmel"
    QTest::addColumn<QStringList>("names");

    QTest::newRow("none, button") << 0 << true << QStringList{};
    QTest::newRow("one, button") << 1 << true << QStringList{FirstName};
    QTest::newRow("two, button") << 2 << true << QStringList{FirstName, SecondName};
    QTest::newRow("none, interface") << 0 << false << QStringList{};
    QTest::newRow("one, interface") << 1 << false << QStringList{FirstName};
    QTest::newRow("two, interface") << 2 << false << QStringList{FirstName, SecondName};
}

void tst_service_boards::search()
{
    QFETCH(int, boards);
    QFETCH(bool, byButton);
    QFETCH(QStringList, names);

    addBoards(boards);
    if (byButton) {
        ui->search_interface->click();
    } else {
        // Leaving index 0 first is needed, because setting a QComboBox to its current index emits
        // no change and would start no search.
        ui->flag_interfaceCheck->setCurrentIndex(1);
        ui->flag_interfaceCheck->setCurrentIndex(0);
    }

    const QStringList items = comboItems(ui->flag_currentInterface);
    // in the order the USB layer lists them, which the window must keep
    QCOMPARE(items, window->link.deviceNames());
    // The USB layer's order is not fixed, so only the sorted list is matched against names, which
    // the data rows give in sorted order.
    QStringList sorted = items;
    sorted.sort();
    QCOMPARE(sorted, names);
    // With no boards, currentInterface is -1 and items.value(0) yields an empty string, which the
    // link's selection and the combo's text must both equal.
    QCOMPARE(window->flag(QStringLiteral("currentInterface")), names.isEmpty() ? -1 : 0);
    QCOMPARE(window->link.selectedDevice(), items.value(0));
    QCOMPARE(ui->flag_currentInterface->currentText(), items.value(0));
    QCOMPARE(window->link.interfaceIndex(), 0);
    QCOMPARE(window->flag(QStringLiteral("interfaceCheck")), 0);
    // A search must neither add nor drop entries of the window's flag table.
    QCOMPARE(window->serviceFlags.size(), 16);
}

void tst_service_boards::choiceSelectsBoard()
{
    addBoards(2);
    first->setReg(7, 0x11);
    second->setReg(7, 0x22);
    ui->search_interface->click();
    QCOMPARE(ui->flag_currentInterface->count(), 2);

    // Picks whichever of indices 0 and 1 is not current, so setCurrentIndex really changes the
    // index and the window reacts.
    const int other = 1 - ui->flag_currentInterface->currentIndex();
    ui->flag_currentInterface->setCurrentIndex(other);
    const QString chosen = ui->flag_currentInterface->itemText(other);
    QCOMPARE(window->link.selectedDevice(), chosen);
    QCOMPARE(window->flag(QStringLiteral("currentInterface")), other);

    MessageBoxCloser closer;
    ui->flag_RegisterNumber->setValue(7);
    ui->ButtonReadRegister->click();
    QTRY_VERIFY(!window->panelBusy()); // the result comes from the panel's own thread
    QCOMPARE(closer.count(), 0);
    // Which board sits at which index follows the USB order, so the expected value is chosen from
    // the name of the picked entry.
    QCOMPARE(ui->SpinRegisterValue->value(), chosen == SecondName ? 0x22 : 0x11);
}

void tst_service_boards::read_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("value");

    QTest::newRow("register 0") << 0 << 0x3c;
    QTest::newRow("register 255") << 255 << 0xa5;
    QTest::newRow("register 256, high address byte") << 256 << 0x81;
    // 16383 sets every address bit below the 0x80 flag: its high byte goes out as 0xbf and its low
    // byte as 0xff.
    QTest::newRow("last register") << 16383 << 0xff;
    QTest::newRow("zero") << 290 << 0x00;
}

void tst_service_boards::read()
{
    QFETCH(int, reg);
    QFETCH(int, value);

    addBoards(1);
    first->setReg(reg, uint8_t(value));
    ui->SpinRegisterValue->setValue(0x5a); // the read has to replace it

    // No search: with one board the empty choice opens it.
    MessageBoxCloser closer;
    ui->flag_RegisterNumber->setValue(reg);
    ui->ButtonReadRegister->click();
    QTRY_VERIFY(!window->panelBusy()); // the result comes from the panel's own thread
    QCOMPARE(closer.texts(), QStringList{});
    QCOMPARE(ui->SpinRegisterValue->value(), value);
    // 0x20 and 0x01 are bits 5 and 0; for example 0xa5 checks both boxes, while 0x81 checks only
    // cbxRegByte0.
    QCOMPARE(ui->cbxRegByte5->isChecked(), bool(value & 0x20));
    QCOMPARE(ui->cbxRegByte0->isChecked(), bool(value & 0x01));

    const auto exchanges = first->exchanges();
    QCOMPARE(int(exchanges.size()), 1);
    // A read is five bytes: 0x15, 3, the high address byte with 0x80 set, the low byte, and a 0
    // data byte. Register 256 gives {0x15, 3, 0x81, 0x00, 0}.
    const std::vector<uint8_t> request{0x15, 3, uint8_t((reg >> 8) | 0x80), uint8_t(reg & 0xff), 0};
    QVERIFY(exchanges[0].request == request);
}

void tst_service_boards::write_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("boxes");

    QTest::newRow("a5") << 0x123 << 0xa5;
    QTest::newRow("every box unchecked writes 0") << 3 << 0x00;
    QTest::newRow("every box checked") << 16383 << 0xff;
}

void tst_service_boards::write()
{
    QFETCH(int, reg);
    QFETCH(int, boxes);

    addBoards(1);
    // The register starts at the complement of the value to write, so every bit must change and a
    // lost write cannot pass.
    first->setReg(reg, uint8_t(~boxes));
    ui->SpinRegisterValue->setValue(boxes);

    MessageBoxCloser closer;
    ui->flag_RegisterNumber->setValue(reg);
    ui->ButtonWriteRegister->click();
    QTRY_VERIFY(!window->panelBusy()); // the result comes from the panel's own thread
    QCOMPARE(closer.texts(), QStringList{});
    QCOMPARE(int(first->reg(reg)), boxes);
    const auto exchanges = first->exchanges();
    QCOMPARE(int(exchanges.size()), 1);
    // A write differs from a read only in the high byte, which lacks 0x80, and in the data byte.
    // Register 0x123 with 0xa5 gives {0x15, 3, 0x01, 0x23, 0xa5}.
    const std::vector<uint8_t> request{0x15, 3, uint8_t(reg >> 8), uint8_t(reg & 0xff),
                                       uint8_t(boxes)};
    QVERIFY(exchanges[0].request == request);
}

void tst_service_boards::failures_data()
{
    QTest::addColumn<int>("boards");
    QTest::addColumn<int>("fault"); // EmuFault of the first board
    QTest::addColumn<int>("interfaceIndex");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("requests"); // what reached the first board

    // Reads expect error text 0 and writes 165. Requests is 1 only where the board got the request
    // but its reply was missing or short.
    const int none = int(EmuFault::None);
    // With two boards and no choice made, the transfer fails, unlike the single-board case in
    // read.
    QTest::newRow("two boards, none chosen")
        << 2 << none << 0 << false << "USB interface error 0" << 0;
    QTest::newRow("no board, write") << 0 << none << 0 << true << "USB interface error 165" << 0;
    QTest::newRow("silent board") << 1 << int(EmuFault::Silent) << 0 << false
                                  << "USB interface error 0" << 1;
    QTest::newRow("short reply") << 1 << int(EmuFault::ShortReply) << 0 << false
                                 << "USB interface error 0" << 1;
    QTest::newRow("claim refused, write")
        << 1 << int(EmuFault::RefuseClaim) << 0 << true << "USB interface error 165" << 0;
    QTest::newRow("FPGA interface sends nothing")
        << 1 << none << 1 << false << "USB interface error 0" << 0;
    QTest::newRow("STM32 interface, write")
        << 1 << none << 2 << true << "USB interface error 165" << 0;
}

void tst_service_boards::failures()
{
    QFETCH(int, boards);
    QFETCH(int, fault);
    QFETCH(int, interfaceIndex);
    QFETCH(bool, write);
    QFETCH(QString, message);
    QFETCH(int, requests);

    addBoards(boards);
    if (first) {
        first->setReg(9, 0x77);
        // Only the ShortReply fault uses this length; it is set on every row so that the rows
        // differ only in the fault.
        first->setShortReplyBytes(3);
        first->setFault(EmuFault(fault));
    }
    ui->flag_interfaceCheck->setCurrentIndex(interfaceIndex);
    ui->flag_RegisterNumber->setValue(9);
    ui->SpinRegisterValue->setValue(0xa5);

    MessageBoxCloser closer;
    (write ? ui->ButtonWriteRegister : ui->ButtonReadRegister)->click();
    QTRY_VERIFY(!window->panelBusy()); // the result comes from the panel's own thread
    // Exactly one box per failure, holding the row's text.
    QCOMPARE(closer.texts(), QStringList{message});
    // After a failure the value spin, the board's register 9 and its claim are all left as they
    // were.
    QCOMPARE(ui->SpinRegisterValue->value(), 0xa5);
    if (first) {
        QCOMPARE(first->counters().requests, requests);
        QCOMPARE(int(first->reg(9)), 0x77);
        QVERIFY(!first->claimed());
    }
}

void tst_service_boards::otherInterfacesKeepListUntilBack()
{
    addBoards(1);
    ui->search_interface->click();
    QCOMPARE(comboItems(ui->flag_currentInterface), QStringList{FirstName});

    // Indices 3 and 4 change the interface index but leave the found board listed and selected.
    for (int index : {3, 4}) {
        ui->flag_interfaceCheck->setCurrentIndex(index);
        QCOMPARE(comboItems(ui->flag_currentInterface), QStringList{FirstName});
        QCOMPARE(window->link.selectedDevice(), FirstName);
        QCOMPARE(window->link.interfaceIndex(), index);
    }

    // with the list kept, a transfer still fails: only "Atmel" transfers
    MessageBoxCloser closer;
    ui->ButtonReadRegister->click();
    QTRY_VERIFY(!window->panelBusy()); // the result comes from the panel's own thread
    QCOMPARE(closer.texts(), QStringList{"USB interface error 0"});
    QCOMPARE(first->counters().requests, 0);

    // back at "Atmel" the boards are searched again
    testbed->unplug(*first);
    ui->flag_interfaceCheck->setCurrentIndex(0);
    QCOMPARE(ui->flag_currentInterface->count(), 0);
    QVERIFY(window->link.selectedDevice().isEmpty());
    QCOMPARE(window->flag(QStringLiteral("currentInterface")), -1);
}

void tst_service_boards::searchIgnoredAwayFromUsb()
{
    addBoards(1);
    // Index 2 fills the combo with its own list; the search button must leave that list as it is
    // and not add the emulated board.
    ui->flag_interfaceCheck->setCurrentIndex(2);
    const QStringList serial = comboItems(ui->flag_currentInterface);
    ui->search_interface->click();
    QCOMPARE(comboItems(ui->flag_currentInterface), serial);
    QVERIFY(!serial.contains(FirstName));
    QCOMPARE(window->link.interfaceIndex(), 2);
}

// A silent board holds neither the click nor the window's end: the read waits on its own
// thread, the panel shows that it waits, and closing stops it.
void tst_service_boards::panelWaitsOffGuiThread()
{
    addBoards(1);
    first->setFault(EmuFault::Silent);
    window->link.transferTimeoutMs = 5000; // the product's
    MessageBoxCloser closer;
    QElapsedTimer clock;
    clock.start();
    ui->ButtonReadRegister->click();
    // The click must return almost at once, although the board never answers and the timeout is
    // five seconds.
    QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(window->panelBusy());
    QVERIFY(!ui->ButtonReadRegister->isEnabled());
    QVERIFY(!ui->ButtonWriteRegister->isEnabled());
    // Waits until the request has reached the board, so the window is destroyed in the middle of a
    // transfer.
    QTRY_COMPARE(first->counters().requests, 1);
    clock.restart();
    window.reset();
    // Destroying the window must stop the waiting transfer well inside the 5000 ms timeout.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(closer.texts(), QStringList{}); // a result for a window that is gone shows nothing
    QVERIFY(!first->claimed());
}

QTEST_MAIN(tst_service_boards)
#include "tst_service_boards.moc"
