/*
 * Checks the seven status pages built from their forms: each page's frame and style, and its bound
 * controls against the table in boundControls. For those controls it checks object names,
 * tooltips, captions, row layouts and item lists, and that no register bit is bound twice across
 * pages. A control counts as bound when parseFieldName accepts its object name; boundOn gathers
 * such controls with their part records. BoundPages binds every page into one mapshow register
 * map, so tests can store controls into the GUI image or show an image and read back bytes or
 * values. Bit positions count from the top bit of register 0: firstBit = 8*reg + 7 - hi.
 */
#include <functional>
#include <memory>
#include <vector>

#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTranslator>

#include "imagebytes.h"
#include "docka.h"
#include "dockb.h"
#include "dockc.h"
#include "dockd.h"
#include "dockmain.h"
#include "grallss.h"
#include "grgenserv.h"
#include "mapshow.h"
#include "part.h"

namespace {

// Builds a fresh, unparented page by class name, and the caller owns it. A name missing from the
// map yields an empty std::function, whose call throws std::bad_function_call, so only names from
// PageNames and the table are passed.
std::unique_ptr<QWidget> makePage(const QString &name)
{
    static const QMap<QString, std::function<QWidget *()>> factories{
        {"dockA", [] { return new dockA; }},         {"dockB", [] { return new dockB; }},
        {"dockC", [] { return new dockC; }},         {"dockD", [] { return new dockD; }},
        {"dockMain", [] { return new dockMain; }},   {"GrAllSS", [] { return new GrAllSS; }},
        {"GrGenServ", [] { return new GrGenServ; }},
    };
    return std::unique_ptr<QWidget>(factories.value(name)());
}

const QStringList PageNames{"dockA", "dockB", "dockC", "dockD", "dockMain", "GrAllSS", "GrGenServ"};

// One bound control as the page tables give it: register of the highest bit, highest and
// lowest bit within it, class, and the caption (the box's own text or its LabelG's text).
struct Bound
{
    const char *page;
    const char *field;
    // The register holding the field's highest bit; hi and lo are bit positions 7..0 inside it,
    // with hi >= lo in every entry.
    int reg;
    int hi;
    int lo;
    // Exact Qt class name expected from the control's metaObject()->className().
    const char *cls;
    const char *caption;
    // True only for the two spin boxes, whose rows add a line edit named after the field plus
    // _Expression.
    bool readout = false;
    // Combo items in order; empty for other classes.
    QStringList items = {};
};

const char *const Box = "QCheckBox";
const char *const Combo = "QComboBox";
const char *const Line = "QLineEdit";
const char *const Spin = "QSpinBox";

const std::vector<Bound> &boundControls()
{
    // Several fields share a register; for example, register 287 holds ChA_AAD_DT_out in bits 3..0
    // and ChB_AAD_DT_out in bits 7..4. Captions repeat across pages. The entries number 22 on the
    // dock pages, 25 on GrGenServ and 31 on GrAllSS, the sum everyBoundControlListed expects.
    static const std::vector<Bound> table{
        {"dockMain", "ChA_AOK_CFG", 3, 3, 3, Box, "Channel \"A\" AOK"},
        {"dockMain", "ChB_AOK_CFG", 3, 2, 2, Box, "Channel \"B\" AOK"},
        {"dockMain", "ChC_AOK_CFG", 3, 1, 1, Box, "Channel \"C\" AOK"},
        {"dockMain", "ChD_AOK_CFG", 3, 0, 0, Box, "Channel \"D\" AOK"},
        {"dockA", "ChA_EXE_AOK_CFG", 15, 2, 2, Box, "Tuning execute AOK"},
        {"dockA", "ChA_LPF_ACS_AOK_CFG", 15, 0, 0, Box, "LPF autocalibration AOK"},
        {"dockA", "ChA_PLL_LI_AOK_CFG", 15, 4, 4, Box, "PLL status AOK"},
        {"dockA", "ChA_AAD_AOK_CFG", 15, 1, 1, Box, "Active antenna AOK"},
        {"dockA", "ChA_PLL_VC_AOK_CFG", 15, 3, 3, Box, "VCO voltage level AOK"},
        {"dockB", "ChB_PLL_VC_AOK_CFG", 37, 3, 3, Box, "VCO voltage level AOK"},
        {"dockB", "ChB_EXE_AOK_CFG", 37, 2, 2, Box, "Tuning execute AOK"},
        {"dockB", "ChB_LPF_ACS_AOK_CFG", 37, 0, 0, Box, "LPF autocalibration AOK"},
        {"dockB", "ChB_PLL_LI_AOK_CFG", 37, 4, 4, Box, "PLL status AOK"},
        {"dockB", "ChB_AAD_AOK_CFG", 37, 1, 1, Box, "Active antenna AOK"},
        {"dockC", "ChC_AAD_AOK_CFG", 59, 1, 1, Box, "Active antenna AOK"},
        {"dockC", "ChC_EXE_AOK_CFG", 59, 2, 2, Box, "Tuning execute AOK"},
        {"dockC", "ChC_PLL_VC_AOK_CFG", 59, 3, 3, Box, "VCO voltage level AOK"},
        {"dockC", "ChC_LPF_ACS_AOK_CFG", 59, 0, 0, Box, "LPF autocalibration AOK"},
        {"dockC", "ChC_PLL_LI_AOK_CFG", 59, 4, 4, Box, "PLL status AOK"},
        {"dockD", "ChD_EXE_AOK_CFG", 86, 0, 0, Box, "Tuning execute AOK"},
        {"dockD", "ChD_PLL_LI_AOK_CFG", 86, 2, 2, Box, "PLL status AOK"},
        {"dockD", "ChD_PLL_VC_AOK_CFG", 86, 1, 1, Box, "VCO voltage level AOK"},

        {"GrGenServ", "CFB_LDO_EN", 109, 2, 2, Box, "Clk freq buffer voltage regulator"},
        {"GrGenServ", "RS_EN", 109, 6, 6, Box, "Reference current source"},
        {"GrGenServ", "CFB_EN", 109, 3, 3, Box, "Clk frequency buffer"},
        {"GrGenServ", "CLK_ADC_EN", 109, 1, 1, Box, "ADC sampling frequency"},
        {"GrGenServ", "CL_E2C_EN", 109, 7, 7, Box, "Control logic ECL to CMOS former"},
        {"GrGenServ", "FS_IN_EN", 109, 0, 0, Box, "External sampling freq input"},
        {"GrGenServ", "LNA_RC_AUTO", 110, 6, 6, Box,
         "LNA_RC bits automatic selection depending from Flo"},
        {"GrGenServ",
         "CFB_LVDS_CC_BUF",
         111,
         5,
         4,
         Combo,
         "Current",
         false,
         {"0.30 mA", "0.45 mA", "0.60 mA", "0.75 mA"}},
        {"GrGenServ",
         "CFB_LVDS_MODE",
         111,
         3,
         3,
         Combo,
         "Reference current source",
         false,
         {"from internal resistor", "from external resistor"}},
        {"GrGenServ",
         "CFB_LVDS_VC",
         111,
         2,
         0,
         Combo,
         "Output voltage",
         false,
         {"V12", "1.1125V", "1.1500V", "1.1750V", "1.2000V", "1.2250V", "1.2500V", "1.2750V"}},
        {"GrGenServ", "CFB_LOTest_ON", 110, 2, 2, Box, "CFB LO test frequency"},
        {"GrGenServ",
         "LOTest_SOURCE",
         110,
         1,
         0,
         Combo,
         "LO test frequency source",
         false,
         {"PLL A", "PLL B", "PLL C", "PLL D"}},
        {"GrGenServ", "ROB_PLL_EN", 109, 5, 5, Box, "PLL ROB"},
        {"GrGenServ", "ROB_CFB_EN", 109, 4, 4, Box, "CFB ROB"},
        {"GrGenServ", "ROB_CC", 110, 5, 5, Combo, "Current", false, {"0.29 mA", "0.42 mA"}},
        {"GrGenServ", "ROB_CAP_OFF", 110, 4, 4, Box, "Internal capacitor disable"},
        {"GrGenServ", "ChD_PM_VCO_EN", 108, 0, 0, Box, "VCO "},
        {"GrGenServ", "ChD_PM_LPF_EN", 108, 1, 1, Box, "LPF"},
        {"GrGenServ", "ChD_PM_Reg18_EN", 108, 3, 3, Box, "Voltage regulator"},
        {"GrGenServ", "ChD_PM_IFA_EN", 108, 6, 6, Box, "LPF+IFA"},
        {"GrGenServ", "ChD_PM_Synth_EN", 108, 5, 5, Box, "Synthesizer"},
        {"GrGenServ", "ChD_PM_RS_EN", 108, 2, 2, Box, "Reference source"},
        {"GrGenServ", "ChD_PM_LnaMix_EN", 108, 7, 7, Box, "LNA+Mixer+RF AGC"},
        {"GrGenServ", "ChD_PM_ROB_EN", 108, 4, 4, Box, "Reference osc buffer"},
        {"GrGenServ", "ChD_PM_EN", 107, 0, 0, Box, "Packet mode enable"},

        {"GrAllSS", "ROB_CFB_EN_out", 278, 3, 3, Box, "ROB_CFB_EN_out"},
        {"GrAllSS", "RS_EN_out", 278, 4, 4, Box, "RS_EN_out"},
        {"GrAllSS", "XTAL_CLK_REQ", 278, 2, 2, Line, "XTAL_CLK_REQ"},
        {"GrAllSS", "CFB_LDO_VS", 278, 1, 0, Line, "CFB_LDO_VS"},
        {"GrAllSS", "ChA_PLL_VCO_2G4_EN", 279, 0, 0, Box, "VCO#1 enable"},
        {"GrAllSS", "ChA_PLL_VCO_3G1_EN", 279, 1, 1, Box, "VCO#2 enable"},
        {"GrAllSS", "ChA_LNA_CC", 280, 5, 3, Line, "LNA reference current"},
        {"GrAllSS", "ChA_LNA_RC", 280, 2, 0, Line, "LNA output  resonant circuit freq."},
        {"GrAllSS", "ChA_AAD_DT_out", 287, 3, 0, Line, "AAD threshold status"},
        {"GrAllSS", "ChA_MIX_CC_st", 289, 2, 0, Line, "ChA_MIX_CC_st"},
        {"GrAllSS", "ChB_PLL_VCO_2G4_EN", 279, 2, 2, Box, "VCO#1 enable"},
        {"GrAllSS", "ChB_PLL_VCO_3G1_EN", 279, 3, 3, Box, "VCO#2 enable"},
        {"GrAllSS", "ChB_LNA_CC", 281, 5, 3, Line, "LNA reference current"},
        {"GrAllSS", "ChB_LNA_RC", 281, 2, 0, Line, "LNA output  resonant circuit freq."},
        {"GrAllSS", "ChB_AAD_DT_out", 287, 7, 4, Line, "AAD threshold status"},
        {"GrAllSS", "ChB_MIX_CC_st", 289, 5, 3, Line, "ChB_MIX_CC_st"},
        {"GrAllSS", "ChC_PLL_VCO_2G4_EN", 279, 4, 4, Box, "VCO#1 enable"},
        {"GrAllSS", "ChC_PLL_VCO_3G1_EN", 279, 5, 5, Box, "VCO#2 enable"},
        {"GrAllSS", "ChC_LNA_CC", 282, 5, 3, Line, "LNA reference current"},
        {"GrAllSS", "ChC_LNA_RC", 282, 2, 0, Line, "LNA output  resonant circuit freq."},
        {"GrAllSS", "ChC_AAD_DT_out", 288, 3, 0, Line, "AAD threshold status"},
        {"GrAllSS", "ChC_MIX_CC_st", 290, 2, 0, Line, "ChC_MIX_CC_st"},
        {"GrAllSS", "ChD_Vco1G1_EN", 283, 4, 4, Box, "VCO#1 enable"},
        {"GrAllSS", "ChD_Vco1G5_EN", 283, 5, 5, Box, "VCO#2 enable"},
        {"GrAllSS", "ChD_Vco4G4_EN", 283, 6, 6, Box, "VCO#3 enable"},
        {"GrAllSS", "ChD_VCO_CC", 283, 1, 0, Line, "VCO current"},
        {"GrAllSS", "ChD_VCOB_CC", 283, 3, 2, Line, "VCO buffer current"},
        {"GrAllSS", "ChD_SAS_UB_1", 263, 7, 4, Spin, "Upper", true},
        {"GrAllSS", "ChD_SAS_LB_1", 263, 3, 0, Spin, "Lower ", true},
        {"GrAllSS", "ChD_TRF_RC", 286, 3, 0, Line, "ChD_TRF_RC"},
        {"GrAllSS", "ChD_QF_shift", 285, 6, 0, Line, "IQ phase trimming status"},
    };
    return table;
}

// Every descendant whose object name parses into a field record, with its record.
std::vector<std::pair<QObject *, std::unique_ptr<part>>> boundOn(QWidget *page)
{
    std::vector<std::pair<QObject *, std::unique_ptr<part>>> found;
    for (QObject *o : page->findChildren<QObject *>()) {
        // parseFieldName yields an owned record or null; objects whose names do not parse, such as
        // ButtonGrAllSS, are dropped.
        std::unique_ptr<part> p(parseFieldName(o->objectName()));
        if (p)
            found.emplace_back(o, std::move(p));
    }
    return found;
}

QString statusStyleSheet(const QString &page)
{
    // Rebuilds, character for character, the style sheet each page carries, with the page's object
    // name as the last selector; frame compares it whole.
    return QStringLiteral(
               "QGroupBox\n {\n\tbackground:qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 "
               "#aae0e0, stop: 1 #FFFFFF);\n    border: 2px solid gray;\n    border-radius: 5px;\n"
               "    margin-top: 3ex;\n }\n\nQGroupBox::title\n{\n\tsubcontrol-origin: margin;\n"
               "    subcontrol-position: top center; \n    padding: 0 3px;\n"
               "    border: 2px solid gray;\n    border-radius: 5px;\n"
               "\tbackground-color: #FFFFFF;\n}\n \n \nQWidget#")
           + page + QStringLiteral("\n{\tbackground-color: #FFFFFF;}");
}

// The pages' controls bound into one register map, as the main window binds them.
class BoundPages
{
public:
    // The parsed records carry the same map name, ZR7415v2, as boundControl checks.
    mapshow map{QStringLiteral("ZR7415v2"), 291};
    QMap<QString, std::shared_ptr<QWidget>> pages;
    // Owns the parsed parts; fieldsByName() hands them out as raw part pointers.
    std::vector<std::unique_ptr<part>> records;

    BoundPages()
    {
        for (const QString &name : PageNames) {
            // The unique_ptr from makePage converts into a shared_ptr, which pages keeps so that
            // the bound widgets stay alive.
            std::shared_ptr<QWidget> page = makePage(name);
            for (auto &entry : boundOn(page.get())) {
                auto *w = qobject_cast<QWidget *>(entry.first);
                if (auto *spin = qobject_cast<QSpinBox *>(w))
                    spin->setMaximum(2147483647);
                // The record gets its widget before fileField files it, so the map reaches the
                // control through the record.
                entry.second->widget = w;
                map.fileField(entry.second.get());
                records.push_back(std::move(entry.second));
            }
            pages.insert(name, page);
        }
    }

    template <class W> W *control(const QString &field) const
    {
        // Map keys are the field name plus _ZR7415v2; a missing field, or a control of another
        // class, gives null.
        part *p = map.fieldsByName().value(field + QStringLiteral("_ZR7415v2"));
        return p ? qobject_cast<W *>(p->widget) : nullptr;
    }

    void showImage()
    {
        // Pushes the GUI image into every field's control, which showsImage reads back after
        // setImageByte.
        for (const QString &name : map.fieldsByName().keys())
            map.setPartValue(name, map.registerImages().copy(RegisterImages::GuiImage).data());
    }
};

} // namespace

// Lets Bound travel as a QTest data column in boundControl_data.
Q_DECLARE_METATYPE(Bound)

class tst_statuspages : public QObject
{
    Q_OBJECT

private slots:
    void frame_data();
    void frame();
    void lifecycle();
    void boundControl_data();
    void boundControl();
    void countsByClass_data();
    void countsByClass();
    void everyBoundControlListed();
    void noBitBoundTwice();
    void rowLayouts();
    void statusCaptionWidths();
    void pageButton();
    void initialState();
    void storesOnlyOwnBits_data();
    void storesOnlyOwnBits();
    void showsImage();
    void spinBoxClampsToField();
    void translation();
};

void tst_statuspages::frame_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QString>("innerClass");
    QTest::newRow("dockA") << "dockA"
                           << "AOK A" << QSize(174, 145) << "dockA1"
                           << "QWidget";
    QTest::newRow("dockB") << "dockB"
                           << "AOK B" << QSize(174, 145) << "dockB1"
                           << "QWidget";
    QTest::newRow("dockC") << "dockC"
                           << "AOK C" << QSize(174, 145) << "dockC1"
                           << "QWidget";
    // dockD's title repeats dockMain's, while the two group-box pages use their own names as
    // titles.
    QTest::newRow("dockD") << "dockD"
                           << "Main AOK" << QSize(168, 99) << "dockD1"
                           << "QWidget";
    QTest::newRow("dockMain") << "dockMain"
                              << "Main AOK" << QSize(140, 122) << "dockMain1"
                              << "QWidget";
    QTest::newRow("GrAllSS") << "GrAllSS"
                             << "GrAllSS" << QSize(325, 775) << "GrAllSS1"
                             << "QGroupBox";
    QTest::newRow("GrGenServ") << "GrGenServ"
                               << "GrGenServ" << QSize(378, 575) << "GrGenServ1"
                               << "QGroupBox";
}

void tst_statuspages::frame()
{
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(QSize, size);
    QFETCH(QString, inner);
    QFETCH(QString, innerClass);
    std::unique_ptr<QWidget> w = makePage(page);
    QCOMPARE(w->objectName(), page);
    // The page is its own class, named after the page, derived directly from QWidget, and it is a
    // top-level window.
    QCOMPARE(w->metaObject()->className(), qPrintable(page));
    QCOMPARE(w->metaObject()->superClass(), &QWidget::staticMetaObject);
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w->size(), size);
    QCOMPARE(w->styleSheet(), statusStyleSheet(page));
    QVERIFY(w->isWindow());

    auto *grid = qobject_cast<QGridLayout *>(w->layout());
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QStringLiteral("centralGrid"));
    // The grid must hold a single item: the inner frame at row 0, column 0, parented to the page.
    QCOMPARE(grid->count(), 1);
    QWidget *frame = grid->itemAtPosition(0, 0) ? grid->itemAtPosition(0, 0)->widget() : nullptr;
    QVERIFY(frame);
    QCOMPARE(frame->objectName(), inner);
    QCOMPARE(frame->metaObject()->className(), qPrintable(innerClass));
    QCOMPARE(frame->parentWidget(), w.get());
}

void tst_statuspages::lifecycle()
{
    for (const QString &name : PageNames) {
        std::unique_ptr<QWidget> w = makePage(name);
        QVERIFY2(!w->isVisible(), qPrintable(name));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCheckBox *box = w->findChild<QCheckBox *>();
        QVERIFY(box);
        box->setChecked(true);
        // QPointer turns null if close deleted the page, so alive proves that the page survived.
        QPointer<QWidget> alive(w.get());
        QVERIFY(w->close()); // the title-bar button: hides, keeps the page and its values
        QVERIFY(alive);
        QVERIFY(!w->isVisible());
        w->show();
        QVERIFY(w->isVisible());
        QVERIFY(box->isChecked());
        w->hide();
    }
}

void tst_statuspages::boundControl_data()
{
    QTest::addColumn<Bound>("bound");
    for (const Bound &b : boundControls())
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(b.page, b.field))) << b;
}

void tst_statuspages::boundControl()
{
    QFETCH(Bound, bound);
    std::unique_ptr<QWidget> page = makePage(bound.page);
    const QString fieldName = QString::fromLatin1(bound.field) + QStringLiteral("_ZR7415v2");
    // For CFB_LVDS_VC at register 111, bits 2..0, first = 888 + 7 - 2 = 893 and width = 3, the
    // numbers in its object name ZR_CFB_LVDS_VC_ZR7415v2_893_3.
    const int first = 8 * bound.reg + 7 - bound.hi;
    const uint width = uint(bound.hi - bound.lo + 1);

    QObject *control = nullptr;
    for (auto &entry : boundOn(page.get())) {
        if (entry.second->name != fieldName)
            continue;
        // The loop keeps scanning after a match, so a second control for the same field fails.
        QVERIFY2(!control, "the field is bound twice on its page");
        control = entry.first;
        QCOMPARE(entry.second->firstBit, first);
        QCOMPARE(entry.second->width, width);
        QCOMPARE(entry.second->mapName, QStringLiteral("ZR7415v2"));
        QVERIFY(!entry.second->inverted);
        QVERIFY(!entry.second->split);
    }
    QVERIFY2(control, qPrintable(fieldName));
    QCOMPARE(control->metaObject()->className(), bound.cls);
    auto *w = static_cast<QWidget *>(control);
    // The tooltip gives the table's register and top bit, not the parsed bit number; CFB_LVDS_VC
    // expects CFB_LVDS_VC: Reg111+2 (3) followed by a newline.
    QCOMPARE(w->toolTip(), QStringLiteral("%1: Reg%2+%3 (%4)\n")
                               .arg(bound.field)
                               .arg(bound.reg)
                               .arg(bound.hi)
                               .arg(width));

    auto *caption = page->findChild<QLabel *>(QString::fromLatin1(bound.field) + "LabelG");
    // A check box shows its own caption; every other control needs a sibling QLabel named after
    // the field plus LabelG, with no tooltip.
    if (qstrcmp(bound.cls, Box) == 0) {
        QCOMPARE(static_cast<QCheckBox *>(w)->text(), QString::fromUtf8(bound.caption));
        QVERIFY2(!caption, "a check box is its own caption");
    } else {
        QVERIFY2(caption, "caption missing");
        QCOMPARE(caption->text(), QString::fromUtf8(bound.caption));
        QCOMPARE(caption->parent(), w->parent());
        QVERIFY(caption->toolTip().isEmpty());
    }

    auto *readout = page->findChild<QObject *>(fieldName + "_Expression");
    QCOMPARE(readout != nullptr, bound.readout);
    if (readout) {
        auto *edit = qobject_cast<QLineEdit *>(readout);
        QVERIFY(edit);
        QCOMPARE(edit->parent(), w->parent());
        QVERIFY(edit->text().isEmpty());
        QVERIFY(edit->toolTip().isEmpty());
    }

    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, bound.items);
        // A field of width bits has 1 << width codes with one item each: 3 bits give 8 items and 1
        // bit gives 2.
        QCOMPARE(combo->count(), 1 << width); // one item per code
    }
}

void tst_statuspages::countsByClass_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("combos");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("spins");
    QTest::addColumn<int>("readouts");
    QTest::addColumn<int>("captions");
    QTest::addColumn<int>("buttons");
    QTest::newRow("dockMain") << "dockMain" << 4 << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("dockA") << "dockA" << 5 << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("dockB") << "dockB" << 5 << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("dockC") << "dockC" << 5 << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("dockD") << "dockD" << 3 << 0 << 0 << 0 << 0 << 0 << 0;
    // GrGenServ's single button is ButtonGrAllSS, which pageButton checks.
    QTest::newRow("GrGenServ") << "GrGenServ" << 20 << 5 << 0 << 0 << 0 << 5 << 1;
    QTest::newRow("GrAllSS") << "GrAllSS" << 11 << 0 << 18 << 2 << 2 << 20 << 0;
}

void tst_statuspages::countsByClass()
{
    QFETCH(QString, page);
    QFETCH(int, boxes);
    QFETCH(int, combos);
    QFETCH(int, lines);
    QFETCH(int, spins);
    QFETCH(int, readouts);
    QFETCH(int, captions);
    QFETCH(int, buttons);
    std::unique_ptr<QWidget> w = makePage(page);
    QMap<QString, int> bound;
    for (auto &entry : boundOn(w.get()))
        ++bound[entry.first->metaObject()->className()];
    QCOMPARE(bound.value("QCheckBox"), boxes);
    QCOMPARE(bound.value("QComboBox"), combos);
    QCOMPARE(bound.value("QLineEdit"), lines);
    QCOMPARE(bound.value("QSpinBox"), spins);
    // Counting the distinct class names rules out a bound control of any fifth class.
    QCOMPARE(bound.keys().size(),
             int(boxes > 0) + int(combos > 0) + int(lines > 0) + int(spins > 0));

    int expressions = 0, labels = 0;
    for (QObject *o : w->findChildren<QObject *>()) {
        expressions += o->objectName().contains("_Expression");
        labels += o->objectName().endsWith("LabelG");
    }
    QCOMPARE(expressions, readouts);
    QCOMPARE(labels, captions);
    // Every QLabel on the page must be a LabelG caption.
    QCOMPARE(w->findChildren<QLabel *>().size(), captions);
    QCOMPARE(w->findChildren<QPushButton *>().size(), buttons);
    // Every line edit that is not bound is a read-out (a spin box's own editor aside).
    int edits = 0;
    for (QLineEdit *edit : w->findChildren<QLineEdit *>())
        edits += !qobject_cast<QAbstractSpinBox *>(edit->parent());
    QCOMPARE(edits, lines + readouts);
}

void tst_statuspages::everyBoundControlListed()
{
    QSet<QString> listed;
    for (const Bound &b : boundControls())
        listed.insert(QStringLiteral("%1 %2_ZR7415v2").arg(b.page, b.field));
    int total = 0;
    for (const QString &name : PageNames) {
        std::unique_ptr<QWidget> page = makePage(name);
        for (auto &entry : boundOn(page.get())) {
            ++total;
            const QString key = name + ' ' + entry.second->name;
            QVERIFY2(listed.contains(key), qPrintable(key + " is bound but not in the table"));
        }
    }
    // The 78 bound controls must all be in the 78-entry table; together with boundControl, this
    // makes the table and the pages match one to one.
    QCOMPARE(total, 22 + 25 + 31);
}

void tst_statuspages::noBitBoundTwice()
{
    // Maps each bit position, counted across all pages, to the field that owns it.
    QMap<int, QString> owners;
    QSet<QString> fields;
    for (const QString &name : PageNames) {
        std::unique_ptr<QWidget> page = makePage(name);
        for (auto &entry : boundOn(page.get())) {
            const part &p = *entry.second;
            QVERIFY2(!fields.contains(p.name), qPrintable(p.name + " has two controls"));
            fields.insert(p.name);
            for (uint i = 0; i < p.width; ++i) {
                const int bit = p.firstBit + int(i);
                // The message turns a bit back into register and bit: bit 893 is register 111, bit
                // 7 - 5 = 2.
                QVERIFY2(!owners.contains(bit),
                         qPrintable(QStringLiteral("register %1 bit %2: %3 and %4")
                                        .arg(bit / 8)
                                        .arg(7 - bit % 8)
                                        .arg(owners.value(bit), p.name)));
                owners.insert(bit, p.name);
            }
        }
    }
}

// A row holds caption, read-out (where there is one) and control, left to right.
void tst_statuspages::rowLayouts()
{
    for (const Bound &b : boundControls()) {
        // A check box is its own caption and has no row to check.
        if (qstrcmp(b.cls, Box) == 0)
            continue;
        std::unique_ptr<QWidget> page = makePage(b.page);
        const QString field = QString::fromLatin1(b.field);
        auto *row = page->findChild<QHBoxLayout *>("horizontalLayout" + field);
        QVERIFY2(row, qPrintable(field));
        QStringList names;
        for (int i = 0; i < row->count(); ++i)
            names << (row->itemAt(i)->widget() ? row->itemAt(i)->widget()->objectName() : "?");
        QStringList expected{field + "LabelG"};
        if (b.readout)
            expected << field + "_ZR7415v2_Expression";
        const int width = b.hi - b.lo + 1;
        // The control's name repeats the parsed bit and width; for example, ChD_PM_EN at register
        // 107, bit 0, is ZR_ChD_PM_EN_ZR7415v2_863_1.
        expected << QStringLiteral("ZR_%1_ZR7415v2_%2_%3")
                        .arg(field)
                        .arg(8 * b.reg + 7 - b.hi)
                        .arg(width);
        QCOMPARE(names, expected);
    }
}

void tst_statuspages::statusCaptionWidths()
{
    std::unique_ptr<QWidget> page = makePage("GrAllSS");
    int fixed = 0;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        // Captions of the two spin rows keep a free size; every other caption is fixed at 170
        // pixels wide.
        const bool spinRow = label->objectName().startsWith("ChD_SAS_");
        if (spinRow) {
            QCOMPARE(label->minimumSize(), QSize(0, 0));
            QCOMPARE(label->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        } else {
            QCOMPARE(label->minimumSize(), QSize(170, 0));
            QCOMPARE(label->maximumSize(), QSize(170, QWIDGETSIZE_MAX));
            ++fixed;
        }
    }
    // One fixed caption for each of GrAllSS's 18 line-edit rows.
    QCOMPARE(fixed, 18);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // Once the page is shown, the layout must honour the fixed width.
    QCOMPARE(page->findChild<QLabel *>("ChD_QF_shiftLabelG")->width(), 170);
}

void tst_statuspages::pageButton()
{
    std::unique_ptr<QWidget> page = makePage("GrGenServ");
    auto *button = page->findChild<QPushButton *>("ButtonGrAllSS");
    QVERIFY(button);
    QCOMPARE(button->metaObject()->className(), "QPushButton");
    QCOMPARE(button->text(), QStringLiteral("All service statuses"));
    // mid(6) drops the six characters of Button and leaves the page name.
    QCOMPARE(button->objectName().mid(6), QStringLiteral("GrAllSS")); // the page it toggles
    // The button's name must not parse as a field, or the map would bind the button.
    QVERIFY(!parseFieldName(button->objectName()));
    // Last item of the outer frame, under the packet-mode enable.
    QLayout *outer = page->findChild<QLayout *>("genLayoutGrGenServ");
    QVERIFY(outer);
    QCOMPARE(outer->itemAt(outer->count() - 1)->widget(), button);
    QCOMPARE(outer->itemAt(outer->count() - 2)->widget()->objectName(),
             QStringLiteral("ZR_ChD_PM_EN_ZR7415v2_863_1"));
}

void tst_statuspages::initialState()
{
    for (const QString &name : PageNames) {
        std::unique_ptr<QWidget> page = makePage(name);
        for (QCheckBox *box : page->findChildren<QCheckBox *>())
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
        for (QComboBox *combo : page->findChildren<QComboBox *>())
            QCOMPARE(combo->currentIndex(), 0);
        for (QSpinBox *spin : page->findChildren<QSpinBox *>()) {
            QCOMPARE(spin->value(), 0);
            // The form's default limit, which BoundPages lifts.
            QCOMPARE(spin->maximum(), 99);
        }
        for (QLineEdit *edit : page->findChildren<QLineEdit *>()) {
            QVERIFY(edit->text().isEmpty());
            QVERIFY(!edit->isReadOnly()); // the main window makes them read-only
        }
    }
}

void tst_statuspages::storesOnlyOwnBits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("choice"); // check state, combo index or spin value
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("expected");
    QTest::newRow("packet mode enable") << "ChD_PM_EN" << 1 << 107 << 0x01;
    QTest::newRow("tuning execute on dockB") << "ChB_EXE_AOK_CFG" << 1 << 37 << 0x04;
    QTest::newRow("channel D AOK on dockMain") << "ChD_AOK_CFG" << 1 << 3 << 0x01;
    QTest::newRow("dockD PLL status") << "ChD_PLL_LI_AOK_CFG" << 1 << 86 << 0x04;
    QTest::newRow("V12") << "CFB_LVDS_VC" << 0 << 111 << 0x00;
    QTest::newRow("1.2750V") << "CFB_LVDS_VC" << 7 << 111 << 0x07;
    QTest::newRow("PLL C") << "LOTest_SOURCE" << 2 << 110 << 0x02;
    QTest::newRow("VCO#3 enable") << "ChD_Vco4G4_EN" << 1 << 283 << 0x40;
    QTest::newRow("upper bound") << "ChD_SAS_UB_1" << 9 << 263 << 0x90;
    QTest::newRow("lower bound") << "ChD_SAS_LB_1" << 9 << 263 << 0x09;
}

void tst_statuspages::storesOnlyOwnBits()
{
    QFETCH(QString, field);
    QFETCH(int, choice);
    QFETCH(int, reg);
    QFETCH(int, expected);
    BoundPages f;
    part *p = f.map.fieldsByName().value(field + "_ZR7415v2");
    QVERIFY(p);
    // Sets the field's control whatever its class; choice is a check state, an index or a value.
    if (auto *box = qobject_cast<QCheckBox *>(p->widget))
        box->setChecked(choice != 0);
    else if (auto *combo = qobject_cast<QComboBox *>(p->widget))
        combo->setCurrentIndex(choice);
    else if (auto *spin = qobject_cast<QSpinBox *>(p->widget))
        spin->setValue(choice);
    // Every control is stored, as edits reach the change handler: only this field moves.
    for (const QString &name : f.map.fieldsByName().keys())
        f.map.storePartValue(name);
    const QByteArray gui = imageBytes(f.map.registerImages(), RegisterImages::GuiImage);
    // Each register other than reg must stay 0, and reg must hold only the field's bits: 9 in bits
    // 7..4 of register 263 gives 0x90, and in bits 3..0 gives 0x09.
    for (int r = 0; r < gui.size(); ++r)
        QVERIFY2(uchar(gui.at(r)) == (r == reg ? expected : 0),
                 qPrintable(
                     QStringLiteral("register %1 holds 0x%2").arg(r).arg(uchar(gui.at(r)), 0, 16)));
}

void tst_statuspages::showsImage()
{
    BoundPages f;
    // 0x2D splits into bits 5..4 = 2 (0.60 mA), bit 3 = 1 (external resistor) and bits 2..0 = 5
    // (1.2250V).
    setImageByte(f.map, RegisterImages::GuiImage, 111, 0x2D);
    // 0xFF sets every field of register 110: the boxes are checked, ROB_CC at bit 5 picks item 1,
    // and LOTest_SOURCE's two bits pick item 3.
    setImageByte(f.map, RegisterImages::GuiImage, 110, 0xFF);
    // 0xA5 gives ChA_AAD_DT_out 5 from bits 3..0 and ChB_AAD_DT_out 10 from bits 7..4, shown in
    // decimal.
    setImageByte(f.map, RegisterImages::GuiImage, 287, 0xA5);
    // 0x3C puts 3 in the upper bound's bits 7..4 and 12 in the lower bound's bits 3..0.
    setImageByte(f.map, RegisterImages::GuiImage, 263, 0x3C);
    // Only bits 6..0 belong to ChD_QF_shift, so 0xFF shows 127.
    setImageByte(f.map, RegisterImages::GuiImage, 285, 0xFF);
    // 0x04 sets XTAL_CLK_REQ at bit 2 and leaves CFB_LDO_VS at bits 1..0 as 0.
    setImageByte(f.map, RegisterImages::GuiImage, 278, 0x04);
    // 0x11 sets bits 4 and 0 of register 15 and leaves bit 2, ChA_EXE_AOK_CFG, clear.
    setImageByte(f.map, RegisterImages::GuiImage, 15, 0x11);
    f.showImage();

    QCOMPARE(f.control<QComboBox>("CFB_LVDS_CC_BUF")->currentText(), QStringLiteral("0.60 mA"));
    QCOMPARE(f.control<QComboBox>("CFB_LVDS_MODE")->currentText(),
             QStringLiteral("from external resistor"));
    QCOMPARE(f.control<QComboBox>("CFB_LVDS_VC")->currentText(), QStringLiteral("1.2250V"));
    QVERIFY(f.control<QCheckBox>("LNA_RC_AUTO")->isChecked());
    QVERIFY(f.control<QCheckBox>("ROB_CAP_OFF")->isChecked());
    QVERIFY(f.control<QCheckBox>("CFB_LOTest_ON")->isChecked());
    QCOMPARE(f.control<QComboBox>("ROB_CC")->currentText(), QStringLiteral("0.42 mA"));
    QCOMPARE(f.control<QComboBox>("LOTest_SOURCE")->currentText(), QStringLiteral("PLL D"));
    QCOMPARE(f.control<QLineEdit>("ChA_AAD_DT_out")->text(), QStringLiteral("5"));
    QCOMPARE(f.control<QLineEdit>("ChB_AAD_DT_out")->text(), QStringLiteral("10"));
    QCOMPARE(f.control<QSpinBox>("ChD_SAS_UB_1")->value(), 3);
    QCOMPARE(f.control<QSpinBox>("ChD_SAS_LB_1")->value(), 12);
    QCOMPARE(f.control<QLineEdit>("ChD_QF_shift")->text(), QStringLiteral("127"));
    QCOMPARE(f.control<QLineEdit>("XTAL_CLK_REQ")->text(), QStringLiteral("1"));
    QCOMPARE(f.control<QLineEdit>("CFB_LDO_VS")->text(), QStringLiteral("0"));
    QVERIFY(f.control<QCheckBox>("ChA_PLL_LI_AOK_CFG")->isChecked());  // bit 4
    QVERIFY(f.control<QCheckBox>("ChA_LPF_ACS_AOK_CFG")->isChecked()); // bit 0
    QVERIFY(!f.control<QCheckBox>("ChA_EXE_AOK_CFG")->isChecked());
}

void tst_statuspages::spinBoxClampsToField()
{
    BoundPages f;
    auto *upper = f.control<QSpinBox>("ChD_SAS_UB_1");
    QVERIFY(upper);
    // 20 needs five bits, but the field has four.
    upper->setValue(20);
    // Storing clamps to 15, the largest 4-bit value, returns it, writes it back to the spin box,
    // and puts 0xF in bits 7..4 of register 263.
    QCOMPARE(f.map.storePartValue("ChD_SAS_UB_1_ZR7415v2"), 15u);
    QCOMPARE(upper->value(), 15);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 263)), 0xF0);
}

void tst_statuspages::translation()
{
    QTranslator english;
    // Loads from the resource system; the test stops here if the file cannot be loaded.
    QVERIFY(english.load(QStringLiteral(":/Translations/template_en.qm")));
    // The voltage items have entries that keep them; nothing else of the pages is translated.
    const QStringList kept{"1.1125V", "1.1500V", "1.1750V", "1.2000V",
                           "1.2250V", "1.2500V", "1.2750V"};
    for (const QString &item : kept)
        QCOMPARE(english.translate("GrGenServ", qPrintable(item)), item);
    // translate returns an empty string where the file has no entry.
    QVERIFY(english.translate("GrGenServ", "V12").isEmpty());
    QVERIFY(english.translate("GrAllSS", "Upper").isEmpty());
    QVERIFY(english.translate("dockA", "AOK A").isEmpty());

    // The translator is active only while the page is constructed, so only texts set during
    // construction can be translated.
    QCoreApplication::installTranslator(&english);
    std::unique_ptr<QWidget> page = makePage("GrGenServ");
    QCoreApplication::removeTranslator(&english);
    auto *combo = page->findChild<QComboBox *>("ZR_CFB_LVDS_VC_ZR7415v2_893_3");
    QVERIFY(combo);
    // The kept entry leaves item 7 unchanged, and the untranslated title stays the page name.
    QCOMPARE(combo->itemText(7), QStringLiteral("1.2750V"));
    QCOMPARE(page->windowTitle(), QStringLiteral("GrGenServ"));
}

QTEST_MAIN(tst_statuspages)
#include "tst_statuspages.moc"
