/*
 * Checks the four expert pages, GrSChA to GrSChD, as their classes build them: frames, starting
 * values, captions, tool tips, layout order, translation contexts, and how their controls carry
 * values into register images. Tests that only look read one shared copy of each page, made once
 * in initTestCase and kept in built. Tests that change controls make a BoundPage instead; its
 * mapshow files every control whose object name parses as a field. A value then goes from the
 * widget through storePartValue into the GUI register image, and back through setPartValue to the
 * widget. The data rows fix exact names, texts, sizes and bytes, so any change to a page's layout
 * or wording shows up here.
 */
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTranslator>

#include "imagebytes.h"
#include "grscha.h"
#include "grschb.h"
#include "grschc.h"
#include "grschd.h"
#include "mapshow.h"
#include "part.h"

namespace {

// Builds a fresh page by class name and hands ownership to the caller. For a name outside the
// table, QMap::value returns an empty std::function, and calling it throws std::bad_function_call.
// Every name passed in must therefore be one of the four below.
std::unique_ptr<QWidget> makePage(const QString &name)
{
    // Built once, on the first call. Each lambda makes a new widget, so two calls never share a
    // page. englishKeepsTexts and textsTranslatedByClass rely on this when they build a page while
    // a translator is installed.
    static const QMap<QString, std::function<QWidget *()>> factories{
        {"GrSChA", [] { return new GrSChA; }},
        {"GrSChB", [] { return new GrSChB; }},
        {"GrSChC", [] { return new GrSChC; }},
        {"GrSChD", [] { return new GrSChD; }},
    };
    // The page is created with no parent, so the returned pointer is its only owner.
    return std::unique_ptr<QWidget>(factories.value(name)());
}

// Drives initTestCase, the startsBlank rows and the englishKeepsTexts loop; every name here must
// also be in makePage's table.
const QStringList PageNames{"GrSChA", "GrSChB", "GrSChC", "GrSChD"};

// frame() compares this character for character with the style sheet of each page and of each
// restyled child. Blanks, tabs and the commented-out lines count, so any edit to a page's sheet
// must be copied here exactly.
const QString ExpertStyle = QStringLiteral(
    "QGroupBox\n {\n    border: 2px solid #111C24;\n    border-radius: 5px;\n    margin-top: 6px;\n"
    "/*\tbackground-color: rgba(204, 237, 249, 255);*/\n\tbackground-color:  rgba(255, 255, 255, 255);\n"
    "\n }\n\nQGroupBox::title\n{\n\tsubcontrol-origin: margin;\n    subcontrol-position: top center;\n"
    "    padding: 0 3px;\n    border: 2px solid  #111C24;\n    border-radius: 5px;\n"
    "/*\tbackground-color:  rgba(204, 237, 249, 255);*/\n\tbackground-color: #FFFFFF;\n}\n  \n\n"
    "QWidget#grSplAHide\n{\nmargin-top: 0ex;\nbackground-image: url(:/bg2-min.png);\n"
    "background-position: center;\n}\n");

// Texts in index order with repeats kept, so rows such as the two "disable" items compare as
// written.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// The item list of a combo whose items are just its codes: codes(4) gives "0", "1", "2", "3".
QStringList codes(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QString::number(i));
    return out;
}

// A widget item gives its widget's name and a nested layout gives its layout's name. Anything
// else, such as a spacer, gives the same placeholder, so two spacers are told apart only by
// position.
QString layoutItemName(QLayoutItem *item)
{
    if (item->widget())
        return item->widget()->objectName();
    if (item->layout())
        return item->layout()->objectName();
    return QStringLiteral("<spacer>");
}

// A page with its controls filed in a register map as the main window's binding files them.
struct BoundPage
{
    std::unique_ptr<QWidget> page;
    // Tagged with the same ZR7415v2 that every bound object name carries; field() and the
    // setPartValue calls below look parts up with that tag as a suffix.
    mapshow map{QStringLiteral("ZR7415v2"), 291};
    // Owns each parsed part. The map only keeps the pointer handed to fileField, so a part must
    // stay here for as long as the map uses it.
    std::vector<std::unique_ptr<part>> records;

    // Walks every descendant widget in findChildren order. Each widget whose name parses as a
    // field gets its part linked to it and filed in the map.
    explicit BoundPage(const QString &name) : page(makePage(name))
    {
        for (QWidget *w : page->findChildren<QWidget *>()) {
            std::unique_ptr<part> p(map.ParseObjName(w->objectName()));
            // A name that does not parse gives null, and its widget stays unbound.
            if (!p)
                continue;
            p->widget = w;
            // The pages start spin boxes at a maximum of 99, as startsBlank checks. Raising the
            // maximum lets setValue take values such as 0xABCDEF or 5000, so any clamp seen
            // afterwards comes from the field width, not from the spin box.
            if (auto *spin = qobject_cast<QSpinBox *>(w))
                spin->setMaximum(2147483647);
            map.fileField(p.get());
            records.push_back(std::move(p));
        }
    }

    // Looks a part up by field name plus the map's suffix. An unknown name yields a null pointer,
    // which each caller checks with QVERIFY2 before use.
    part *field(const QString &name) const { return map.fieldsByName().value(name + "_ZR7415v2"); }

    // Writes a raw code straight into the map's bits for p without going through the widget, so a
    // test can plant a code the combo has no item for.
    void setCode(const part &p, uint code) { map.setBrim(uint(p.firstBit), p.width, code); }
};

// The GUI image as bytes, cut to the map's register count so that two snapshots compare only the
// map's own registers.
QByteArray image(const mapshow &map)
{
    return imageBytes(map.registerImages(), RegisterImages::GuiImage).left(int(map.regCount()));
}

// Records the contexts in which texts are looked up, and answers none of them.
class ContextRecorder : public QTranslator
{
public:
    // Mutable because translate() is const. Holds one set of source texts per context, filled as
    // pages are built while the recorder is installed.
    mutable QMap<QString, QSet<QString>> sources; // context -> source texts
    // No file is loaded, so the base class would report empty; this override reports otherwise.
    bool isEmpty() const override { return false; }
    // Records the context and source, ignoring disambiguation and count. It then returns a null
    // string, so the lookup finds no translation and the widget keeps its source text.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        sources[QString::fromUtf8(context)].insert(QString::fromUtf8(source));
        return QString();
    }
};

// Every text a page shows, keyed by object name.
QStringList pageTexts(const QWidget *page)
{
    // Window title first. Then, for each descendant: its tool tip, plus a group title, check box
    // text, label text or combo items joined by '|', depending on its kind. Line edits and spin
    // boxes add only a tool tip. Each entry starts with the object name, and the order follows
    // findChildren, so two builds of one page give lists that compare entry by entry.
    QStringList texts{page->windowTitle()};
    for (const QWidget *w : page->findChildren<QWidget *>()) {
        const QString name = w->objectName() + ": ";
        texts.append(name + w->toolTip());
        if (auto *g = qobject_cast<const QGroupBox *>(w))
            texts.append(name + g->title());
        else if (auto *c = qobject_cast<const QCheckBox *>(w))
            texts.append(name + c->text());
        else if (auto *l = qobject_cast<const QLabel *>(w))
            texts.append(name + l->text());
        else if (auto *combo = qobject_cast<const QComboBox *>(w))
            texts.append(name + itemsOf(combo).join('|'));
    }
    return texts;
}

} // namespace

// Each private slot is one test; a slot with a _data partner runs once per row that the partner
// adds.
class tst_expertpages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void frame_data();
    void frame();
    void startsBlank_data();
    void startsBlank();
    void samples_data();
    void samples();
    void toolTips_data();
    void toolTips();
    void layoutItems_data();
    void layoutItems();
    void enableCells_data();
    void enableCells();
    void itemCounts_data();
    void itemCounts();
    void textsTranslatedByClass_data();
    void textsTranslatedByClass();
    void englishKeepsTexts();
    void storesIntoRegisters_data();
    void storesIntoRegisters();
    void comboWithoutItemKeepsImage_data();
    void comboWithoutItemKeepsImage();
    void lampsShowFields();

private:
    // Built once for the tests that only look; the tests that change controls build their own.
    std::map<QString, std::unique_ptr<QWidget>> built;
    // std::map::at throws std::out_of_range for a name that initTestCase did not build.
    QWidget *shared(const QString &name) const { return built.at(name).get(); }
};

// Runs once, before the first test. The pages live in built until the test object is destroyed, so
// the tests that use them must not change them.
void tst_expertpages::initTestCase()
{
    for (const QString &name : PageNames)
        built[name] = makePage(name);
}

// gridItem names the one item in the page's central grid: for A the page's general layout, for B
// to D an item named after the page. restyled lists the children that carry their own copy of the
// style sheet, in findChildren order.
void tst_expertpages::frame_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("gridItem"); // what the page's grid holds
    QTest::addColumn<QStringList>("restyled");
    QTest::newRow("A") << "GrSChA" << QSize(962, 998) << "genLayoutGrSChA"
                       << QStringList{"GrMoreSyn"};
    QTest::newRow("B") << "GrSChB" << QSize(980, 1036) << "GrSChB1" << QStringList{};
    QTest::newRow("C") << "GrSChC" << QSize(972, 1036) << "GrSChC1" << QStringList{};
    QTest::newRow("D") << "GrSChD" << QSize(1379, 1040) << "GrSChD1" << QStringList{};
}

void tst_expertpages::frame()
{
    QFETCH(QString, page);
    QFETCH(QSize, size);
    QFETCH(QString, gridItem);
    QFETCH(QStringList, restyled);
    QWidget *w = shared(page);
    QCOMPARE(w->objectName(), page);
    QCOMPARE(w->windowTitle(), page);
    // Each page is a class of its own, named like the page.
    QCOMPARE(w->metaObject()->className(), qPrintable(page));
    // A page is built with no parent, so it is a top-level window, and since it is never shown it
    // stays hidden.
    QVERIFY(w->isWindow());
    QVERIFY(!w->isVisible());
    QCOMPARE(w->size(), size);
    QCOMPARE(w->styleSheet(), ExpertStyle);
    // Every child with a non-empty sheet must carry the whole page sheet and be listed in
    // restyled, in the same order.
    QStringList styled;
    for (const QWidget *child : w->findChildren<QWidget *>())
        if (!child->styleSheet().isEmpty()) {
            styled.append(child->objectName());
            QCOMPARE(child->styleSheet(), ExpertStyle);
        }
    QCOMPARE(styled, restyled);

    auto *grid = qobject_cast<QGridLayout *>(w->layout());
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QStringLiteral("centralGrid"));
    // The grid holds exactly one item, at row 0, column 0, with no span; all of the page's content
    // sits inside that item.
    QCOMPARE(grid->count(), 1);
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(0, &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({0, 0, 1, 1}));
    QCOMPARE(layoutItemName(grid->itemAt(0)), gridItem);
    // Only when that item is a group box: its title must be "+" and its layout must be named
    // genLayout plus the page name.
    if (auto *outer = qobject_cast<QGroupBox *>(grid->itemAt(0)->widget())) {
        QCOMPARE(outer->title(), QStringLiteral("+"));
        QCOMPARE(outer->layout()->objectName(), "genLayout" + page);
    }
}

void tst_expertpages::startsBlank_data()
{
    QTest::addColumn<QString>("page");
    for (const QString &page : PageNames)
        QTest::newRow(qPrintable(page)) << page;
}

// Every control of a freshly built page shows nothing set: combos on item 0, spin boxes at 0 with
// maximum 99, check boxes clear, line edits empty.
void tst_expertpages::startsBlank()
{
    QFETCH(QString, page);
    QWidget *w = shared(page);
    for (const QComboBox *c : w->findChildren<QComboBox *>())
        QVERIFY2(c->currentIndex() == 0, qPrintable(c->objectName()));
    for (const QSpinBox *s : w->findChildren<QSpinBox *>()) {
        QVERIFY2(s->value() == 0 && s->maximum() == 99, qPrintable(s->objectName()));
    }
    for (const QCheckBox *c : w->findChildren<QCheckBox *>())
        QVERIFY2(!c->isChecked(), qPrintable(c->objectName()));
    for (const QLineEdit *e : w->findChildren<QLineEdit *>()) {
        // A spin box has a line edit of its own as a child; without this skip, that editor would
        // be checked as one of the page's editors.
        if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue; // a spin box's own editor
        // A line edit has no tool tip exactly when its name ends in _Expression; every other line
        // edit must have one.
        QVERIFY2(e->text().isEmpty()
                     && e->toolTip().isEmpty() == e->objectName().endsWith("_Expression"),
                 qPrintable(e->objectName()));
    }
}

// Each row names a control and what it must look like: its class, its caption, its combo items,
// whether an _Expression read-out sits beside it, and its parent widget. The caption is a check
// box's own text, or else the text of the label named field plus LabelG. Captions and items are
// copied as the pages show them, odd spellings, doubled and trailing blanks and repeated items
// included, so any change of wording fails a row.
void tst_expertpages::samples_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("readOut");
    QTest::addColumn<QString>("parentName");
    const QStringList none;
    const QString box = "QCheckBox", combo = "QComboBox", spin = "QSpinBox", line = "QLineEdit";

    QTest::newRow("A enable, field column")
        << "GrSChA"
        << "ZR_ChA_QF_EN_ZR7415v2_898_1" << box << "QF" << none << false << "GrMoreEnable_A";
    QTest::newRow("A enable, trailing blank")
        << "GrSChA"
        << "ZR_ChA_PLL_LDO18_EN_ZR7415v2_904_1" << box << "PLL voltage " << none << false
        << "GrMoreEnable_A";
    QTest::newRow("A AAD delay") << "GrSChA"
                                 << "ZR_ChA_AAD_PauseTime_ZR7415v2_935_1" << combo
                                 << "AAD time delay" << QStringList{"160 ms", "670 ms"} << false
                                 << "GrMoreAAD_A";
    QTest::newRow("A LNA1 RC, 4 items")
        << "GrSChA"
        << "ZR_ChA_LNA1_RC_ZR7415v2_924_3" << combo << "LNA1 output RC freq"
        << QStringList{"L1 (high)", "L1 (low)", "L2,L3,L5 (high)", "L2,L3,L5 (low)"} << false
        << "GrMoreAAD_A";
    QTest::newRow("A F-div, 24 bits") << "GrSChA"
                                      << "ZR_ChA_PLL_DSM_F_ZR7415v2_968_24" << spin << "F-div ratio"
                                      << none << false << "GrMoreDCM_A";
    QTest::newRow("A LF C1") << "GrSChA"
                             << "ZR_ChA_PLL_LF_C1_ZR7415v2_1003_5" << spin << "C1" << none << true
                             << "GrMoreLF_A";
    QTest::newRow("A lamp") << "GrSChA"
                            << "ZR_ChA_PLL_SAS_OK_ZR7415v2_1050_1"
                            << "QLabel"
                            << "successfully" << none << false << "GrMoreStat";
    QTest::newRow("A loose synthesizer row")
        << "GrSChA"
        << "ZR_ChA_PLL_LDO18_LVL_ZR7415v2_995_1" << combo << "ChA PLL supply voltage level"
        << QStringList{"1.8 V", "1.95 V"} << false << "GrMoreSyn";
    QTest::newRow("A micro sign, backslash")
        << "GrSChA"
        << "ZR_ChA_MIX_CC_regsL_ZR7415v2_939_2" << combo << "Core emitter bias control"
        << QStringList{"40 µA \\1.4 V", "50 µA \\1.5 V", "60 µA \\1.6 V", "70 µA \\1.8 V"} << false
        << "GrMoreMixer_A";
    QTest::newRow("A two disables")
        << "GrSChA"
        << "ZR_ChA_IFA_TestDigOut_ZR7415v2_1140_2" << combo << "Digital output test mode"
        << QStringList{"disable", "disable", "low logic-level test", "high logic-level test"}
        << false << "GrMoreIFA_A";
    QTest::newRow("A display") << "GrSChA"
                               << "ZR_ChA_LPF_ACS_PN_st_ZR7415v2_1192_8" << line
                               << "ACS pulse number counter" << none << false << "GrMoreLPF_A";

    QTest::newRow("B derived enable")
        << "GrSChB"
        << "ZR_ChB_QF_EN_ZR7415v2_1202_1" << box << "QF" << none << false << "GrMoreEnable_B";
    QTest::newRow("B own enable caption")
        << "GrSChB"
        << "ZR_ChB_PLL_LDO18_EN_ZR7415v2_1208_1" << box << "PLL voltage regulator" << none << false
        << "GrMoreEnable_B";
    QTest::newRow("B derived LNA1 current")
        << "GrSChB"
        << "ZR_ChB_LNA1_CC_ZR7415v2_1225_3" << spin << "LNA1 reference current" << none << true
        << "GrMoreAAD_B";
    QTest::newRow("B derived IFA mode")
        << "GrSChB"
        << "ZR_ChB_IFA_I_MD_ZR7415v2_1425_3" << combo << "I IFA mode"
        << QStringList{"linear output, manual gain adjustment",
                       "linear output, manual gain adjustment",
                       "linear output, linear AGC",
                       "linear output, linear AGC",
                       "digital output, manual gain adjustment",
                       "digital output, manual gain adjustment",
                       "digital output, linear AGC",
                       "digital output, digital AGC"}
        << false << "GrMoreIFA_B";
    QTest::newRow("B doubled blank")
        << "GrSChB"
        << "ZR_ChB_PLL_SAS_ADC_OUT_ZR7415v2_1363_5" << spin << "LNA output  resonant circuit freq."
        << none << true << "GrMoreStat_B";
    QTest::newRow("B status display") << "GrSChB"
                                      << "ZR_ChB_PLL_SAS_OK_ZR7415v2_1354_1" << line
                                      << "Finished successfully" << none << false << "GrMoreStat_B";
    QTest::newRow("B one mixer spin box") << "GrSChB"
                                          << "ZR_ChB_MIX_CC_regs_ZR7415v2_1243_5" << spin
                                          << "ChB_MIX_CC_regs" << none << true << "GrMoreMixer_B";
    QTest::newRow("B polarity reversed")
        << "GrSChB"
        << "ZR_ChB_PLL_SAS_PLRB_ZR7415v2_1370_1" << combo << "ChB_PLL_SAS_PLRB"
        << QStringList{"negative", "positive"} << false << "GrMoreSAS_B";
    QTest::newRow("B buffer list")
        << "GrSChB"
        << "ZR_ChB_PLL_VCO_BUF_CC_ZR7415v2_1266_2" << combo << "Buffer current"
        << QStringList{"1.4 mA", "1.6 mA", "1.8 mA", "2.0 mA"} << false << "GrMoreVCO_B";
    QTest::newRow("B presize") << "GrSChB"
                               << "ZR_ChB_PLL_LD_ACCR_ZR7415v2_1300_1" << combo << "ChB_PLL_LD_ACCR"
                               << QStringList{"presize detect", "fail-safe detect"} << false
                               << "GrMoreSyn_B";
    QTest::newRow("B mpde") << "GrSChB"
                            << "ZR_ChB_PLL_SAS_MODE_ZR7415v2_1414_2" << combo << "Mode"
                            << QStringList{"wide gates mode", "DAC mpde", "ADC mpde",
                                           "autoselection mode"}
                            << false << "GrMoreSAS_B";
    QTest::newRow("B F-div with read-out") << "GrSChB"
                                           << "ZR_ChB_PLL_DSM_F_ZR7415v2_1272_24" << spin
                                           << "F-div ratio" << none << true << "GrMoreDCM_B";
    QTest::newRow("B R2 codes") << "GrSChB"
                                << "ZR_ChB_PLL_LF_R2_ZR7415v2_1326_2" << combo << "R2" << codes(4)
                                << false << "GrMoreLF_B";

    QTest::newRow("C derived enable")
        << "GrSChC"
        << "ZR_ChC_QF_EN_ZR7415v2_1506_1" << box << "QF" << none << false << "GrMoreEnable_C";
    QTest::newRow("C field-name caption") << "GrSChC"
                                          << "ZR_ChC_LNA2_CC_ZR7415v2_1537_3" << spin
                                          << "ChC_LNA2_CC" << none << true << "GrMoreAAD_C";
    QTest::newRow("C repeated items")
        << "GrSChC"
        << "ZR_ChC_LNA2_RC_ZR7415v2_1540_3" << combo << "LNA2 output RC freq"
        << QStringList{"L1", "L1", "L2-L5", "L2-L5"} << false << "GrMoreAAD_C";
    QTest::newRow("C LNA1 RC reversed")
        << "GrSChC"
        << "ZR_ChC_LNA1_RC_ZR7415v2_1532_3" << combo << "LNA1 output RC freq"
        << QStringList{"L1 (high)", "L1 (low)", "L2,L3,L5 (low)", "L2,L3,L5 (high)"} << false
        << "GrMoreAAD_C";
    QTest::newRow("C sabband") << "GrSChC"
                               << "ZR_ChC_PLL_VCO_BC_ZR7415v2_1661_3" << combo << "Subband number"
                               << QStringList{"sabband # 0", "sabband # 1", "sabband # 2",
                                              "sabband # 3", "sabband # 4", "sabband # 5",
                                              "sabband # 6", "sabband # 7"}
                               << false << "GrMoreVCO_C";
    QTest::newRow("C VCO 0") << "GrSChC"
                             << "ZR_ChC_PLL_VCO_SEL_ZR7415v2_1679_1" << combo << "ChC_PLL_VCO_SEL"
                             << QStringList{"VCO 0", "VCO 1"} << false << "GrMoreVCO_C";
    QTest::newRow("C intput") << "GrSChC"
                              << "ZR_ChC_IFA_I_DCOC_TP_ZR7415v2_1735_1" << combo
                              << "I DC offset comp type"
                              << QStringList{"output compensation", "intput compensation"} << false
                              << "GrMoreIFA_C";
    QTest::newRow("C lower-case core current")
        << "GrSChC"
        << "ZR_ChC_L2_MIX_CC_ZR7415v2_1544_3" << combo << "core current" << codes(8) << false
        << "GrMoreMixer_C";
    QTest::newRow("C 0.23 mA") << "GrSChC"
                               << "ZR_ChC_PLL_CC_ECL_2CMOS_ZR7415v2_1574_1" << combo
                               << "ChC_PLL_CC_ECL_2CMOS" << QStringList{"0.19 mA", "0.23 mA"}
                               << false << "GrMoreSyn_C";
    QTest::newRow("C 1.94 V") << "GrSChC"
                              << "ZR_ChC_PLL_LDO18_LVL_ZR7415v2_1603_1" << combo
                              << "ChC_PLL_LDO18_LVL" << QStringList{"1.8 V", "1.94 V"} << false
                              << "GrMoreSyn_C";
    QTest::newRow("C status display") << "GrSChC"
                                      << "ZR_ChC_PLL_SAS_ERR_ZR7415v2_1659_1" << line << "Error"
                                      << none << false << "GrMoreStat_C";
    QTest::newRow("C derived mode")
        << "GrSChC"
        << "ZR_ChC_PLL_SAS_MODE_ZR7415v2_1718_2" << combo << "Mode"
        << QStringList{"wide gates mode", "DAC mode", "ADC mode", "autoselection mode"} << false
        << "GrMoreSAS_C";
    QTest::newRow("C oscillator read-out")
        << "GrSChC"
        << "ZR_ChC_LPF_OscRef_ZR7415v2_1761_7" << spin << "Oscillator reference code" << none
        << true << "GrMoreLPF_C";

    QTest::newRow("D subband preset") << "GrSChD"
                                      << "ZR_ChD_SAS_SB_ZR7415v2_2099_5" << spin
                                      << "VCO subband preset" << none << true << "Gr_moreDSAS";
    QTest::newRow("D bound in register 284")
        << "GrSChD"
        << "ZR_ChD_SAS_UB_ZR7415v2_2272_4" << spin << "Upper" << none << true << "Gr_moreDSAS1";
    QTest::newRow("D lower, trailing blank")
        << "GrSChD"
        << "ZR_ChD_SAS_LB_ZR7415v2_2276_4" << spin << "Lower " << none << true << "Gr_moreDSAS1";
    QTest::newRow("D three items, one bit")
        << "GrSChD"
        << "ZR_ChD_AGC_ClkMD_ZR7415v2_1871_1" << combo << "ChD_AGC_ClkMD"
        << QStringList{"quot", "Low levelquot", "CMOS"} << false << "groupBox_21";
    QTest::newRow("D eight items, one bit") << "GrSChD"
                                            << "ZR_ChD_TRF_MD_ZR7415v2_1904_1" << combo
                                            << "ChD_TRF_MD" << codes(8) << false << "groupBox_16";
    QTest::newRow("D untitled group")
        << "GrSChD"
        << "ZR_ChD_MIX_FM_CC_ZR7415v2_1914_6" << combo << "VHF"
        << QStringList{"40 uA", "80 uA", "120 uA", "160 uA"} << false << "groupBox_18";
    QTest::newRow("D n/a caption") << "GrSChD"
                                   << "ZR_ChD_IFA_AGC_I_COMP_ZR7415v2_2184_1" << line << "n/a"
                                   << none << false << "groupBox_20";
    QTest::newRow("D curly quotes")
        << "GrSChD"
        << "ZR_ChD_SAS_BT_ON_ZR7415v2_2128_1" << box << "Voltage detector “narrow bounds” mode "
        << none << false << "Gr_moreDSAS";
    QTest::newRow("D loose check box")
        << "GrSChD"
        << "ZR_ChD_DcocFastAlways_ZR7415v2_2140_1" << box << "DCOC “always fast” mode enable"
        << none << false << "Gr_moreDChaSet";
    QTest::newRow("D loose row") << "GrSChD"
                                 << "ZR_ChD_LPF_CC_ZR7415v2_2158_2" << combo << "LPF current"
                                 << codes(4) << false << "Gr_moreDChaSet";
    QTest::newRow("D increasind") << "GrSChD"
                                  << "ZR_ChD_CF_LS_AGC_ZR7415v2_1875_1" << combo << "ChD_CF_LS_AGC"
                                  << QStringList{"increasind", "decreasing"} << false
                                  << "groupBox_21";
    QTest::newRow("D turrent") << "GrSChD"
                               << "ZR_ChD_IFA_Q_BUF_CC_ZR7415v2_2173_1" << combo
                               << "ChD_IFA_Q_BUF_CC"
                               << QStringList{"nominal current", "increased turrent"} << false
                               << "groupBox_20";
    QTest::newRow("D RF AGC mode") << "GrSChD"
                                   << "ZR_ChD_RF_AGC_MD_ZR7415v2_1868_3" << combo << "RF AGC mode"
                                   << QStringList{"LNA automat, MIX - automat ",
                                                  "LNA manual, MIX - automat ",
                                                  "LNA automat, MIX - manual ",
                                                  "LNA manual, MIX - manual ",
                                                  "LNA automat, MIX - V from PAD",
                                                  "LNA - V from PAD, MIX - automat ",
                                                  "RF - automat",
                                                  "RF -  V from PAD"}
                                   << false << "groupBox_21";
    QTest::newRow("D QF slope") << "GrSChD"
                                << "ZR_ChD_QF_S_scale_ZR7415v2_1982_2" << combo << "QF_S_scale"
                                << codes(4) << false << "groupBox_19";
    QTest::newRow("D ten bits") << "GrSChD"
                                << "ZR_ChD_IFA_I_AGC_ADC_OUT_ZR7415v2_2190_10" << spin
                                << "I IFA AGC ADC output" << none << true << "groupBox_20";
    QTest::newRow("D enable in register 247")
        << "GrSChD"
        << "ZR_ChD_QF_S_Div2_ZR7415v2_1980_1" << box << "ChD_QF_S_Div2" << none << false
        << "GrMoreEnable_D";
}

void tst_expertpages::samples()
{
    QFETCH(QString, page);
    QFETCH(QString, objectName);
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    QFETCH(bool, readOut);
    QFETCH(QString, parentName);
    QWidget *w = shared(page);
    auto *control = w->findChild<QWidget *>(objectName);
    QVERIFY2(control, qPrintable(objectName));
    QCOMPARE(control->metaObject()->className(), qPrintable(className));
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    // The part's name is the field plus _ZR7415v2, and chopped(9) removes those nine characters.
    // For example, ZR_ChA_QF_EN_ZR7415v2_898_1 gives ChA_QF_EN.
    std::unique_ptr<part> p(parseFieldName(objectName));
    const QString field = p->name.chopped(9);
    // A check box carries its caption itself and must have no separate label. Any other control
    // needs a label named field plus LabelG under the same parent.
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        QCOMPARE(box->text(), caption);
        QVERIFY(!w->findChild<QLabel *>(field + "LabelG"));
    } else {
        auto *label = w->findChild<QLabel *>(field + "LabelG");
        QVERIFY(label);
        QCOMPARE(label->parentWidget(), control->parentWidget());
        QCOMPARE(label->text(), caption);
    }
    // Only combos may list items; a row that gives items for any other kind of control fails.
    if (auto *combo = qobject_cast<QComboBox *>(control))
        QCOMPARE(itemsOf(combo), items);
    else
        QVERIFY(items.isEmpty());
    // The read-out editor is found by the part name plus _Expression. When it exists, it must
    // share the control's parent.
    auto *expression = w->findChild<QLineEdit *>(p->name + "_Expression");
    QCOMPARE(expression != nullptr, readOut);
    if (expression)
        QCOMPARE(expression->parentWidget(), control->parentWidget());
}

// Tool tips read "field: Reg<register>+<bit> (<width>)" followed by a newline. In these rows the
// register is the next-to-last number of the object name divided by 8, and the bit is 7 minus the
// remainder. So 898 = 112 * 8 + 2 gives Reg112+5 and 2005 = 250 * 8 + 5 gives Reg250+2; the name's
// last number is the width in brackets.
void tst_expertpages::toolTips_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("A one bit") << "GrSChA"
                               << "ZR_ChA_QF_EN_ZR7415v2_898_1"
                               << "ChA_QF_EN: Reg112+5 (1)\n";
    QTest::newRow("A three registers") << "GrSChA"
                                       << "ZR_ChA_PLL_DSM_F_ZR7415v2_968_24"
                                       << "ChA_PLL_DSM_F: Reg121+7 (24)\n";
    QTest::newRow("A mixer") << "GrSChA"
                             << "ZR_ChA_L1_MIX_CC_ZR7415v2_944_3"
                             << "ChA_L1_MIX_CC: Reg118+7 (3)\n";
    QTest::newRow("B one bit") << "GrSChB"
                               << "ZR_ChB_QF_EN_ZR7415v2_1202_1"
                               << "ChB_QF_EN: Reg150+5 (1)\n";
    QTest::newRow("B three registers") << "GrSChB"
                                       << "ZR_ChB_PLL_DSM_F_ZR7415v2_1272_24"
                                       << "ChB_PLL_DSM_F: Reg159+7 (24)\n";
    QTest::newRow("C one bit") << "GrSChC"
                               << "ZR_ChC_QF_EN_ZR7415v2_1506_1"
                               << "ChC_QF_EN: Reg188+5 (1)\n";
    QTest::newRow("C three registers") << "GrSChC"
                                       << "ZR_ChC_PLL_DSM_F_ZR7415v2_1576_24"
                                       << "ChC_PLL_DSM_F: Reg197+7 (24)\n";
    QTest::newRow("D two registers") << "GrSChD"
                                     << "ZR_ChD_DSM_N_regs_ZR7415v2_2005_11"
                                     << "ChD_DSM_N_regs: Reg250+2 (11)\n";
    QTest::newRow("D ten bits") << "GrSChD"
                                << "ZR_ChD_IFA_I_AGC_ADC_OUT_ZR7415v2_2190_10"
                                << "ChD_IFA_I_AGC_ADC_OUT: Reg273+1 (10)\n";
    QTest::newRow("D grid cell") << "GrSChD"
                                 << "ZR_ChD_CF_LS_AGC_ZR7415v2_1875_1"
                                 << "ChD_CF_LS_AGC: Reg234+4 (1)\n";
}

void tst_expertpages::toolTips()
{
    QFETCH(QString, page);
    QFETCH(QString, objectName);
    QFETCH(QString, toolTip);
    QWidget *w = shared(page);
    auto *control = w->findChild<QWidget *>(objectName);
    QVERIFY2(control, qPrintable(objectName));
    // The whole text is compared, trailing newline included.
    QCOMPARE(control->toolTip(), toolTip);
}

// Each row lists a layout's items in index order, named as layoutItemName names them. The same
// kind of group orders its rows differently on different pages, such as the LF rows of B and C, so
// each page is checked on its own.
void tst_expertpages::layoutItems_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("A top") << "GrSChA"
                           << "genLayoutGrSChA"
                           << QStringList{"genLayoutGrSChA1", "GrMoreChanel_A"};
    QTest::newRow("A synthesizer right column")
        << "GrSChA"
        << "genLayoutGrMoreSyn2"
        << QStringList{"GrMoreDCM_A",
                       "horizontalLayoutChA_PLL_LDO18_LVL",
                       "horizontalLayoutChA_QF_CC",
                       "horizontalLayoutChA_PLL_CC_ECL_2CMOS",
                       "GrMorePFD_A",
                       "horizontalLayoutChA_PLL_LD_ACCR",
                       "GrMoreLF_A"};
    QTest::newRow("A lamps line") << "GrSChA"
                                  << "genLayoutGrMoreStat1"
                                  << QStringList{"horizontalLayoutChA_PLL_SAS_ICI",
                                                 "genLayoutGrMoreStat2"};
    QTest::newRow("A lamp row") << "GrSChA"
                                << "horizontalLayoutChA_PLL_SAS_OK"
                                << QStringList{"ChA_PLL_SAS_OKLabelG",
                                               "ZR_ChA_PLL_SAS_OK_ZR7415v2_1050_1"};
    QTest::newRow("A AAD") << "GrSChA"
                           << "genLayoutGrMoreAAD_A"
                           << QStringList{
                                  "genLayoutGrMoreAAD_A1",       "ZR_ChA_LNA_EN_ZR7415v2_918_1",
                                  "horizontalLayoutChA_LNA1_CS", "horizontalLayoutChA_LNA1_CC",
                                  "horizontalLayoutChA_LNA1_RC", "horizontalLayoutChA_LNA2_CC",
                                  "horizontalLayoutChA_LNA2_RC"};
    QTest::newRow("A channel") << "GrSChA"
                               << "genLayoutGrMoreChanel_A"
                               << QStringList{"GrMoreMixer_A", "GrMorePPF_A", "GrMoreIFA_A",
                                              "GrMoreLPF_A"};
    QTest::newRow("B channel") << "GrSChB"
                               << "genLayoutGrMoreChanel_B"
                               << QStringList{"GrMoreMixer_B", "GrMorePPF_B", "GrMoreLPF_B",
                                              "GrMoreIFA_B"};
    QTest::newRow("B LF") << "GrSChB"
                          << "genLayoutGrMoreLF_B"
                          << QStringList{
                                 "horizontalLayoutChB_PLL_LF_R1", "horizontalLayoutChB_PLL_LF_R2",
                                 "horizontalLayoutChB_PLL_LF_C2", "horizontalLayoutChB_PLL_LF_C1"};
    QTest::newRow("B statuses") << "GrSChB"
                                << "genLayoutGrMoreStat_B"
                                << QStringList{"horizontalLayoutChB_PLL_SAS_ADC_OUT",
                                               "horizontalLayoutChB_PLL_SAS_ICI",
                                               "horizontalLayoutChB_PLL_SAS_ERR",
                                               "horizontalLayoutChB_PLL_SAS_OK"};
    QTest::newRow("B DCM") << "GrSChB"
                           << "genLayoutGrMoreDCM_B"
                           << QStringList{"ZR_ChB_PLL_DIV_EXE_ZR7415v2_1411_1",
                                          "horizontalLayoutChB_PLL_DSM_SEL",
                                          "horizontalLayoutChB_PLL_DSM_F",
                                          "horizontalLayoutChB_PLL_DSM_ORD",
                                          "horizontalLayoutChB_PLL_DSM_B0"};
    QTest::newRow("C statuses") << "GrSChC"
                                << "genLayoutGrMoreStat_C"
                                << QStringList{"horizontalLayoutChC_PLL_SAS_ADC_OUT",
                                               "horizontalLayoutChC_PLL_SAS_OK",
                                               "horizontalLayoutChC_PLL_SAS_ICI",
                                               "horizontalLayoutChC_PLL_SAS_ERR"};
    QTest::newRow("C mixer") << "GrSChC"
                             << "genLayoutGrMoreMixer_C"
                             << QStringList{"horizontalLayoutChC_L2_MIX_CC",
                                            "horizontalLayoutChC_L1_MIX_CC",
                                            "horizontalLayoutChC_MIX_CC_regs"};
    QTest::newRow("C LF") << "GrSChC"
                          << "genLayoutGrMoreLF_C"
                          << QStringList{
                                 "horizontalLayoutChC_PLL_LF_C2", "horizontalLayoutChC_PLL_LF_R1",
                                 "horizontalLayoutChC_PLL_LF_R2", "horizontalLayoutChC_PLL_LF_C1"};
    QTest::newRow("C top") << "GrSChC"
                           << "genLayoutGrSChC1" << QStringList{"genLayoutGrSChC2", "GrMoreSyn_C"};
    QTest::newRow("D top") << "GrSChD"
                           << "genLayoutGrSChD"
                           << QStringList{"genLayoutGrSChD1", "Gr_moreDChaSet"};
    QTest::newRow("D SAS") << "GrSChD"
                           << "genLayoutGr_moreDSAS"
                           << QStringList{"horizontalLayoutChD_SAS_MD",
                                          "horizontalLayoutChD_SAS_Vco",
                                          "horizontalLayoutChD_SAS_SB",
                                          "horizontalLayoutChD_SAS_PLR",
                                          "horizontalLayoutChD_SAS_MT",
                                          "horizontalLayoutChD_SAS_Pause",
                                          "genLayoutGr_moreDSAS1",
                                          "ZR_ChD_SAS_BT_ON_ZR7415v2_2128_1",
                                          "Gr_moreDSAS1",
                                          "Gr_moreDSAS2",
                                          "Gr_moreDSAS3"};
    QTest::newRow("D SAS VCO 1") << "GrSChD"
                                 << "genLayoutGr_moreDSAS11"
                                 << QStringList{"horizontalLayoutChD_SAS_UB",
                                                "horizontalLayoutChD_SAS_LB"};
    QTest::newRow("D synthesizer right column") << "GrSChD"
                                                << "genLayoutgroupBox_102"
                                                << QStringList{"groupBox_11",
                                                               "horizontalLayoutChD_DIV_SVL",
                                                               "horizontalLayoutChD_PLL_VCtrl_lvl",
                                                               "horizontalLayoutChD_PLL_RE2C_CC",
                                                               "groupBox_14",
                                                               "horizontalLayoutChD_PLL_LD_ACCR",
                                                               "Gr_moreDLF"};
    QTest::newRow("D mixer") << "GrSChD"
                             << "genLayoutgroupBox_17"
                             << QStringList{"horizontalLayoutChD_MIX_AGC_AC",
                                            "horizontalLayoutChD_MIX_AGC_High",
                                            "horizontalLayoutChD_MIX_AGC_Low",
                                            "horizontalLayoutChD_MIX_AGC_PLR",
                                            "horizontalLayoutChD_MIX_AGC_PST",
                                            "horizontalLayoutChD_MIX_AGCst",
                                            "horizontalLayoutChD_MIXB_CC",
                                            "groupBox_18",
                                            "groupBox_15"};
    QTest::newRow("D channel right column")
        << "GrSChD"
        << "genLayoutGr_moreDChaSet2"
        << QStringList{"groupBox_19", "horizontalLayoutChD_LPF_CC", "groupBox_20",
                       "ZR_ChD_DcocFastAlways_ZR7415v2_2140_1", "horizontalLayoutChD_dcocR"};
    QTest::newRow("D read-out row")
        << "GrSChD"
        << "horizontalLayoutChD_SAS_SB"
        << QStringList{"ChD_SAS_SBLabelG", "ChD_SAS_SB_ZR7415v2_Expression",
                       "ZR_ChD_SAS_SB_ZR7415v2_2099_5"};
}

void tst_expertpages::layoutItems()
{
    QFETCH(QString, page);
    QFETCH(QString, layout);
    QFETCH(QStringList, items);
    QWidget *w = shared(page);
    // findChild searches the whole page and returns the first layout with that name.
    auto *l = w->findChild<QLayout *>(layout);
    QVERIFY2(l, qPrintable(layout));
    QStringList seen;
    for (int i = 0; i < l->count(); ++i)
        seen.append(layoutItemName(l->itemAt(i)));
    // The full ordered list is compared, so an item added, removed or moved fails.
    QCOMPARE(seen, items);
}

// Positions of enable check boxes. On A to C they sit in a form layout, where column 0 stands for
// the label role and 1 for the field role; on D they sit in a grid with three columns.
void tst_expertpages::enableCells_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("A row 0 label") << "GrSChA"
                                   << "ZR_ChA_PLL_VCO_EN_ZR7415v2_905_1" << 0 << 0;
    QTest::newRow("A row 0 field") << "GrSChA"
                                   << "ZR_ChA_QF_EN_ZR7415v2_898_1" << 0 << 1;
    QTest::newRow("A row 7 label") << "GrSChA"
                                   << "ZR_ChA_PLL_LDO18_EN_ZR7415v2_904_1" << 7 << 0;
    QTest::newRow("A row 7 field") << "GrSChA"
                                   << "ZR_ChA_LPF_OSC_EN_ZR7415v2_899_1" << 7 << 1;
    QTest::newRow("B row 7 label") << "GrSChB"
                                   << "ZR_ChB_PLL_LDO18_EN_ZR7415v2_1208_1" << 7 << 0;
    QTest::newRow("C row 5 field") << "GrSChC"
                                   << "ZR_ChC_IFA_I_EN_ZR7415v2_1508_1" << 5 << 1;
    QTest::newRow("D 0,0") << "GrSChD"
                           << "ZR_ChD_VCO_EN_ZR7415v2_1856_1" << 0 << 0;
    QTest::newRow("D 0,2") << "GrSChD"
                           << "ZR_ChD_MIX_LS_EN_ZR7415v2_1836_1" << 0 << 2;
    QTest::newRow("D 3,1") << "GrSChD"
                           << "ZR_ChD_LNA_VHF_EN_ZR7415v2_1830_1" << 3 << 1;
    QTest::newRow("D 5,0 after empty row") << "GrSChD"
                                           << "ZR_ChD_RDIV_EN_ZR7415v2_1860_1" << 5 << 0;
    QTest::newRow("D 6,2") << "GrSChD"
                           << "ZR_ChD_LPF_I_EN_ZR7415v2_1852_1" << 6 << 2;
    QTest::newRow("D 9,0 after two empty rows") << "GrSChD"
                                                << "ZR_ChD_PLL_ADC_EN_ZR7415v2_1861_1" << 9 << 0;
    QTest::newRow("D 10,1") << "GrSChD"
                            << "ZR_ChD_QF_VHF_EN_ZR7415v2_1846_1" << 10 << 1;
    QTest::newRow("D 11,2") << "GrSChD"
                            << "ZR_ChD_IFA_Q_EN_ZR7415v2_1851_1" << 11 << 2;
    QTest::newRow("D 12,0") << "GrSChD"
                            << "ZR_ChD_QF_S_Div2_ZR7415v2_1980_1" << 12 << 0;
    QTest::newRow("D 12,2") << "GrSChD"
                            << "ZR_ChD_AGC_DIV_EN_ZR7415v2_1855_1" << 12 << 2;
}

void tst_expertpages::enableCells()
{
    QFETCH(QString, page);
    QFETCH(QString, objectName);
    QFETCH(int, row);
    QFETCH(int, column);
    QWidget *w = shared(page);
    auto *box = w->findChild<QCheckBox *>(objectName);
    QVERIFY2(box, qPrintable(objectName));
    QLayout *layout = box->parentWidget()->layout();
    // The check box's parent holds it in a layout named genLayout plus the parent's name.
    QCOMPARE(layout->objectName(), "genLayout" + box->parentWidget()->objectName());
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        // Form pages have 8 rows; getWidgetPosition gives the row and the role the box fills.
        QCOMPARE(form->rowCount(), 8);
        int r = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(box, &r, &role);
        QCOMPARE(r, row);
        QCOMPARE(role, column == 0 ? QFormLayout::LabelRole : QFormLayout::FieldRole);
        return;
    }
    auto *grid = qobject_cast<QGridLayout *>(layout);
    QVERIFY(grid);
    // D's grid is 13 rows by 3 columns, 39 cells. Rows 4, 7 and 8 are empty (9 cells), and so are
    // cells 10,0 and 11,0, which leaves the 28 items counted here.
    QCOMPARE(grid->count(), 28);
    QCOMPARE(grid->rowCount(), 13);
    QCOMPARE(grid->columnCount(), 3);
    for (int r : {4, 7, 8})
        for (int c = 0; c < 3; ++c)
            QVERIFY(!grid->itemAtPosition(r, c));
    QVERIFY(!grid->itemAtPosition(10, 0));
    QVERIFY(!grid->itemAtPosition(11, 0));
    int r, c, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(box), &r, &c, &rowSpan, &columnSpan);
    // Each box fills one cell with no span.
    QCOMPARE(QList<int>({r, c, rowSpan, columnSpan}), QList<int>({row, column, 1, 1}));
}

// uneven and counts pair up by position. On D, ChD_AGC_ClkMD has 3 items and ChD_TRF_MD 8, though
// both fields are one bit wide, as the _1 at the end of their object names shows.
void tst_expertpages::itemCounts_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("uneven"); // fields whose item count differs from their codes
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("A") << "GrSChA" << QStringList{"ChA_LNA1_RC", "ChA_LNA2_RC"} << QList<int>{4, 4};
    QTest::newRow("B") << "GrSChB" << QStringList{"ChB_LNA1_RC", "ChB_LNA2_RC"} << QList<int>{4, 4};
    QTest::newRow("C") << "GrSChC" << QStringList{"ChC_LNA1_RC", "ChC_LNA2_RC"} << QList<int>{4, 4};
    QTest::newRow("D") << "GrSChD"
                       << QStringList{"ChD_AGC_ClkMD", "ChD_TRF_MD", "ChD_MIXB_CC", "ChD_MIX_FM_CC"}
                       << QList<int>{3, 8, 4, 4};
}

// Every combo lists one item per code of its field, but for the few that the pages give
// fewer or more.
void tst_expertpages::itemCounts()
{
    QFETCH(QString, page);
    QFETCH(QStringList, uneven);
    QFETCH(QList<int>, counts);
    QWidget *w = shared(page);
    QStringList seen;
    for (const QComboBox *combo : w->findChildren<QComboBox *>()) {
        std::unique_ptr<part> p(parseFieldName(combo->objectName()));
        QVERIFY2(p, qPrintable(combo->objectName()));
        const QString field = p->name.chopped(9);
        const int at = uneven.indexOf(field);
        // A field w bits wide has 2 to the w codes, so a 3-bit field needs 8 items unless it is
        // listed in uneven.
        const int expected = at >= 0 ? counts.at(at) : 1 << p->width;
        QVERIFY2(
            combo->count() == expected,
            qPrintable(
                QString("%1: %2 items for %3 bits").arg(field).arg(combo->count()).arg(p->width)));
        // Recording each listed field met lets the count check below catch a listed name that no
        // combo has.
        if (at >= 0)
            seen.append(field);
    }
    // Every listed field must have been met exactly once; otherwise a misspelled or vanished name
    // would pass unnoticed.
    QCOMPARE(seen.size(), uneven.size());
}

// One text of each kind from each page, namely a group title, a label caption, a combo item and a
// tool tip; each must be looked up under the page's class name.
void tst_expertpages::textsTranslatedByClass_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::newRow("A group") << "GrSChA"
                             << "Block enable";
    QTest::newRow("B caption") << "GrSChB"
                               << "LNA output  resonant circuit freq.";
    QTest::newRow("C item") << "GrSChC"
                            << "sabband # 7";
    QTest::newRow("D tool tip") << "GrSChD"
                                << "ChD_DSM_N_regs: Reg250+2 (11)\n";
}

// Every text of a page is looked up in the page's own class as context, and nowhere else.
void tst_expertpages::textsTranslatedByClass()
{
    QFETCH(QString, page);
    QFETCH(QString, text);
    ContextRecorder recorder;
    // Installed only while the page is built and removed right after, so no other test sees the
    // recorder.
    QCoreApplication::installTranslator(&recorder);
    recorder.sources.clear(); // installing asks for the application's layout direction
    std::unique_ptr<QWidget> w = makePage(page);
    QCoreApplication::removeTranslator(&recorder);
    // The class name must be the only context used while building the page.
    QCOMPARE(QStringList(recorder.sources.keys()), QStringList{page});
    QVERIFY(recorder.sources.value(page).contains(text));
    // The page's own name is among its sources too, as frame() finds it in the window title.
    QVERIFY(recorder.sources.value(page).contains(page));
}

// The installed English translation leaves every text of the expert pages as it stands.
void tst_expertpages::englishKeepsTexts()
{
    QTranslator english;
    // Loaded from the application's resources. A failed load stops the test, so untranslated texts
    // are never compared with themselves.
    QVERIFY(english.load(QStringLiteral(":/Translations/template_en.qm")));
    for (const QString &page : PageNames) {
        // Built with no translator, the page gives its source texts. Built again under the English
        // catalogue, it must give an identical list, so no English entry may differ from its
        // source.
        const QStringList plain = pageTexts(makePage(page).get());
        QCoreApplication::installTranslator(&english);
        const QStringList translated = pageTexts(makePage(page).get());
        // Removed before the next page, so each plain list is built without the catalogue.
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(translated, plain);
    }
}

// value is what the test sets on the widget, and fill is the byte every register holds beforehand.
// registers and bytes give the GUI image afterwards, and shown is what the widget shows after the
// store. Example, D ten bits: 2190 = 273 * 8 + 6, so the field takes the low two bits of register
// 273 and all of 274. 677 is binary 10 1010 0101, so 273 goes from 0xFF to 0xFE, 274 becomes 0xA5,
// and 275 keeps the fill.
void tst_expertpages::storesIntoRegisters_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value"); // spin value, combo index or check state
    QTest::addColumn<int>("fill");  // every register before the store
    QTest::addColumn<QList<int>>("registers");
    QTest::addColumn<QList<int>>("bytes");
    QTest::addColumn<int>("shown");
    // 968 = 121 * 8, so 0xABCDEF fills registers 121 to 123, high byte first; 120 and 124 keep the
    // zero fill, showing nothing spills over.
    QTest::newRow("A F-div over three registers")
        << "GrSChA"
        << "ChA_PLL_DSM_F" << 0xABCDEF << 0x00 << QList<int>{120, 121, 122, 123, 124}
        << QList<int>{0x00, 0xAB, 0xCD, 0xEF, 0x00} << 0xABCDEF;
    // 9 does not fit in the field's three bits, so it is stored and shown as 7; 0x70 places those
    // bits at bits 6 to 4 of register 115.
    QTest::newRow("A LNA1 current clamps")
        << "GrSChA"
        << "ChA_LNA1_CC" << 9 << 0x00 << QList<int>{115} << QList<int>{0x70} << 7;
    QTest::newRow("A mixer core keeps L2")
        << "GrSChA"
        << "ChA_MIX_CC_regsH" << 5 << 0xFF << QList<int>{117} << QList<int>{0xFD} << 5;
    // 1140 = 142 * 8 + 4 puts the two bits at bits 3 and 2, so index 1, the second "disable",
    // stores code 1 as 0x04.
    QTest::newRow("A second disable is code 1")
        << "GrSChA"
        << "ChA_IFA_TestDigOut" << 1 << 0x00 << QList<int>{142} << QList<int>{0x04} << 1;
    // 1243 = 155 * 8 + 3 gives the low five bits of register 155. 5 over a 0xFF fill gives 111
    // 00101, or 0xE5; in the next row, 40 is clamped to 31, or 0x1F over zero.
    QTest::newRow("B mixer spin keeps L2")
        << "GrSChB"
        << "ChB_MIX_CC_regs" << 5 << 0xFF << QList<int>{155} << QList<int>{0xE5} << 5;
    QTest::newRow("B mixer spin clamps")
        << "GrSChB"
        << "ChB_MIX_CC_regs" << 40 << 0x00 << QList<int>{155} << QList<int>{0x1F} << 31;
    QTest::newRow("C F-div over three registers")
        << "GrSChC"
        << "ChC_PLL_DSM_F" << 0x123456 << 0xFF << QList<int>{196, 197, 198, 199, 200}
        << QList<int>{0xFF, 0x12, 0x34, 0x56, 0xFF} << 0x123456;
    // 1540 = 192 * 8 + 4 puts three bits at bits 3 to 1, so index 1 stores 0x02 even though items
    // 0 and 1 read the same.
    QTest::newRow("C equal texts keep their codes")
        << "GrSChC"
        << "ChC_LNA2_RC" << 1 << 0x00 << QList<int>{192} << QList<int>{0x02} << 1;
    QTest::newRow("D ten bits over two registers")
        << "GrSChD"
        << "ChD_IFA_I_AGC_ADC_OUT" << 677 << 0xFF << QList<int>{273, 274, 275}
        << QList<int>{0xFE, 0xA5, 0xFF} << 677;
    // 5000 does not fit in 11 bits and is stored and shown as 2047. 2005 = 250 * 8 + 5, so the low
    // three bits of 250 become 0x07 and all of 251 becomes 0xFF, leaving the R-div bits above them
    // zero.
    QTest::newRow("D N-div beside R-div")
        << "GrSChD"
        << "ChD_DSM_N_regs" << 5000 << 0x00 << QList<int>{250, 251, 252}
        << QList<int>{0x07, 0xFF, 0x00} << 2047;
    QTest::newRow("D R-div beside N-div")
        << "GrSChD"
        << "ChD_R_Div" << 31 << 0x00 << QList<int>{250, 251} << QList<int>{0xF8, 0x00} << 31;
    QTest::newRow("D F-div clamps")
        << "GrSChD"
        << "ChD_DSM_F_regs" << 16777216 << 0x00 << QList<int>{252, 253, 254, 255}
        << QList<int>{0xFF, 0xFF, 0xFF, 0x00} << 16777215;
    // 2272 = 284 * 8, so the four bits land at the top of register 284 and register 263 stays
    // zero.
    QTest::newRow("D SAS bound in 284, not 263")
        << "GrSChD"
        << "ChD_SAS_UB" << 15 << 0x00 << QList<int>{263, 284} << QList<int>{0x00, 0xF0} << 15;
    // ChD_TRF_MD is one bit (1904 = 238 * 8, the top bit) but has 8 items. Index 5 stores its low
    // bit 1, giving 0x80; index 6 stores 0 over a 0xFF fill, giving 0x7F.
    QTest::newRow("D TRF mode stores its low bit")
        << "GrSChD"
        << "ChD_TRF_MD" << 5 << 0x00 << QList<int>{238} << QList<int>{0x80} << 5;
    QTest::newRow("D TRF mode keeps the band bits")
        << "GrSChD"
        << "ChD_TRF_MD" << 6 << 0xFF << QList<int>{238} << QList<int>{0x7F} << 6;
    // 1871 = 233 * 8 + 7 is the lowest bit; index 2 stores 2 & 1 = 0, so 0xFF becomes 0xFE.
    QTest::newRow("D CMOS stores code 0")
        << "GrSChD"
        << "ChD_AGC_ClkMD" << 2 << 0xFF << QList<int>{233} << QList<int>{0xFE} << 2;
    // 1980 = 247 * 8 + 4 is bit 3 of register 247, giving 0x08; register 231 must stay untouched.
    QTest::newRow("D enable in register 247")
        << "GrSChD"
        << "ChD_QF_S_Div2" << 1 << 0x00 << QList<int>{247, 231} << QList<int>{0x08, 0x00} << 1;
}

// Real object names carry values into the right register bits.
void tst_expertpages::storesIntoRegisters()
{
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(int, fill);
    QFETCH(QList<int>, registers);
    QFETCH(QList<int>, bytes);
    QFETCH(int, shown);
    BoundPage bound(page);
    part *p = bound.field(field);
    QVERIFY2(p, qPrintable(field));
    // Every register gets the fill first, so a row can tell bits the store changed from bits it
    // had to keep.
    fillImage(bound.map, RegisterImages::GuiImage, fill);
    QWidget *w = p->widget;
    // Reads back whatever the widget shows, by kind; any widget that is neither a spin box nor a
    // combo is taken to be a check box.
    auto shownValue = [w]() {
        if (auto *spin = qobject_cast<QSpinBox *>(w))
            return spin->value();
        if (auto *combo = qobject_cast<QComboBox *>(w))
            return combo->currentIndex();
        return int(qobject_cast<QCheckBox *>(w)->isChecked());
    };
    if (auto *spin = qobject_cast<QSpinBox *>(w))
        spin->setValue(value);
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentIndex(value);
    else
        qobject_cast<QCheckBox *>(w)->setChecked(value != 0);
    // Reads the widget into the GUI image by part name. A value too large for the field comes back
    // clamped in the widget, as the shown column expects.
    bound.map.storePartValue(p->name);
    QList<int> seen;
    for (int reg : registers)
        seen.append(bound.map.registerImages().byte(RegisterImages::GuiImage, reg));
    QCOMPARE(seen, bytes);
    QCOMPARE(shownValue(), shown);

    // Shown again from the image, a combo with more items than codes shows the stored code.
    bound.map.setPartValue(p->name,
                           bound.map.registerImages().copy(RegisterImages::GuiImage).data());
    if (qobject_cast<QComboBox *>(w))
        QCOMPARE(shownValue(), int(uint(value) & ((1u << p->width) - 1)));
    else
        QCOMPARE(shownValue(), shown);
}

// Each code is one the combo has no item for. The LNA RC fields are 3 bits wide with 4 items, so
// codes 4 to 7 have none; D's FM mixer field is 6 bits wide, so 63 lies far past its four items.
void tst_expertpages::comboWithoutItemKeepsImage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<uint>("code");
    QTest::newRow("A LNA1 RC code 4") << "GrSChA"
                                      << "ChA_LNA1_RC" << 4u;
    QTest::newRow("A LNA2 RC code 7") << "GrSChA"
                                      << "ChA_LNA2_RC" << 7u;
    QTest::newRow("B LNA1 RC code 5") << "GrSChB"
                                      << "ChB_LNA1_RC" << 5u;
    QTest::newRow("C LNA2 RC code 6") << "GrSChC"
                                      << "ChC_LNA2_RC" << 6u;
    QTest::newRow("D mixer buffer code 9") << "GrSChD"
                                           << "ChD_MIXB_CC" << 9u;
    QTest::newRow("D FM mixer code 63") << "GrSChD"
                                        << "ChD_MIX_FM_CC" << 63u;
}

// A chip read or file load may bring a code for which the combo has no item: the combo is left
// without current item and reports it, and storing it must keep the code in the image.
void tst_expertpages::comboWithoutItemKeepsImage()
{
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(uint, code);
    BoundPage bound(page);
    part *p = bound.field(field);
    QVERIFY2(p, qPrintable(field));
    // A 0xA5 fill mixes set and clear bits around the field, so a store that touched neighbouring
    // bits would show in the comparison.
    fillImage(bound.map, RegisterImages::GuiImage, 0xA5);
    bound.setCode(*p, code);
    // Snapshot taken after the code is planted; storing must reproduce it byte for byte.
    const QByteArray before = image(bound.map);

    auto *combo = qobject_cast<QComboBox *>(p->widget);
    QVERIFY(combo);
    // Catches the combo's report that it lost its current item.
    QSignalSpy reported(combo, qOverload<int>(&QComboBox::currentIndexChanged));
    bound.map.setPartValue(p->name,
                           bound.map.registerImages().copy(RegisterImages::GuiImage).data());
    // Showing the planted code must leave the combo with no item, -1, reported exactly once with
    // that index.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.first().first().toInt(), -1);

    // What the change handler does with the report.
    QCOMPARE(bound.map.storePartValue(p->name), code);
    // The image must match the snapshot, and the field must still hold the planted code rather
    // than one derived from the empty index.
    QCOMPARE(image(bound.map), before);
    QCOMPARE(bound.map.registerImages().field(RegisterImages::GuiImage, *p), code);
}

// A's three status lamps, register 131 bits 5-3 = 1, 0, 1, shown from the image.
void tst_expertpages::lampsShowFields()
{
    BoundPage bound("GrSChA");
    const QImage disabled = QPixmap(":/Bulb-disabled.png").toImage();
    const QImage good = QPixmap(":/Bulb-good.png").toImage();
    const QImage bad = QPixmap(":/Bulb-bad.png").toImage();
    // The pixmaps must load and be told apart, or the comparisons below could pass by accident.
    QVERIFY(!disabled.isNull() && disabled != good && good != bad);
    const QStringList lamps{"ChA_PLL_SAS_ICI", "ChA_PLL_SAS_OK", "ChA_PLL_SAS_ERR"};
    for (const QString &lamp : lamps) {
        auto *label = qobject_cast<QLabel *>(bound.field(lamp)->widget);
        // Before any value is shown, each lamp is a label with no text, showing the disabled
        // pixmap.
        QVERIFY(label && label->text().isEmpty());
        QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage(), disabled);
    }
    // 0x28 is 0010 1000: bits 5 and 3 set, and every other bit of register 131 clear.
    setImageByte(bound.map, RegisterImages::GuiImage, 131, 0x28);
    // Each lamp is shown from its own fresh copy of the GUI image, by part name plus the map's
    // suffix.
    for (const QString &lamp : lamps)
        bound.map.setPartValue(lamp + "_ZR7415v2",
                               bound.map.registerImages().copy(RegisterImages::GuiImage).data());
    QCOMPARE(qobject_cast<QLabel *>(bound.field("ChA_PLL_SAS_ICI")->widget)
                 ->pixmap(Qt::ReturnByValue)
                 .toImage(),
             good);
    QCOMPARE(qobject_cast<QLabel *>(bound.field("ChA_PLL_SAS_OK")->widget)
                 ->pixmap(Qt::ReturnByValue)
                 .toImage(),
             good);
    QCOMPARE(qobject_cast<QLabel *>(bound.field("ChA_PLL_SAS_ERR")->widget)
                 ->pixmap(Qt::ReturnByValue)
                 .toImage(),
             bad);
}

// With widgets in use, QTEST_MAIN creates a QApplication, which the pages need before they can be
// built.
QTEST_MAIN(tst_expertpages)
#include "tst_expertpages.moc"
