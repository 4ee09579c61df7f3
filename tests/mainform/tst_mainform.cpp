/*
 * Builds the generated main form into one QMainWindow and checks it against a list of expected
 * register-bound controls. That list comes from the fieldrows tables: the general group and
 * channels A and D are used as given, and channels B and C are derived from channel A by fixed bit
 * offsets. Each bound object name is parsed by parseFieldName into a part, whose field, map, bit
 * range and inversion must match the list. The other slots check counts, naming rules, captions,
 * read-outs, combo items, defaults, tool tips, sizes, pictures, actions, tool bars, the layout
 * skeleton, English translation and the on-screen placement. All slots share the window, built
 * once in initTestCase. They run in declaration order, so layoutOnScreen, the only slot that shows
 * the window, comes last.
 */
#include <memory>

#include <QtTest>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QTranslator>

#include "fieldrows.h"
#include "part.h"
#include "ui_mainclass.h"

namespace {

// Every bound object name carries this map name after its field words. Several helpers strip
// Map.size() + 1 characters (the map name and its joining underscore) from the end of a field to
// get its short name.
const QString Map = QStringLiteral("ZR7415v2");

// The bound controls of the general group and of channels A and D, from the form generator's
// own field data (tools/mainform/fields.py through field-rows.py).
using fieldrows::Bound;
using fieldrows::ChannelA;
using fieldrows::ChannelD;
using fieldrows::General;

// One expected control, after channels B and C are derived from channel A.
struct Expected
{
    // Full bound name in the form "ZR_<field words>_<map>_<first bit>_<width>[_I]", for example
    // "ZR_ChB_EN_ZR7415v2_54_1".
    QString objectName;
    // Compared with the exact metaObject class name, so a subclass of the expected class would
    // fail.
    QString cls;
    QString field; // record name: field words and map name
    // Index counted from the most significant bit of register 0, as computed by bitsToIndex.
    int firstBit = 0;
    // Number of bits the control covers, starting at firstBit.
    int width = 0;
    // Set only when the object name ends in "_I".
    bool inverted = false;
    QString caption; // empty: no caption label
    // True when the table row has a non-null caption. It decides whether a "<short name>LabelG"
    // label must exist, even when the caption text is empty.
    bool hasCaption = false;
    // Whether a "<field>_Expression" line edit must exist beside the control.
    bool readout = false;
    // Whether the control must carry a register tool tip; formToolTips requires an empty tip
    // otherwise.
    bool tip = false;
};

// "r1.b1-r2.b2" to first bit index and width: bit b of register r is index 8r + 7 - b.
void bitsToIndex(const QString &bits, int &first, int &width)
{
    // A single bit written as "r.b" has no dash, so first() and last() are the same element and
    // the width comes out as 1. For "17.0-19.1" the result is first = 8*17+7-0 = 143 and last =
    // 8*19+7-1 = 158, so width = 16.
    const QStringList ends = bits.split('-');
    auto index = [](const QString &rb) {
        const QStringList p = rb.split('.');
        // Bit 7 of register r maps to 8r and bit 0 maps to 8r + 7, so indexes grow from the most
        // significant bit downward.
        return 8 * p[0].toInt() + 7 - p[1].toInt();
    };
    first = index(ends.first());
    width = index(ends.last()) - first + 1;
}

// Converts one table row into an Expected entry, deriving the field, the bit range and the
// inversion from the strings in the row.
Expected expect(const Bound &b)
{
    Expected e;
    e.objectName = QString::fromLatin1(b.objectName);
    e.cls = QString::fromLatin1(b.cls);
    bitsToIndex(QString::fromLatin1(b.bits), e.firstBit, e.width);
    e.inverted = e.objectName.endsWith(QLatin1String("_I"));
    // The field is the text between the "ZR_" prefix (3 characters) and the map name, with "_" +
    // Map appended. For "ZR_ChA_EN_ZR7415v2_55_1" the map starts at index 9, so mid(3, 6) gives
    // "ChA_EN" and the field becomes "ChA_EN_ZR7415v2".
    const int mapAt = e.objectName.indexOf(QLatin1String("_ZR7415v2_"));
    e.field = e.objectName.mid(3, mapAt - 3) + '_' + Map;
    // A null caption becomes an empty string with hasCaption false, so later code never has to
    // handle a null pointer.
    e.hasCaption = b.caption != nullptr;
    e.caption = QString::fromUtf8(b.caption ? b.caption : "");
    e.readout = b.readout;
    e.tip = b.tip;
    return e;
}

// Channel B or C: every field 22 or 44 registers on, but the enable bits and AOK lamps.
Expected derive(const Bound &a, QChar channel)
{
    // Starts from channel A's entry and then moves its bits, name and caption to the target
    // channel.
    Expected e = expect(a);
    const QString from = QStringLiteral("ChA_"), to = QStringLiteral("Ch%1_").arg(channel);
    // Drops the "ChA_" prefix (4 characters) and the "_" + Map suffix. For "ChA_EN_ZR7415v2" (size
    // 15) this is mid(4, 15-4-8-1 = 2), which gives "EN".
    const QString shortName = e.field.mid(4, e.field.size() - 4 - Map.size() - 1);
    // The enable bits and the AOK lamps sit at individual positions, not at channel offsets.
    // Enable bits are 54 for B and 53 for C; formDefaults shows 55 for A and 52 for D. The AOK
    // lamps are 21 for B and 22 for C. Every other field moves 176 bits (22 registers) for B and
    // 352 bits (44 registers) for C. For example, ChA Flo at 137 becomes 313 for B and 489 for C,
    // matching the quoted rows.
    if (shortName == QLatin1String("EN"))
        e.firstBit = channel == 'B' ? 54 : 53;
    else if (shortName == QLatin1String("AOK"))
        e.firstBit = channel == 'B' ? 21 : 22;
    else
        e.firstBit += channel == 'B' ? 176 : 352;
    // Renames the field "ChA_..." to "ChB_..." or "ChC_..."; the map suffix is untouched.
    e.field.replace(from, to);
    // Rebuilds the name in the same layout the parser reads. For B's Flo this gives
    // "ZR_ChB_Flo_ZR7415v2_313_23", with "_I" appended only for inverted fields.
    e.objectName = QStringLiteral("ZR_%1_%2_%3%4")
                       .arg(e.field)
                       .arg(e.firstBit)
                       .arg(e.width)
                       .arg(e.inverted ? QStringLiteral("_I") : QString());
    // Captions quote the channel letter ("A" becomes "B" or "C") or begin with "ChA ", and
    // to.left(3) supplies "ChB" or "ChC".
    e.caption.replace(QLatin1String("\"A\""), QStringLiteral("\"%1\"").arg(channel));
    e.caption.replace(QLatin1String("ChA "), to.left(3) + ' ');
    if (e.caption == QLatin1String("VCO lower threshold ")) // only channel A's ends in a blank
        e.caption = QStringLiteral("VCO lower threshold");
    return e;
}

// Builds the list in the order general, A, B, C, D. initTestCase requires 138 entries, the same
// count the bound-name slots find in the window.
QVector<Expected> expectedControls()
{
    QVector<Expected> all;
    for (const Bound &b : General)
        all << expect(b);
    for (const Bound &b : ChannelA)
        all << expect(b);
    for (QChar ch : {QChar('B'), QChar('C')})
        for (const Bound &b : ChannelA)
            all << derive(b, ch);
    for (const Bound &b : ChannelD)
        all << expect(b);
    return all;
}

// Caption label name, for example "ChA_Flo_ZR7415v2" becomes "ChA_FloLabelG".
QString captionName(const Expected &e)
{
    return e.field.left(e.field.size() - Map.size() - 1) + QLatin1String("LabelG");
}

// Read-out line edit name, for example "ChA_IFA_Q_Gain_ZR7415v2_Expression".
QString readoutName(const Expected &e)
{
    return e.field + QLatin1String("_Expression");
}

// The toolkit's own children ("qt_spinbox_lineedit", unnamed layouts of tool bars) are not
// objects of the form.
bool isFormObject(const QObject *o)
{
    // Unnamed objects are excluded as well, so the counts below only cover objects the form names.
    return !o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_"));
}

// The six transfer actions. These carry shortcuts and pictures, while action_ExpertMode has
// neither, so it is left out of the picture comparison.
const char *const ActionNames[] = {"action_load_default", "action_GUIFILE", "action_FILEGUI",
                                   "action_FILEIC",       "action_GUIIC",   "action_ICGUI"};

} // namespace

// One window is built from the form and shared by every slot. The expected list is filled by its
// member initializer before initTestCase runs.
class tst_mainform : public QObject
{
    Q_OBJECT

    QMainWindow window;
    // Generated form; its widget pointers belong to window and stay valid for the whole run.
    Ui::MainClass ui;
    QVector<Expected> controls = expectedControls();

    // Searches recursively from the window and returns the first object with that name, or null
    // when there is none.
    QWidget *control(const QString &name) { return window.findChild<QWidget *>(name); }

private slots:
    void initTestCase();
    void boundNames_data();
    void boundNames();
    void everyBoundNameIsListed();
    void noSharedFieldsOrBits();
    void countsByClass_data();
    void countsByClass();
    void countsByRole();
    void captionsAndReadoutsAreSiblings();
    void freeNamesBindNothing();
    void comboItems_data();
    void comboItems();
    void formDefaults();
    void formToolTips();
    void sizes_data();
    void sizes();
    void lampsAndLogo();
    void actions_data();
    void actions();
    void toolBars();
    void toolPicturesAreDistinct();
    void skeleton();
    void englishTexts_data();
    void englishTexts();
    // Declared last so it runs after every check on the hidden window; it shows the window and
    // hides it again.
    void layoutOnScreen();
};

void tst_mainform::initTestCase()
{
    // Guards the table derivation first, so a wrong list fails here and not row by row.
    QCOMPARE(controls.size(), 138);
    // Creates every child of the form on the shared window, which all later slots read.
    ui.setupUi(&window);
}

// One row per expected control, plus quoted B and C names that are checked independently of
// derive().
void tst_mainform::boundNames_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("firstBit");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("inverted");
    // Rows are named by object name, so a failure report names the control directly.
    for (const Expected &e : controls)
        QTest::newRow(qPrintable(e.objectName))
            << e.objectName << e.cls << e.field << e.firstBit << e.width << e.inverted;
    // Names other rules quote for channels B and C, listed apart from the derivation above.
    const struct
    {
        const char *name, *cls;
        int first, width;
    } quoted[] = {
        {"ZR_ChB_Flo_ZR7415v2_313_23", "QSpinBox", 313, 23},
        {"ZR_ChC_Flo_ZR7415v2_489_23", "QSpinBox", 489, 23},
        {"ZR_ChB_EN_ZR7415v2_54_1", "QCheckBox", 54, 1},
        {"ZR_ChC_EN_ZR7415v2_53_1", "QCheckBox", 53, 1},
        {"ZR_ChB_AOK_ZR7415v2_21_1", "QLabel", 21, 1},
        {"ZR_ChC_AOK_ZR7415v2_22_1", "QLabel", 22, 1},
        {"ZR_ChB_IFA_OT_ZR7415v2_407_1", "QComboBox", 407, 1},
        {"ZR_ChC_IFA_OT_ZR7415v2_583_1", "QComboBox", 583, 1},
        {"ZR_ChB_IFA_GC_MD_ZR7415v2_406_1", "QComboBox", 406, 1},
        {"ZR_ChC_IFA_GC_MD_ZR7415v2_582_1", "QComboBox", 582, 1},
        {"ZR_ChB_ADC_CLK_TP_ZR7415v2_402_2", "QComboBox", 402, 2},
        {"ZR_ChC_ADC_CLK_TP_ZR7415v2_578_2", "QComboBox", 578, 2},
        {"ZR_ChB_IFA_ADC_OL_ZR7415v2_404_2", "QComboBox", 404, 2},
        {"ZR_ChC_IFA_ADC_OL_ZR7415v2_580_2", "QComboBox", 580, 2},
    };
    // Every quoted row is non-inverted. Its field is cut from the name the same way expect() does
    // it.
    for (const auto &q : quoted) {
        const QString name = QString::fromLatin1(q.name);
        const QString field =
            name.mid(3, name.indexOf(QLatin1String("_ZR7415v2_")) - 3) + '_' + Map;
        // The "quoted " prefix keeps these row names distinct from the derived rows that carry the
        // same object name.
        QTest::newRow(qPrintable("quoted " + name))
            << name << QString::fromLatin1(q.cls) << field << q.first << q.width << false;
    }
}

void tst_mainform::boundNames()
{
    QFETCH(QString, objectName);
    QFETCH(QString, cls);
    QFETCH(QString, field);
    QFETCH(int, firstBit);
    QFETCH(int, width);
    QFETCH(bool, inverted);
    // Exactly one match is required, so a duplicate name elsewhere in the window cannot go
    // unnoticed.
    const QList<QWidget *> found = window.findChildren<QWidget *>(objectName);
    QVERIFY2(found.size() == 1,
             qPrintable(QStringLiteral("%1 found %2 times").arg(objectName).arg(found.size())));
    QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), cls);
    // Throughout the file, a null result from parseFieldName means the name is not a bound field.
    // A non-null result is owned and freed here.
    std::unique_ptr<part> p(parseFieldName(objectName));
    QVERIFY(p);
    QCOMPARE(p->name, field);
    QCOMPARE(p->mapName, Map);
    QCOMPARE(p->firstBit, firstBit);
    QCOMPARE(int(p->width), width);
    QCOMPARE(p->inverted, inverted);
    // No bound name may parse as split.
    QVERIFY(!p->split);
    // every bound field lies in registers 0 to 106
    QVERIFY2((firstBit + width - 1) / 8 <= 106, qPrintable(objectName));
}

// The reverse of boundNames: every name in the window that parses as a bound field must be in the
// list. Together the two checks give a one-to-one match.
void tst_mainform::everyBoundNameIsListed()
{
    QSet<QString> listed;
    for (const Expected &e : controls)
        listed.insert(e.objectName);
    int bound = 0;
    // Layouts, actions and widgets are all included, so a bound name on any kind of object is
    // caught.
    for (QObject *o : window.findChildren<QObject *>()) {
        std::unique_ptr<part> p(parseFieldName(o->objectName()));
        if (!p)
            continue;
        ++bound;
        QVERIFY2(listed.contains(o->objectName()),
                 qPrintable("unlisted bound name " + o->objectName()));
    }
    QCOMPARE(bound, 138);
}

// Each parsed field and each covered bit must belong to one object only. The maps keep the first
// owner so the failure message can name both objects.
void tst_mainform::noSharedFieldsOrBits()
{
    QHash<QString, QString> byField;
    QHash<int, QString> byBit;
    for (QObject *o : window.findChildren<QObject *>()) {
        std::unique_ptr<part> p(parseFieldName(o->objectName()));
        if (!p)
            continue;
        QVERIFY2(!byField.contains(p->name),
                 qPrintable(QStringLiteral("%1 and %2 share a field")
                                .arg(byField.value(p->name), o->objectName())));
        byField.insert(p->name, o->objectName());
        // Covers the half-open range [firstBit, firstBit + width). For example, ChB Flo at 313
        // with width 23 claims bits 313 to 335.
        for (int bit = p->firstBit; bit < p->firstBit + int(p->width); ++bit) {
            QVERIFY2(!byBit.contains(bit), qPrintable(QStringLiteral("%1 and %2 share bit %3")
                                                          .arg(byBit.value(bit), o->objectName())
                                                          .arg(bit)));
            byBit.insert(bit, o->objectName());
        }
    }
    // 138 distinct fields, matching the bound count, so no two controls parse to the same field.
    QCOMPARE(byField.size(), 138);
}

// Counts compare exact class names, so "QWidget" matches only plain QWidget objects, not
// subclasses.
void tst_mainform::countsByClass_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("count");
    // Seven actions: the six in ActionNames plus action_ExpertMode.
    QTest::newRow("actions") << "QAction" << 7;
    QTest::newRow("tool bars") << "QToolBar" << 4;
    QTest::newRow("central widget") << "QWidget" << 1;
    QTest::newRow("group boxes") << "QGroupBox" << 20;
    // 170 labels, which countsByRole splits into 23 lamps, 114 captions and 33 others.
    QTest::newRow("labels") << "QLabel" << 170;
    QTest::newRow("spin boxes") << "QSpinBox" << 48;
    QTest::newRow("combo boxes") << "QComboBox" << 41;
    // 39 line edits, which countsByRole splits into 36 read-outs and 3 bound displays.
    QTest::newRow("line edits") << "QLineEdit" << 39;
    QTest::newRow("check boxes") << "QCheckBox" << 23;
    QTest::newRow("push buttons") << "QPushButton" << 5;
    QTest::newRow("vertical layouts") << "QVBoxLayout" << 24;
    QTest::newRow("horizontal layouts") << "QHBoxLayout" << 103;
    QTest::newRow("grid layouts") << "QGridLayout" << 7;
}

void tst_mainform::countsByClass()
{
    QFETCH(QString, cls);
    QFETCH(int, count);
    int n = 0;
    // isFormObject drops toolkit-internal children and unnamed objects such as the tool bars' own
    // layouts.
    for (QObject *o : window.findChildren<QObject *>())
        if (isFormObject(o) && QLatin1String(o->metaObject()->className()) == cls)
            ++n;
    QCOMPARE(n, count);
}

void tst_mainform::countsByRole()
{
    // Each counter sorts named objects by the role their name gives them.
    int spacers = 0, readouts = 0, captions = 0, lamps = 0, inverted = 0, displays = 0;
    for (QLayout *l : window.findChildren<QLayout *>())
        for (int i = 0; isFormObject(l) && i < l->count(); ++i)
            if (l->itemAt(i)->spacerItem())
                ++spacers;
    for (QObject *o : window.findChildren<QObject *>()) {
        const QString name = o->objectName();
        std::unique_ptr<part> p(parseFieldName(name));
        if (p) {
            // Bound labels are the lamps; each must cover a single bit.
            if (qobject_cast<QLabel *>(o)) {
                QCOMPARE(int(p->width), 1);
                ++lamps;
            }
            if (qobject_cast<QLineEdit *>(o))
                ++displays;
            // Adds the bool, counting inverted bound names.
            inverted += p->inverted;
        } else if (name.contains(QLatin1String("_Expression"))) {
            QVERIFY(qobject_cast<QLineEdit *>(o));
            ++readouts;
        } else if (name.endsWith(QLatin1String("LabelG"))) {
            QVERIFY(qobject_cast<QLabel *>(o));
            ++captions;
        }
    }
    QCOMPARE(spacers, 10);
    QCOMPARE(readouts, 36);
    QCOMPARE(captions, 114);
    QCOMPARE(lamps, 23);
    QCOMPARE(inverted, 11);
    QCOMPARE(displays, 3);
    QCOMPARE(170 - lamps - captions, 33); // further labels
}

// The map-file comments and the read-outs' tool tips look among the control's siblings for
// the first name that contains the caption's or the control's name: it must be the right one.
void tst_mainform::captionsAndReadoutsAreSiblings()
{
    for (const Expected &e : controls) {
        QWidget *w = control(e.objectName);
        QVERIFY2(w, qPrintable(e.objectName));
        // The parent's child list includes w itself, so the control can be its own first match.
        const QObjectList siblings = w->parent()->children();
        QObject *firstCaption = nullptr, *firstControl = nullptr;
        // The search string is the control's name up to and including the map, so it also matches
        // names that merely embed it.
        const QString search = QLatin1String("ZR_") + e.field;
        for (QObject *s : siblings) {
            // Takes the first sibling in child order whose name contains the caption name.
            // Substring matching means an earlier sibling that embeds this name would win, which
            // the checks below forbid.
            if (!firstCaption && s->objectName().contains(captionName(e)))
                firstCaption = s;
            std::unique_ptr<part> p(parseFieldName(s->objectName()));
            if (!firstControl && p && s->objectName().contains(search))
                firstControl = s;
        }
        // A recursive lookup over the whole window; it must find the same label the sibling scan
        // found.
        auto *caption = window.findChild<QLabel *>(captionName(e));
        if (e.hasCaption) {
            QVERIFY2(caption, qPrintable(captionName(e)));
            QVERIFY2(caption == firstCaption,
                     qPrintable(captionName(e) + " is not the control's first matching sibling"));
            QCOMPARE(caption->text(), e.caption);
        } else {
            // With no caption in the table, no label of that name may exist and no sibling may
            // embed the name.
            QVERIFY2(!caption && !firstCaption, qPrintable(captionName(e)));
        }
        auto *readout = window.findChild<QLineEdit *>(readoutName(e));
        // A read-out must exist exactly when the table says so.
        QCOMPARE(readout != nullptr, e.readout);
        if (readout) {
            QVERIFY2(readout->parent() == w->parent(), qPrintable(readoutName(e)));
            // The read-out takes its tool tip from the first matching bound sibling, so that
            // sibling must be this control.
            QVERIFY2(firstControl == w,
                     qPrintable(readoutName(e) + " would take another control's tool tip"));
        }
    }
}

// Only the names that carry a listed role may look like bound names, read-outs, captions or page
// buttons. Every other named object must avoid all those patterns.
void tst_mainform::freeNamesBindNothing()
{
    QSet<QString> roles;
    for (const Expected &e : controls) {
        roles << e.objectName << readoutName(e);
        if (e.hasCaption)
            roles << captionName(e);
    }
    // Keys that, prefixed with "Button", would look like page buttons. Only the five names in
    // pageButtons may have that form.
    const QStringList pageKeys = {"GrAllSS", "GrGenServ", "GrSChA",     "GrSChB", "GrSChC",
                                  "GrSChD",  "ZR7415v2",  "dockA",      "dockB",  "dockC",
                                  "dockD",   "dockMain",  "mainWindow", "service"};
    const QStringList pageButtons = {"ButtonGrGenServ", "ButtonGrSChA", "ButtonGrSChB",
                                     "ButtonGrSChC", "ButtonGrSChD"};
    for (const QString &b : pageButtons)
        QVERIFY2(window.findChild<QPushButton *>(b), qPrintable(b));
    QSet<QString> seen;
    for (QObject *o : window.findChildren<QObject *>()) {
        const QString name = o->objectName();
        if (!isFormObject(o))
            continue;
        // Object names must be unique among form objects.
        QVERIFY2(!seen.contains(name), qPrintable("name used twice: " + name));
        seen.insert(name);
        if (roles.contains(name) || pageButtons.contains(name))
            continue;
        QVERIFY2(!name.startsWith(QLatin1String("ZR_")), qPrintable(name));
        std::unique_ptr<part> p(parseFieldName(name));
        QVERIFY2(!p, qPrintable(name));
        QVERIFY2(!name.contains(QLatin1String("_Expression")), qPrintable(name));
        QVERIFY2(!name.contains(QLatin1String("LabelG")), qPrintable(name));
        // mid(6) removes "Button" and checks whether the rest is a page key.
        QVERIFY2(!(name.startsWith(QLatin1String("Button")) && pageKeys.contains(name.mid(6))),
                 qPrintable(name));
    }
}

// Items are listed in index order. Repeated items, trailing blanks and fewer items than 2^width (5
// for 3 bits, 3 for 2 bits) all occur and must stay exactly as written.
void tst_mainform::comboItems_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("clock source, 5 items for 3 bits")
        << "ZR_CLK_SOURCE_ZR7415v2_85_3"
        << QStringList{"PLL \"A\"", "PLL \"B\"", "PLL \"C\"", "TCXO pass-through", "external"};
    QTest::newRow("CMOS level, repeated items")
        << "ZR_CLK_CMOS_LVL_ZR7415v2_101_3"
        << QStringList{"1.8 V",       "1.95 V",      "2.7 V",       "2.85 V ",
                       "VCC - 0.1 V", "VCC - 0.1 V", "VCC - 0.1 V", "VCC - 0.1 V"};
    QTest::newRow("DC level, trailing blanks")
        << "ZR_CLK_DC_ZR7415v2_99_2"
        << QStringList{"1.8-0.25*CLK_AMP", "1.95-0.25*CLK_AMP ", "2.7-0.25*CLK_AMP ",
                       "2.85-0.25*CLK_AMP "};
    QTest::newRow("terminator, 3 items for 2 bits")
        << "ZR_FS_IN_LVDS_R_ZR7415v2_108_2" << QStringList{"90 Ohm", "100 Ohm", "110 Ohm"};
    QTest::newRow("ChA ADC type") << "ZR_ChA_ADC_CLK_TP_ZR7415v2_226_2"
                                  << QStringList{"asynchronus", "asynchronus",
                                                 "clocked by falling edge",
                                                 "clocked by rising edge"};
    QTest::newRow("ChB channel mode")
        << "ZR_ChB_PPF_MODE_ZR7415v2_310_2"
        << QStringList{"IQ", "Upper sideband", "Lower sideband", "Lower sideband + upper sideband"};
    QTest::newRow("ChC antenna current")
        << "ZR_ChC_AAD_DT_ZR7415v2_616_4"
        << QStringList{"2 mA",  "4 mA",  "6 mA",  "8 mA",  "10 mA", "12 mA", "14 mA", "16 mA",
                       "18 mA", "20 mA", "22 mA", "24 mA", "26 mA", "28 mA", "30 mA", "32 mA"};
    QTest::newRow("ChB restriction")
        << "ZR_ChB_AAD_MD_ZR7415v2_447_1"
        << QStringList{"current restriction", "min current restriction"};
    QTest::newRow("ChD RF GC mode, 3 items for 2 bits")
        << "ZR_ChD_RF_AGC_MODE_ZR7415v2_734_2" << QStringList{"manual", "auto", "external loop"};
    QTest::newRow("ChD IF GC mode") << "ZR_ChD_IFA_AGC_MD_ZR7415v2_750_2"
                                    << QStringList{"manual", "manual", "external loop", "auto"};
    QTest::newRow("ChD DC level") << "ZR_ChD_IFA_BUF_OP_ZR7415v2_822_2"
                                  << QStringList{"0.46*VCC", "0.50*VCC", "0.53*VCC", "0.56*VCC"};
    QTest::newRow("ChD ADC level")
        << "ZR_ChD_IFA_ADC_OL_ZR7415v2_747_2" << QStringList{"1.8V", "2.0V", "2.5V", "VCC"};
}

void tst_mainform::comboItems()
{
    QFETCH(QString, objectName);
    QFETCH(QStringList, items);
    auto *combo = window.findChild<QComboBox *>(objectName);
    QVERIFY2(combo, qPrintable(objectName));
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    QCOMPARE(shown, items);
    // Each combo starts on its first item.
    QCOMPARE(combo->currentIndex(), 0);
}

void tst_mainform::formDefaults()
{
    // Every spin box in the window, bound or not, starts at 0 in the range 0 to 99.
    for (QSpinBox *spin : window.findChildren<QSpinBox *>()) {
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 99);
        QCOMPARE(spin->value(), 0);
    }
    for (QCheckBox *box : window.findChildren<QCheckBox *>())
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));

    // The temperature code is editable, while the two ChD gain-state spin boxes start disabled.
    auto *ts = window.findChild<QSpinBox *>("ZR_TS_code_ZR7415v2_38_10");
    QVERIFY(ts->isEnabled() && !ts->isReadOnly());
    QVERIFY(!window.findChild<QSpinBox *>("ZR_ChD_IFA_I_GCst_ZR7415v2_663_9")->isEnabled());
    QVERIFY(!window.findChild<QSpinBox *>("ZR_ChD_IFA_Q_GCst_ZR7415v2_679_9")->isEnabled());

    // A bound line edit shows "n/a" and is read-only; the ID and release displays start empty.
    auto *status = window.findChild<QLineEdit *>("ZR_ChD_LNA_AGCst_ZR7415v2_652_4");
    QCOMPARE(status->text(), QStringLiteral("n/a"));
    QVERIFY(status->isReadOnly());
    QVERIFY(window.findChild<QLineEdit *>("ZR_ID_ZR7415v2_0_13")->text().isEmpty());
    QVERIFY(window.findChild<QLineEdit *>("ZR_Release_ZR7415v2_13_3")->text().isEmpty());

    for (const QString ch : {"A", "B", "C"}) {
        for (const QString field : {"AAD_WORK", "LNA1_EN_st"}) {
            // The name is built as, for example, "ChA_AAD_WORK_ZR7415v2_Expression"; both
            // read-outs start at "0" in channels A to C.
            auto *r = window.findChild<QLineEdit *>(
                QStringLiteral("Ch%1_%2_ZR7415v2_Expression").arg(ch, field));
            QVERIFY(r);
            QCOMPARE(r->text(), QStringLiteral("0"));
            QVERIFY(r->isReadOnly());
        }
        // Each of the synthesizer groups of A, B and C holds one empty label. The three labels
        // have unrelated names, so they are chosen case by case.
        auto *blank = window.findChild<QLabel *>(ch == "A"   ? "lab_inv"
                                                 : ch == "B" ? "label_2"
                                                             : "label_3");
        QVERIFY(blank);
        QVERIFY(blank->text().isEmpty());
        QCOMPARE(blank->parent()->objectName(), QStringLiteral("Gr_MCh%1_Syn").arg(ch));
    }
    // Right-to-left puts the box to the right of its text.
    QCOMPARE(window.findChild<QCheckBox *>("ZR_FS_IN_LVDS_R_ON_ZR7415v2_110_1")->layoutDirection(),
             Qt::RightToLeft);

    // Check-box texts; the enable boxes quote their channel letter.
    const struct
    {
        const char *name, *text;
    } texts[] = {
        {"ZR_ChA_EN_ZR7415v2_55_1", "Channel \"A\""},
        {"ZR_ChB_EN_ZR7415v2_54_1", "Channel \"B\""},
        {"ZR_ChC_EN_ZR7415v2_53_1", "Channel \"C\""},
        {"ZR_ChD_EN_ZR7415v2_52_1", "Channel \"D\""},
        {"ZR_CLK_EN_ZR7415v2_51_1", "CLK output"},
        {"ZR_ChB_PLL_EXE_ZR7415v2_375_1", "Tuning execute"},
        {"ZR_ChC_LPF_ACS_EXE_ZR7415v2_575_1", "LPF calibration execute"},
        {"ZR_ChA_AAD_LNA_SW_ZR7415v2_276_1", "LNA1/LNA2 autoselection"},
    };
    for (const auto &t : texts) {
        auto *box = window.findChild<QCheckBox *>(t.name);
        QVERIFY2(box, t.name);
        QCOMPARE(box->text(), QString::fromLatin1(t.text));
    }
}

void tst_mainform::formToolTips()
{
    // Controls whose table row has no tip must have an empty tool tip.
    for (const Expected &e : controls) {
        QWidget *w = control(e.objectName);
        QVERIFY2(w, qPrintable(e.objectName));
        const QString tip = w->toolTip();
        if (!e.tip) {
            QVERIFY2(tip.isEmpty(), qPrintable(e.objectName));
            continue;
        }
        const QString shortName = e.field.left(e.field.size() - Map.size() - 1);
        // This reverses bitsToIndex: the register is firstBit / 8 and the bit is 7 - firstBit % 8.
        // For ChB Flo at 313 this gives "ChB_Flo: Reg39+6 (23)" followed by a newline.
        QCOMPARE(tip, QStringLiteral("%1: Reg%2+%3 (%4)\n")
                          .arg(shortName)
                          .arg(e.firstBit / 8)
                          .arg(7 - e.firstBit % 8)
                          .arg(e.width));
    }
}

void tst_mainform::sizes_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    // QWIDGETSIZE_MAX is the toolkit's "no limit". A maximum width of 0 keeps a caption out of
    // sight.
    const int M = QWIDGETSIZE_MAX;
    QTest::newRow("channel AOK lamp")
        << "ZR_ChB_AOK_ZR7415v2_21_1" << QSize(20, 20) << QSize(20, 20);
    QTest::newRow("lamp") << "ZR_ChC_PLL_LI_ZR7415v2_466_1" << QSize(18, 18) << QSize(18, 18);
    QTest::newRow("overall AOK lamp") << "ZR_AOK_ZR7415v2_19_1" << QSize(0, 18) << QSize(M, 18);
    QTest::newRow("hidden caption") << "ChD_IFA_I_AGC_HLLabelG" << QSize(0, 0) << QSize(0, M);
    QTest::newRow("AOK caption of a column") << "ChA_AOKLabelG" << QSize(0, 0) << QSize(0, M);
    // Page buttons are fixed 20 by 20 squares.
    QTest::newRow("page button") << "ButtonGrSChC" << QSize(20, 20) << QSize(20, 20);
    QTest::newRow("ChA tuning") << "ZR_ChA_PLL_EXE_ZR7415v2_199_1" << QSize(100, 18)
                                << QSize(100, 18);
    // Channels B and C leave their heights free where channel A fixes 18.
    QTest::newRow("ChB tuning") << "ZR_ChB_PLL_EXE_ZR7415v2_375_1" << QSize(100, 0)
                                << QSize(100, M);
    QTest::newRow("ChA Flo") << "ZR_ChA_Flo_ZR7415v2_137_23" << QSize(83, 0) << QSize(M, M);
    QTest::newRow("ChC Flo") << "ZR_ChC_Flo_ZR7415v2_489_23" << QSize(0, 0) << QSize(M, M);
    QTest::newRow("ChA left caption") << "ChA_FloLabelG" << QSize(75, 18) << QSize(75, 18);
    QTest::newRow("ChB left caption") << "ChB_FloLabelG" << QSize(75, 0) << QSize(75, M);
    QTest::newRow("ChB right caption") << "ChB_PLL_LILabelG" << QSize(110, 0) << QSize(110, M);
    QTest::newRow("IF gain spin box")
        << "ZR_ChB_IFA_I_Gain_ZR7415v2_414_10" << QSize(50, 18) << QSize(50, 18);
    QTest::newRow("IF gain read-out")
        << "ChA_IFA_Q_Gain_ZR7415v2_Expression" << QSize(0, 18) << QSize(M, 18);
    QTest::newRow("chip ID") << "ZR_ID_ZR7415v2_0_13" << QSize(70, 0) << QSize(70, M);
    QTest::newRow("IC ID caption") << "IDLabelG" << QSize(80, 18) << QSize(80, 18);
    QTest::newRow("TCXO") << "ZR_Fx_ZR7415v2_56_16" << QSize(0, 0) << QSize(100, M);
    QTest::newRow("C-divider caption") << "PLL_CDivLabelG" << QSize(70, 0) << QSize(M, M);
    QTest::newRow("temperature read-out")
        << "TS_code_ZR7415v2_Expression" << QSize(70, 0) << QSize(70, M);
    QTest::newRow("ChD caption") << "ChD_IFA_ADC_OLLabelG" << QSize(115, 0) << QSize(115, M);
    QTest::newRow("ChD phase caption") << "ChD_QF_LS_shiftLabelG" << QSize(25, 0) << QSize(25, M);
    QTest::newRow("AAD check box")
        << "ZR_ChC_LNA_ON_ZR7415v2_630_1" << QSize(150, 0) << QSize(150, M);
    QTest::newRow("column A") << "GrMChA" << QSize(0, 0) << QSize(325, M);
    QTest::newRow("column D") << "GrMChD" << QSize(0, 0) << QSize(380, M);
}

// Both limits must match exactly, so a loosened or tightened size fails.
void tst_mainform::sizes()
{
    QFETCH(QString, objectName);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    QWidget *w = control(objectName);
    QVERIFY2(w, qPrintable(objectName));
    QCOMPARE(w->minimumSize(), minimum);
    QCOMPARE(w->maximumSize(), maximum);
}

void tst_mainform::lampsAndLogo()
{
    // The three bulb pictures must differ from each other, so comparing a lamp with the disabled
    // picture shows its state.
    const QImage disabled = QPixmap(":/Bulb-disabled.png").toImage();
    QVERIFY(!disabled.isNull());
    QVERIFY(disabled != QPixmap(":/Bulb-good.png").toImage());
    QVERIFY(disabled != QPixmap(":/Bulb-bad.png").toImage());
    QVERIFY(QPixmap(":/Bulb-good.png").toImage() != QPixmap(":/Bulb-bad.png").toImage());
    int lamps = 0;
    // The lamps are the listed QLabel controls; each must start with the disabled picture.
    for (const Expected &e : controls) {
        if (e.cls != QLatin1String("QLabel"))
            continue;
        auto *lamp = window.findChild<QLabel *>(e.objectName);
        QVERIFY2(lamp, qPrintable(e.objectName));
        // The by-value overload returns a copy, so an empty pixmap compares as a null image.
        const QPixmap shown = lamp->pixmap(Qt::ReturnByValue);
        QVERIFY2(shown.toImage() == disabled, qPrintable(e.objectName));
        // the picture fits the lamp, so none of it is cut off
        QVERIFY(shown.height() <= lamp->maximumHeight() && shown.width() <= lamp->maximumWidth());
        ++lamps;
    }
    // 23 lamps, the same count countsByRole finds among bound labels.
    QCOMPARE(lamps, 23);
    auto *logo = window.findChild<QLabel *>("LodoLabel");
    QVERIFY(logo);
    QVERIFY(logo->text().isEmpty());
    QCOMPARE(logo->pixmap(Qt::ReturnByValue).toImage(), QPixmap(":/tessan.png").toImage());
    // Rules out the comparison above succeeding between two null images.
    QVERIFY(!logo->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(logo->parent()->objectName(), QStringLiteral("GrMChD"));
}

void tst_mainform::actions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("checkable");
    // These are the form's source-language texts; englishTexts checks the translated versions.
    QTest::newRow("load default") << "action_load_default"
                                  << "Сброс ПО"
                                  << "Загрузить дефолт (F5)"
                                  << "F5" << false;
    QTest::newRow("GUI to file") << "action_GUIFILE"
                                 << "ПО -> Файл"
                                 << "ПО -> Файл (F6)"
                                 << "F6" << false;
    QTest::newRow("file to GUI") << "action_FILEGUI"
                                 << "Файл -> ПО"
                                 << "Файл -> ПО (F7)"
                                 << "F7" << false;
    QTest::newRow("file to IC") << "action_FILEIC"
                                << "Файл -> ИС"
                                << "Файл -> ИС (F9)"
                                << "F9" << false;
    QTest::newRow("GUI to IC") << "action_GUIIC"
                               << "ПО -> ИС"
                               << "ПО -> ИС (F10)"
                               << "F10" << false;
    QTest::newRow("IC to GUI") << "action_ICGUI"
                               << "ИС -> ПО"
                               << "ИС -> ПО (F11)"
                               << "F11" << true;
    // no tool tip of its own: the toolkit shows the text
    QTest::newRow("service") << "action_ExpertMode"
                             << "Настройки ПО"
                             << "Настройки ПО"
                             << "" << false;
}

void tst_mainform::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QString, shortcut);
    QFETCH(bool, checkable);
    auto *action = window.findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    // Each action must be owned directly by the window.
    QCOMPARE(action->parent(), &window);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->toolTip(), toolTip);
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QCOMPARE(action->isCheckable(), checkable);
    QVERIFY(!action->isChecked());
    QVERIFY(action->isEnabled() && action->isVisible());
    // Actions with a shortcut are the six transfer actions. They, and only they, carry an icon and
    // a 10-point font.
    const bool transfer = !shortcut.isEmpty();
    QCOMPARE(action->icon().isNull(), !transfer);
    QCOMPARE(action->font().pointSize() == 10, transfer);
    if (transfer)
        QCOMPARE(action->icon().availableSizes().value(0), QSize(48, 20));
}

void tst_mainform::toolBars()
{
    // Expected tool bars, in the order they are created. limited marks the bars with 48 by 20
    // icons and a 25-pixel height limit.
    const struct
    {
        QToolBar *bar;
        Qt::ToolBarArea area;
        const char *title;
        QStringList actions;
        bool limited;
    } bars[] = {
        {ui.toolBar_file,
         Qt::TopToolBarArea,
         "toolBar",
         {"action_load_default", "action_GUIFILE", "action_FILEGUI"},
         true},
        {ui.toolBar_IC,
         Qt::TopToolBarArea,
         "toolBar_2",
         {"action_FILEIC", "action_GUIIC", "action_ICGUI"},
         true},
        {ui.toolBar_RegWindow, Qt::TopToolBarArea, "toolBar", {"action_ExpertMode"}, true},
        {ui.toolBar_RegMap, Qt::BottomToolBarArea, "toolBar", {}, false},
    };
    for (const auto &b : bars) {
        QStringList names;
        for (QAction *a : b.bar->actions())
            names << a->objectName();
        // Action order within each bar is part of the check.
        QCOMPARE(names, b.actions);
        QCOMPARE(window.toolBarArea(b.bar), b.area);
        QCOMPARE(b.bar->windowTitle(), QString::fromLatin1(b.title));
        // No bar may be moved by the user.
        QVERIFY(!b.bar->isMovable());
        if (b.limited) {
            QCOMPARE(b.bar->iconSize(), QSize(48, 20));
            QCOMPARE(b.bar->maximumHeight(), 25);
        }
    }
    // repeated reading is driven by the check state of toolBar_IC's last action
    QCOMPARE(ui.toolBar_IC->actions().last(), ui.action_ICGUI);
    QVERIFY(ui.action_ICGUI->isCheckable());
    // The bar's look comes from elsewhere, not from its own style sheet.
    QVERIFY(ui.toolBar_IC->styleSheet().isEmpty());
    // top bars left to right in creation order
    QVERIFY(!window.toolBarBreak(ui.toolBar_IC) && !window.toolBarBreak(ui.toolBar_RegWindow));
    // The window has neither a menu bar nor a status bar.
    QVERIFY(window.menuWidget() == nullptr);
    QVERIFY(window.findChildren<QStatusBar *>().isEmpty());
}

void tst_mainform::toolPicturesAreDistinct()
{
    QVector<QImage> seen;
    // Renders each icon at the tool-bar size and compares it with every picture seen so far, 15
    // pairs in all.
    for (const char *name : ActionNames) {
        const QImage picture =
            window.findChild<QAction *>(name)->icon().pixmap(QSize(48, 20)).toImage();
        QVERIFY2(!picture.isNull(), name);
        for (const QImage &other : seen)
            QVERIFY2(picture != other, name);
        seen << picture;
    }
}

void tst_mainform::skeleton()
{
    // The window starts at 1380 by 780 and ignores size hints in both directions.
    QCOMPARE(window.objectName(), QStringLiteral("MainClass"));
    QCOMPARE(window.windowTitle(), QStringLiteral("ZR7415v2"));
    QCOMPARE(window.size(), QSize(1380, 780));
    QCOMPARE(window.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    QCOMPARE(window.sizePolicy().verticalPolicy(), QSizePolicy::Ignored);
    QCOMPARE(window.centralWidget(), ui.centralWidget);
    // The window style sheet addresses the central widget by its object name.
    QVERIFY(window.styleSheet().contains(QLatin1String("QWidget#centralWidget")));

    // Collects widget items only, skipping spacers and nested layouts.
    auto names = [](QLayout *l) {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            if (QWidget *w = l->itemAt(i)->widget())
                out << w->objectName();
        return out;
    };
    // One stretch per item, spacers included, so this list can be longer than the names list.
    auto stretches = [](QBoxLayout *l) {
        QList<int> out;
        for (int i = 0; i < l->count(); ++i)
            out << l->stretch(i);
        return out;
    };
    QCOMPARE(names(ui.genLayoutGrGeneral_2), (QStringList{"StartZR", "GrClock", "GrES", "GrTS"}));
    // The four general groups share the width in the ratio 2:5:2:1.
    QCOMPARE(stretches(ui.genLayoutGrGeneral_2), (QList<int>{2, 5, 2, 1}));
    QCOMPARE(names(ui.horizontalLayout_46), (QStringList{"GrMChA", "GrMChB", "GrMChC", "GrMChD"}));
    QCOMPARE(ui.verticalLayout->count(), 2);

    // Group titles, empty for untitled boxes, and the object name of each box's parent.
    const struct
    {
        const char *name, *title, *parent;
    } groups[] = {
        {"StartZR", "", "centralWidget"},
        {"GrClock", "Clock settings", "centralWidget"},
        {"GrES", "External sampling frequency settings", "centralWidget"},
        {"GrTS", "Temperature sensor", "centralWidget"},
        {"GrMChA", "", "centralWidget"},
        {"GrMChD", "", "centralWidget"},
        {"Gr_MChA_Syn", "Synthesizer", "GrMChA"},
        {"Gr_MChB_Set", "Channel settings", "GrMChB"},
        {"Gr_MChC_AAD", "AAD", "GrMChC"},
        {"Gr_MChD_Syn", "Synthesizer", "GrMChD"},
        {"Gr_MChD_Set", "Channel settings", "GrMChD"},
        {"GR_DiqPC", "IQ phase correction", "Gr_MChD_Syn"},
    };
    for (const auto &g : groups) {
        auto *box = window.findChild<QGroupBox *>(g.name);
        QVERIFY2(box, g.name);
        QCOMPARE(box->title(), QString::fromLatin1(g.title));
        QCOMPARE(box->parent()->objectName(), QString::fromLatin1(g.parent));
    }
    for (const QString ch : {"A", "B", "C"}) {
        auto *column =
            qobject_cast<QBoxLayout *>(window.findChild<QGroupBox *>("GrMCh" + ch)->layout());
        // Columns A to C have five layout items, of which three are group widgets.
        QCOMPARE(stretches(column), (QList<int>{0, 1, 6, 8, 6}));
        QCOMPARE(names(column), (QStringList{"Gr_MCh" + ch + "_Syn", "Gr_MCh" + ch + "_Set",
                                             "Gr_MCh" + ch + "_AAD"}));
        QCOMPARE(window.findChild<QPushButton *>("ButtonGrSCh" + ch)->text(), QStringLiteral("+"));
    }
    auto *columnD = qobject_cast<QBoxLayout *>(ui.GrMChD->layout());
    // Column D has four items with three widgets, ending with the logo label.
    QCOMPARE(stretches(columnD), (QList<int>{0, 6, 14, 0}));
    QCOMPARE(names(columnD), (QStringList{"Gr_MChD_Syn", "Gr_MChD_Set", "LodoLabel"}));
    // The ChD settings group has 19 layout items.
    QCOMPARE(qobject_cast<QBoxLayout *>(ui.Gr_MChD_Set->layout())->count(), 19);
    QCOMPARE(ui.ButtonGrGenServ->text(), QStringLiteral("General Service"));
    QCOMPARE(ui.ButtonGrGenServ->parent(), ui.StartZR);
    // The general service button and the overall AOK lamp both sit directly in StartZR.
    QCOMPARE(ui.ZR_AOK_ZR7415v2_19_1->parent(), ui.StartZR);

    // members the window code reaches directly
    QCOMPARE(ui.ZR_PLL_CDiv_ZR7415v2_88_8->objectName(),
             QStringLiteral("ZR_PLL_CDiv_ZR7415v2_88_8"));
    // All these pointers must be set by the form.
    QVERIFY(ui.ChD_IFA_I_GCstLabelG && ui.ChD_IFA_Q_GCstLabelG && ui.ChD_IFA_I_GCLabelG
            && ui.ChD_IFA_Q_GCLabelG);
    QVERIFY(ui.FS_IN_LVDS_RLabelG && ui.ChA_LNA_TPLabelG && ui.ChB_LNA_TPLabelG
            && ui.ChC_LNA_TPLabelG);
}

void tst_mainform::englishTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("load default") << "action_load_default"
                                  << "Default"
                                  << "Load default.hex (F5)";
    QTest::newRow("GUI to file") << "action_GUIFILE"
                                 << "GUI -> File"
                                 << "Save GUI to File (F6)";
    QTest::newRow("file to GUI") << "action_FILEGUI"
                                 << "File ->GUI"
                                 << "Load file into GUI";
    QTest::newRow("file to IC") << "action_FILEIC"
                                << "Write file directly to IC"
                                << "Write file directly to IC";
    QTest::newRow("GUI to IC") << "action_GUIIC"
                               << "GUI -> IC"
                               << "Write GUI state to IC (F10)";
    QTest::newRow("IC to GUI") << "action_ICGUI"
                               << "IC -> GUI"
                               << "Read IC state to GUI (F11)";
    QTest::newRow("service") << "action_ExpertMode"
                             << "Service settings"
                             << "Service settings";
}

void tst_mainform::englishTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    // The translator is installed before setupUi, whose text setup then picks up the translations.
    // It is removed afterwards so the shared window and later slots keep the source texts.
    QTranslator translator;
    // as the program loads it: the search appends ".qm" after cutting the name at its last "."
    QVERIFY(translator.load(":/Translations/template_en.ts"));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // A separate window and form, so the shared window stays untranslated.
    QMainWindow english;
    Ui::MainClass form;
    form.setupUi(&english);
    QCoreApplication::removeTranslator(&translator);

    auto *action = english.findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    QCOMPARE(action->text(), text);
    QCOMPARE(action->toolTip(), toolTip);
    // Translation must leave each shortcut as the untranslated form has it.
    QCOMPARE(action->shortcut(), window.findChild<QAction *>(name)->shortcut());

    // texts without a translation stay as the form has them
    QCOMPARE(english.windowTitle(), QStringLiteral("ZR7415v2"));
    // Translated captions, including trailing blanks. Channel A's VCO caption keeps its blank
    // while B's has none.
    const struct
    {
        const char *name, *text;
    } captions[] = {
        {"ChA_PLL_VCO_DAC_CMPLLabelG", "VCO lower threshold "},
        {"ChB_PLL_VCO_DAC_CMPLLabelG", "VCO lower threshold"},
        {"ChC_AAD_SHORTLabelG", "ChC active antenna current indicator "},
        {"ChD_QF_LS_shiftLabelG", "L/S "},
        {"TS_codeLabelG", "Temperature"},
        {"FxLabelG", "TCXO freq, kHz"},
        {"ChB_AOKLabelG", "Channel \"B\" AOK"},
    };
    for (const auto &c : captions) {
        auto *label = english.findChild<QLabel *>(c.name);
        QVERIFY2(label, c.name);
        QCOMPARE(label->text(), QString::fromLatin1(c.text));
    }
    // The combo's fourth item keeps its trailing blank after translation.
    QCOMPARE(english.findChild<QComboBox *>("ZR_CLK_CMOS_LVL_ZR7415v2_101_3")->itemText(3),
             QStringLiteral("2.85 V "));
    // The label text spans two lines.
    QCOMPARE(english.findChild<QLabel *>("labelA_LPF")->text(),
             QStringLiteral("IF cut-off\nfrequency"));
}

// Laid out at its own size, the window shows the general groups above the four columns, in
// order, and every control but the width-0 captions gets room.
void tst_mainform::layoutOnScreen()
{
    window.show();
    // Waits until the window is on screen, so grab() and the geometry below reflect a real layout.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage();
    QVERIFY(!shot.isNull());
    // When this environment variable is set and not empty, the screenshot is saved to the path it
    // names.
    const QByteArray path = qgetenv("ZR_MAINFORM_SCREENSHOT");
    if (!path.isEmpty())
        QVERIFY(shot.save(QString::fromLocal8Bit(path)));

    // Gives a widget's rectangle in window coordinates, so controls nested at different depths
    // compare directly.
    auto at = [this](const char *name) {
        QWidget *w = control(name);
        return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
    };
    const QStringList columns = {"GrMChA", "GrMChB", "GrMChC", "GrMChD"};
    // Each column must end strictly left of the next, so the columns neither overlap nor swap
    // places.
    for (int i = 0; i + 1 < columns.size(); ++i)
        QVERIFY(at(qPrintable(columns[i])).right() < at(qPrintable(columns[i + 1])).left());
    // All four general groups must lie above the first column.
    for (const char *g : {"StartZR", "GrClock", "GrES", "GrTS"})
        QVERIFY2(at(g).bottom() < at("GrMChA").top(), g);
    QVERIFY(at("GrMChD").right() <= window.width());
    // The logo sits below the ChD settings group.
    QVERIFY(at("LodoLabel").top() > at("Gr_MChD_Set").bottom());

    // Only listed controls are checked; captions are not in the list, so width-0 captions are
    // exempt.
    for (const Expected &e : controls) {
        QVERIFY2(control(e.objectName), qPrintable(e.objectName));
        const QRect r = at(qPrintable(e.objectName));
        QVERIFY2(r.width() > 0 && r.height() > 0, qPrintable(e.objectName));
        QVERIFY2(window.rect().contains(r), qPrintable(e.objectName + " lies outside the window"));
    }
    // Hidden again so the window ends the run as initTestCase left it.
    window.hide();
}

// Creates the application object the widgets need and runs every slot.
QTEST_MAIN(tst_mainform)
#include "tst_mainform.moc"
