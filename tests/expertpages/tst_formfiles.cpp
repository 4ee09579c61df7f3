/*
 * Parses every Qt Designer .ui form under the source tree into a flat list of widgets and layouts,
 * then checks those lists against the register map named by MapName. readForm walks each file's
 * XML once with a stack of open elements and records each widget's class, name, enclosing widget,
 * properties, combo items and layout children. initTestCase loads all forms into the test object's
 * forms list before any other slot runs, and each check afterwards reads only that list. Bound
 * controls are the objects whose names parseFieldName accepts, and their bits are compared as
 * indexes of the form 8 * register + 7 - bit.
 */
#include <memory>

#include <QtTest>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include "part.h"

// Checks the form files themselves, as the binding will see them: every window's .ui file
// that is present, the expert pages in full.

namespace {

// One <widget> or <layout> element of a form, in document order; the page's own top widget is
// always the first entry.
struct FormObject
{
    QString cls;
    QString name;
    QString parent; // nearest enclosing widget
    // True when the element was a <layout>, false for a <widget>.
    bool layout = false;
    // Only the last text of a repeated property name survives, since QMap::insert replaces.
    QMap<QString, QString> properties; // property name -> its text
    QStringList items;                 // a combo's item texts
    QStringList children;              // a layout's items: widget or layout names, in order
    QString ownLayout;                 // a widget's own layout
};

// Result of readForm: every object of one file plus whether it declared <layoutdefault>; error
// stays empty when the file opened and parsed.
struct Form
{
    QString path;
    QVector<FormObject> objects;
    bool layoutDefault = false;
    QString error;

    // Linear search that returns the first object with this name, or nullptr when none has it.
    const FormObject *find(const QString &name) const
    {
        for (const FormObject &o : objects)
            if (o.name == name)
                return &o;
        return nullptr;
    }
};

// Reads one .ui file; on an open or XML error the returned form carries the message and whatever
// objects were read before it.
Form readForm(const QString &path)
{
    Form form;
    form.path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        form.error = file.errorString();
        return form;
    }
    // What each open element means for the parser: a widget, a layout, a layout's <item>, a combo
    // box's <item>, a <property> being read, or anything else.
    enum Kind
    {
        Widget,
        Layout,
        Item,
        ComboItem,
        Property,
        Other
    };
    // One entry per open XML element, so every end element can pop exactly one entry.
    struct Open
    {
        Kind kind;
        int object;       // index into objects, or -1
        QString property; // for Property
        // Set for a property inside a combo item, whose text then becomes an item of the combo
        // rather than a property of it.
        bool ofItem = false;
    };
    QVector<Open> stack;
    QXmlStreamReader xml(&file);
    // Called before the new object is pushed, so a widget's parent is the widget around it, not
    // itself; for a layout it is the widget holding the layout.
    auto nearestWidget = [&]() -> QString {
        for (int i = stack.size(); i-- > 0;)
            if (stack.at(i).kind == Widget)
                return form.objects.at(stack.at(i).object).name;
        return QString();
    };
    // Returns the layout's index into objects, or -1 when the new object is not a layout item.
    auto enclosingLayout = [&]() -> int {
        // An object stands in the layout whose <item> directly holds it.
        if (stack.size() >= 2 && stack.last().kind == Item
            && stack.at(stack.size() - 2).kind == Layout)
            return stack.at(stack.size() - 2).object;
        return -1;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringRef tag = xml.name();
            // With nothing open the root element is treated as an Other element without object.
            const Open top = stack.isEmpty() ? Open{Other, -1, QString()} : stack.last();
            // The start element here is the property's value child (such as a string); its text,
            // children's text included, is taken whole.
            if (top.kind == Property) {
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (top.ofItem)
                    form.objects[top.object].items.append(text);
                else
                    form.objects[top.object].properties.insert(top.property, text);
                // readElementText leaves the reader on the child's own end element, so no entry is
                // pushed and none is popped for it.
                continue;
            }
            if (tag == QLatin1String("widget") || tag == QLatin1String("layout")) {
                FormObject o;
                o.cls = xml.attributes().value("class").toString();
                o.name = xml.attributes().value("name").toString();
                // For widgets inside layouts this skips the layout and its item and names the
                // widget that owns the layout.
                o.parent = nearestWidget();
                o.layout = tag == QLatin1String("layout");
                // Appends this object's name to the layout's children list, in document order.
                const int holder = enclosingLayout();
                if (holder >= 0)
                    form.objects[holder].children.append(o.name);
                // Only a layout directly inside a widget counts as that widget's own layout;
                // nested layouts are children instead.
                if (o.layout && top.kind == Widget)
                    form.objects[top.object].ownLayout = o.name;
                form.objects.append(o);
                // The new object's index is its position in objects, which the later pushes below
                // copy from the top entry.
                stack.append({o.layout ? Layout : Widget, form.objects.size() - 1, QString()});
            } else if (tag == QLatin1String("item")) {
                // An <item> directly inside a widget belongs to a combo box; inside a layout it
                // holds one child. Both carry the owner's index.
                const bool combo = top.kind == Widget;
                stack.append({combo ? ComboItem : Item, top.object, QString()});
            } else if (tag == QLatin1String("property")
                       && (top.kind == Widget || top.kind == Layout || top.kind == ComboItem)) {
                // Properties of anything else (items of layouts, for example) fall through to
                // Other and are ignored.
                stack.append({Property, top.object, xml.attributes().value("name").toString(),
                              top.kind == ComboItem});
            } else {
                if (tag == QLatin1String("layoutdefault"))
                    form.layoutDefault = true;
                // Unknown elements are still pushed so that their end elements keep the stack
                // balanced.
                stack.append({Other, -1, QString()});
            }
        } else if (xml.isEndElement()) {
            stack.removeLast();
        }
    }
    // A truncated or malformed file sets this even though the loop ended normally at atEnd.
    if (xml.hasError())
        form.error = xml.errorString();
    return form;
}

// Lists the .ui files of five source folders, folder by folder and sorted by name within each;
// initTestCase relies on this order.
QStringList formFiles()
{
    QStringList files;
    for (const char *folder : {"forms", "app", "regmap", "service", "pages"}) {
        const QDir dir(QStringLiteral(ZR_SOURCE_DIR "/") + QLatin1String(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.ui")}, QDir::Files, QDir::Name))
            files.append(dir.filePath(name));
    }
    return files;
}

const QString MapName = QStringLiteral("ZR7415v2");
// A bound control's tool tip, for example "ChA_X: Reg114+7 (3)" and a newline: field, register,
// highest bit of the first run, width.
const QRegularExpression FormTip(QStringLiteral("^(\\w+): Reg(\\d+)\\+([0-7]) \\((\\d+)\\)\\n$"));

// Drops the map name and the one separator character before it, so "ChA_X_ZR7415v2" gives "ChA_X".
QString fieldOf(const part &p)
{
    return p.name.left(p.name.size() - p.mapName.size() - 1);
}

// Expands each run of the field into single bit indexes; firstBits {912} with widths {3} gives
// 912, 913, 914.
QVector<uint> bitsOf(const part &p)
{
    QVector<uint> bits;
    for (int i = 0; i < p.widths.size(); ++i)
        for (uint b = 0; b < p.widths.at(i); ++b)
            bits.append(p.firstBits.at(i) + b);
    return bits;
}

// "114:7-2 115:0" -> the bit indexes of those register bits.
QSet<uint> bitList(const QString &text)
{
    QSet<uint> bits;
    for (const QString &entry : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList regBits = entry.split(QLatin1Char(':'));
        const uint reg = regBits.at(0).toUInt();
        const QStringList range = regBits.at(1).split(QLatin1Char('-'));
        const uint high = range.at(0).toUInt();
        // A single bit such as "115:0" has no dash, so low equals high.
        const uint low = range.value(1, range.at(0)).toUInt();
        // Bit 7 of a register is its lowest index: "114:7-2" gives 912 to 917 and "115:0" gives
        // 927. A low above high adds nothing.
        for (uint b = low; b <= high; ++b)
            bits.insert(8 * reg + 7 - b);
    }
    return bits;
}

// Every bit of registers first to last, both included; registers 112 to 149 give indexes 896 to
// 1199.
QSet<uint> registerBits(uint first, uint last)
{
    QSet<uint> bits;
    for (uint i = 8 * first; i < 8 * (last + 1); ++i)
        bits.insert(i);
    return bits;
}

// Moves each bit by whole registers; 38 registers add 304 to each index.
QSet<uint> shifted(const QSet<uint> &bits, uint registers)
{
    QSet<uint> out;
    for (uint b : bits)
        out.insert(b + 8 * registers);
    return out;
}

// Bits of page A's block that no control binds; pages B and C leave the same bits free.
const char *const FreeBitsA =
    "114:7-2 115:0 116:7 118:4 120:3-2 124:7-5 125:7-5 126:7-5 127:7 128:7-5 129:6 130:7-5 "
    "131:7-6 132:7-5 133:7-6 133:1 134:7-6 135:7-5 136:7-5 137:7-5 138:7-5 138:3-2 139:7-4 "
    "140:7 141:7 142:7-4 144:7 145:7 146:7 148:7";
// Bits of page D's registers that no control binds, in the same register:high-low notation.
const char *const FreeBitsD =
    "227:7-4 228:7-5 229:7-4 230:7-4 231:7 232:5 233:7-5 234:7-6 236:7-6 237:7-6 239:7-6 "
    "240:7-6 241:7-6 242:7-6 243:7-5 244:7-4 245:7-6 246:7-6 247:7-5 248:7-6 249:7-6 256:7-5 "
    "257:7-5 258:7-5 259:7-6 261:7-1 266:3 267:7-4 268:7 269:7-4 270:1-0 271:1-0 273:6 273:3 "
    "275:6 275:3 277:7-4";

// Bits a page must bind: the whole block minus its free bits. B and C reuse A's free list shifted
// by 38 and 76 registers.
QSet<uint> boundBitsOfPage(const QString &page)
{
    const QSet<uint> freeA = bitList(QLatin1String(FreeBitsA));
    if (page == QLatin1String("GrSChA"))
        return registerBits(112, 149) - freeA;
    if (page == QLatin1String("GrSChB"))
        return registerBits(150, 187) - shifted(freeA, 38);
    if (page == QLatin1String("GrSChC"))
        return registerBits(188, 225) - shifted(freeA, 76);
    // Any other page name gets page D's block: registers 226 to 262, 264 to 277 and 284 alone.
    return (registerBits(226, 262) + registerBits(264, 277) + registerBits(284, 284))
           - bitList(QLatin1String(FreeBitsD));
}

// Expert pages are told apart only by a file name starting with "grsch".
bool isExpertPage(const QString &path)
{
    return QFileInfo(path).fileName().startsWith(QLatin1String("grsch"));
}

} // namespace

// Each private slot is a QtTest case over the forms loaded once in initTestCase.
class tst_formfiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boundNamesParse();
    void formToolTips();
    void noBitOrFieldTwice();
    void captionsAndReadOutsBesideControls();
    void pageCounts_data();
    void pageCounts();
    void pageBindsItsBlock_data();
    void pageBindsItsBlock();
    void rowLayouts();
    void groupLayoutNames();
    void twinsOfPageA_data();
    void twinsOfPageA();
    void nothingBeyondTexts();
    void programTotals();

private:
    // Every loaded form, in formFiles order; filled by initTestCase and only read afterwards.
    QVector<Form> forms;
};

void tst_formfiles::initTestCase()
{
    for (const QString &path : formFiles()) {
        Form form = readForm(path);
        // A failure here stops the whole run, since every later check needs every form.
        QVERIFY2(form.error.isEmpty(), qPrintable(path + ": " + form.error));
        forms.append(form);
    }
    QStringList expert;
    for (const Form &form : qAsConst(forms))
        if (isExpertPage(form.path))
            expert.append(QFileInfo(form.path).fileName());
    // The four expert pages must all be present, in exactly this order, and no other file may
    // match the grsch prefix.
    QCOMPARE(expert, QStringList({"grscha.ui", "grschb.ui", "grschc.ui", "grschd.ui"}));
}

// Every object whose name starts with ZR_ must parse as a field of MapName with a nonzero width.
void tst_formfiles::boundNamesParse()
{
    for (const Form &form : qAsConst(forms)) {
        for (const FormObject &o : form.objects) {
            if (!o.name.startsWith(QLatin1String("ZR_")))
                continue;
            // parseFieldName hands the caller ownership of the result, which unique_ptr releases
            // at the end of each pass.
            std::unique_ptr<part> p(parseFieldName(o.name));
            QVERIFY2(p, qPrintable(form.path + ": " + o.name + " does not parse"));
            QVERIFY2(p->mapName == MapName && p->width > 0,
                     qPrintable(form.path + ": " + o.name + " names no field of the map"));
        }
    }
}

// The form's tool tip names the register and highest bit of the field's first index; where a
// control carries one, it must agree with the object name. The expert pages give every bound
// control one and nothing else.
void tst_formfiles::formToolTips()
{
    for (const Form &form : qAsConst(forms)) {
        const bool expert = isExpertPage(form.path);
        for (const FormObject &o : form.objects) {
            std::unique_ptr<part> p(parseFieldName(o.name));
            const QString where = form.path + ": " + o.name;
            // Objects whose names do not parse may keep tool tips, except on expert pages.
            if (!p) {
                if (expert)
                    QVERIFY2(!o.properties.contains("toolTip"),
                             qPrintable(where + " has a tool tip"));
                continue;
            }
            const QString tip = o.properties.value("toolTip");
            const QRegularExpressionMatch m = FormTip.match(tip);
            if (expert)
                QVERIFY2(m.hasMatch(), qPrintable(where + ": tool tip \"" + tip + "\""));
            // Outside the expert pages a tip that does not match the pattern is not compared at
            // all.
            if (!m.hasMatch())
                continue;
            const int reg = m.captured(2).toInt();
            const int high = m.captured(3).toInt();
            QCOMPARE(m.captured(1), fieldOf(*p));
            // Reg114+7 means register 114, bit 7, which is index 8 * 114 + 7 - 7 = 912.
            QVERIFY2(p->firstBit == 8 * reg + 7 - high,
                     qPrintable(QString("%1: first bit %2, tool tip Reg%3+%4")
                                    .arg(where)
                                    .arg(p->firstBit)
                                    .arg(reg)
                                    .arg(high)));
            QCOMPARE(m.captured(4).toUInt(), p->width);
        }
    }
}

// Across all forms together, a field name may be bound by one control only, and a bit index by one
// field only.
void tst_formfiles::noBitOrFieldTwice()
{
    QMap<uint, QString> bitOwner;
    QMap<QString, QString> fieldOwner;
    for (const Form &form : qAsConst(forms)) {
        for (const FormObject &o : form.objects) {
            std::unique_ptr<part> p(parseFieldName(o.name));
            if (!p)
                continue;
            const QString where = QFileInfo(form.path).fileName() + ": " + o.name;
            QVERIFY2(!fieldOwner.contains(p->name),
                     qPrintable(where + " binds the field of " + fieldOwner.value(p->name)));
            fieldOwner.insert(p->name, where);
            for (uint bit : bitsOf(*p)) {
                // The message turns the index back into register and bit: 917 is register 114 bit
                // 2.
                QVERIFY2(!bitOwner.contains(bit),
                         qPrintable(QString("%1: register %2 bit %3 is bound by %4 already")
                                        .arg(where)
                                        .arg(bit / 8)
                                        .arg(7 - bit % 8)
                                        .arg(bitOwner.value(bit))));
                bitOwner.insert(bit, where);
            }
        }
    }
}

// The binding and the map-file comments find a control's caption and read-out among its
// siblings.
void tst_formfiles::captionsAndReadOutsBesideControls()
{
    for (const Form &form : qAsConst(forms)) {
        // Keyed by the full parsed name, as in "ChA_X_ZR7415v2".
        QMap<QString, const FormObject *> controls; // field name, map name included
        for (const FormObject &o : form.objects) {
            std::unique_ptr<part> p(parseFieldName(o.name));
            if (p)
                controls.insert(p->name, &o);
        }
        const bool expert = isExpertPage(form.path);
        for (const FormObject &o : form.objects) {
            QString key;
            // A caption "ChA_XLabelG" looks for control "ChA_X_ZR7415v2"; a read-out
            // "ChA_X_ZR7415v2_Expression" drops its eleven-character suffix to find it.
            if (o.name.endsWith(QLatin1String("LabelG")) && o.cls == QLatin1String("QLabel"))
                key = o.name.chopped(6) + QLatin1Char('_') + MapName;
            else if (o.name.endsWith(QLatin1String("_Expression")) && !parseFieldName(o.name))
                key = o.name.chopped(11);
            // Objects that are neither captions nor read-outs are not checked.
            if (key.isEmpty())
                continue;
            const FormObject *control = controls.value(key);
            const QString where = form.path + ": " + o.name;
            if (!control) {
                // Captions and read-outs without a control are allowed only outside the expert
                // pages.
                QVERIFY2(!expert, qPrintable(where + " stands beside no control"));
                continue;
            }
            // Sharing the nearest enclosing widget means both sit in the same group box or page.
            QVERIFY2(control->parent == o.parent,
                     qPrintable(where + " is a child of " + o.parent + ", its control of "
                                + control->parent));
        }
    }
}

// Each row is the expected census of one expert page, its top widget excluded.
void tst_formfiles::pageCounts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("page");
    // bound controls by class, then read-outs, captions, group boxes, layouts and all objects
    QTest::addColumn<QList<int>>("bound"); // check, combo, spin, line edit, lamp
    QTest::addColumn<int>("readOuts");
    QTest::addColumn<int>("captions");
    QTest::addColumn<int>("groups");
    QTest::addColumn<QList<int>>("layouts"); // grid, form, vertical, horizontal
    QTest::addColumn<int>("objects");
    // The columns add up to the total: 92 bound, 11 read-outs, 73 captions, 14 groups and 100
    // layouts give 290.
    QTest::newRow("A") << "grscha.ui"
                       << "GrSChA" << QList<int>{19, 51, 13, 6, 3} << 11 << 73 << 14
                       << QList<int>{1, 1, 15, 83} << 290;
    QTest::newRow("B") << "grschb.ui"
                       << "GrSChB" << QList<int>{19, 49, 14, 9, 0} << 14 << 72 << 15
                       << QList<int>{1, 1, 15, 76} << 285;
    QTest::newRow("C") << "grschc.ui"
                       << "GrSChC" << QList<int>{19, 49, 14, 9, 0} << 14 << 72 << 15
                       << QList<int>{1, 1, 15, 76} << 285;
    QTest::newRow("D") << "grschd.ui"
                       << "GrSChD" << QList<int>{34, 61, 26, 7, 0} << 26 << 94 << 23
                       << QList<int>{2, 0, 18, 104} << 395;
}

void tst_formfiles::pageCounts()
{
    QFETCH(QString, file);
    QFETCH(QString, page);
    QFETCH(QList<int>, bound);
    QFETCH(int, readOuts);
    QFETCH(int, captions);
    QFETCH(int, groups);
    QFETCH(QList<int>, layouts);
    QFETCH(int, objects);
    const Form *form = nullptr;
    for (const Form &f : qAsConst(forms))
        if (QFileInfo(f.path).fileName() == file)
            form = &f;
    QVERIFY(form);
    // The first object is the page's top widget, whose name also selects the register block
    // elsewhere.
    QCOMPARE(form->objects.first().name, page);

    // The order of these classes matches the order of the bound and layouts columns.
    const QStringList boundClasses{"QCheckBox", "QComboBox", "QSpinBox", "QLineEdit", "QLabel"};
    const QStringList layoutClasses{"QGridLayout", "QFormLayout", "QVBoxLayout", "QHBoxLayout"};
    QList<int> boundSeen{0, 0, 0, 0, 0};
    QList<int> layoutSeen{0, 0, 0, 0};
    int readOutSeen = 0, captionSeen = 0, groupSeen = 0;
    // Branches are tried in this order, so a parsed name counts as bound even if it ends with
    // _Expression or LabelG.
    for (const FormObject &o : form->objects.mid(1)) { // the page itself is not created
        std::unique_ptr<part> p(parseFieldName(o.name));
        if (p) {
            QVERIFY2(boundClasses.contains(o.cls), qPrintable(o.name + " is a " + o.cls));
            ++boundSeen[boundClasses.indexOf(o.cls)];
        } else if (o.name.endsWith(QLatin1String("_Expression"))) {
            QCOMPARE(o.cls, QStringLiteral("QLineEdit"));
            ++readOutSeen;
        } else if (o.name.endsWith(QLatin1String("LabelG"))) {
            QCOMPARE(o.cls, QStringLiteral("QLabel"));
            ++captionSeen;
        } else if (o.cls == QLatin1String("QGroupBox")) {
            ++groupSeen;
        } else if (o.layout) {
            QVERIFY2(layoutClasses.contains(o.cls), qPrintable(o.name));
            ++layoutSeen[layoutClasses.indexOf(o.cls)];
        } else {
            // Every object must fall into one of the counted kinds, which is why the counts sum to
            // the object total.
            QFAIL(qPrintable(QString("%1: unexpected %2 %3").arg(file, o.cls, o.name)));
        }
    }
    QCOMPARE(boundSeen, bound);
    QCOMPARE(readOutSeen, readOuts);
    QCOMPARE(captionSeen, captions);
    QCOMPARE(groupSeen, groups);
    QCOMPARE(layoutSeen, layouts);
    // Checked last, this catches objects counted twice only in principle, since each object falls
    // into one branch.
    QCOMPARE(form->objects.size() - 1, objects);
}

void tst_formfiles::pageBindsItsBlock_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("A") << "grscha.ui";
    QTest::newRow("B") << "grschb.ui";
    QTest::newRow("C") << "grschc.ui";
    QTest::newRow("D") << "grschd.ui";
}

// Each page binds exactly the bits of its register block that carry a field, and none beyond.
void tst_formfiles::pageBindsItsBlock()
{
    // Only the form whose file name equals the row's file is checked.
    QFETCH(QString, file);
    for (const Form &form : qAsConst(forms)) {
        if (QFileInfo(form.path).fileName() != file)
            continue;
        QSet<uint> bound;
        for (const FormObject &o : form.objects) {
            std::unique_ptr<part> p(parseFieldName(o.name));
            if (p)
                for (uint bit : bitsOf(*p))
                    bound.insert(bit);
        }
        // The page's top widget name picks the block, through boundBitsOfPage.
        const QSet<uint> expected = boundBitsOfPage(form.objects.first().name);
        QStringList extra, missing;
        // Bits are reported in register:bit form and sorted as text, so "114:2" sorts before
        // "96:0".
        for (uint b : bound - expected)
            extra.append(QString("%1:%2").arg(b / 8).arg(7 - b % 8));
        for (uint b : expected - bound)
            missing.append(QString("%1:%2").arg(b / 8).arg(7 - b % 8));
        extra.sort();
        missing.sort();
        QVERIFY2(extra.isEmpty(), qPrintable("bound beyond the block: " + extra.join(' ')));
        QVERIFY2(missing.isEmpty(), qPrintable("without control: " + missing.join(' ')));
        // Returns once the named form has been checked; reaching the end means the file was not
        // loaded.
        return;
    }
    QFAIL("form not found");
}

// A row is caption, read-out where there is one, then the control, and nothing else.
void tst_formfiles::rowLayouts()
{
    // Every bound control except a check box sits in a horizontal row layout named after its
    // field.
    for (const Form &form : qAsConst(forms)) {
        if (!isExpertPage(form.path))
            continue;
        int rows = 0;
        for (const FormObject &o : form.objects) {
            std::unique_ptr<part> p(parseFieldName(o.name));
            // Check boxes carry their own text, so they have no caption row.
            if (!p || o.cls == QLatin1String("QCheckBox"))
                continue;
            const QString field = fieldOf(*p);
            const FormObject *row = form.find("horizontalLayout" + field);
            QVERIFY2(row && row->cls == QLatin1String("QHBoxLayout"), qPrintable(field));
            QStringList expected{field + "LabelG"};
            // The read-out is optional; when find sees it, it must sit between caption and
            // control.
            if (form.find(p->name + "_Expression"))
                expected.append(p->name + "_Expression");
            expected.append(o.name);
            QCOMPARE(row->children, expected);
            ++rows;
        }
        // Counting layouts by name prefix rules out row layouts left over without a control.
        int rowLayouts = 0;
        for (const FormObject &o : form.objects)
            rowLayouts += o.name.startsWith(QLatin1String("horizontalLayout")) ? 1 : 0;
        QCOMPARE(rowLayouts, rows);
    }
}

// A group's own layout is named after the group; the page frames and one SAS group of page D
// are named otherwise.
void tst_formfiles::groupLayoutNames()
{
    // Group boxes whose layout does not follow the genLayout plus group-name rule, with the name
    // each uses instead.
    const QMap<QString, QString> irregular{{"GrSChB1", "genLayoutGrSChB"},
                                           {"GrSChC1", "genLayoutGrSChC"},
                                           {"GrSChD1", "genLayoutGrSChD"},
                                           {"Gr_moreDSAS1", "genLayoutGr_moreDSAS11"}};
    int groups = 0;
    for (const Form &form : qAsConst(forms)) {
        if (!isExpertPage(form.path))
            continue;
        for (const FormObject &o : form.objects) {
            if (o.cls != QLatin1String("QGroupBox"))
                continue;
            // Any group box not listed must use "genLayout" followed by its own name.
            const QString expected = irregular.value(o.name, "genLayout" + o.name);
            QVERIFY2(o.ownLayout == expected,
                     qPrintable(form.path + ": " + o.name + " lays out with " + o.ownLayout));
            ++groups;
        }
    }
    // These counts are the groups column of pageCounts_data for pages A to D.
    QCOMPARE(groups, 14 + 15 + 15 + 23);
}

// Rows for pages B and C: file, channel prefix, distance from page A in registers, and the
// expected differences.
void tst_formfiles::twinsOfPageA_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("registers");
    QTest::addColumn<QStringList>("ownFields"); // no twin on page A
    QTest::addColumn<QStringList>("pageAOnly"); // no twin on this page
    QTest::addColumn<QStringList>("displays");  // line edits where page A has lamps
    // Fields where page A shows a lamp and pages B and C show line edits.
    const QStringList status{"PLL_SAS_ICI", "PLL_SAS_OK", "PLL_SAS_ERR"};
    // The lists must be in sorted order, since they are compared with lists gathered in QMap key
    // order.
    QTest::newRow("B") << "grschb.ui"
                       << "ChB" << 38 << QStringList{"MIX_CC_regs"}
                       << QStringList{"MIX_CC_regsH", "MIX_CC_regsL"} << status;
    QTest::newRow("C") << "grschc.ui"
                       << "ChC" << 76 << QStringList{"MIX_CC_regs"}
                       << QStringList{"MIX_CC_regsH", "MIX_CC_regsL"} << status;
}

// Pages B and C are page A moved by whole register blocks: a field that both pages have sits
// at the same bits of its register, with the same width and the same kind of control.
void tst_formfiles::twinsOfPageA()
{
    QFETCH(QString, file);
    QFETCH(QString, channel);
    QFETCH(int, registers);
    QFETCH(QStringList, ownFields);
    QFETCH(QStringList, pageAOnly);
    QFETCH(QStringList, displays);
    struct Bound
    {
        QString cls;
        int firstBit;
        uint width;
    };
    // Collects a file's bound fields that start with the prefix and an underscore, keyed without
    // them: "ChB_X" becomes "X".
    auto boundOf = [this](const QString &name, const QString &prefix) {
        QMap<QString, Bound> out; // field name without its channel
        for (const Form &form : qAsConst(forms)) {
            if (QFileInfo(form.path).fileName() != name)
                continue;
            for (const FormObject &o : form.objects) {
                std::unique_ptr<part> p(parseFieldName(o.name));
                if (!p)
                    continue;
                const QString field = fieldOf(*p);
                if (field.startsWith(prefix + '_'))
                    out.insert(field.mid(prefix.size() + 1), {o.cls, p->firstBit, p->width});
            }
        }
        return out;
    };
    const QMap<QString, Bound> a = boundOf("grscha.ui", "ChA");
    const QMap<QString, Bound> page = boundOf(file, channel);
    // Page A must yield 92 fields with the ChA prefix.
    QCOMPARE(a.size(), 92);
    QStringList own, aOnly;
    for (auto it = page.cbegin(); it != page.cend(); ++it) {
        if (!a.contains(it.key())) {
            own.append(it.key());
            continue;
        }
        const Bound &twin = a[it.key()];
        const QString where = QString("%1_%2: first bit %3, width %4; page A %5, %6")
                                  .arg(channel, it.key())
                                  .arg(it->firstBit)
                                  .arg(it->width)
                                  .arg(twin.firstBit)
                                  .arg(twin.width);
        // Moving by 38 registers adds 304 to the first bit of each twin field; the width must stay
        // the same.
        QVERIFY2(it->firstBit == twin.firstBit + 8 * registers && it->width == twin.width,
                 qPrintable(where));
        // A lamp on page A is expected as a line edit here when the field is one of the displays.
        const QString cls = displays.contains(it.key()) ? QStringLiteral("QLineEdit") : twin.cls;
        QVERIFY2(it->cls == cls, qPrintable(where + ": " + it->cls + ", expected " + cls));
    }
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (!page.contains(it.key()))
            aOnly.append(it.key());
    // Fields on one page only must be exactly the listed ones, in sorted order.
    QCOMPARE(own, ownFields);
    QCOMPARE(aOnly, pageAOnly);
}

// The expert forms set texts, tool tips, pictures and the page frame, and nothing the toolkit
// would otherwise default but the read-outs' least widths: no other sizes, no spacing,
// margins, fonts or ranges.
void tst_formfiles::nothingBeyondTexts()
{
    // On expert pages only the properties listed per class may appear; unlisted kinds, layouts
    // among them, may set none.
    for (const Form &form : qAsConst(forms)) {
        if (!isExpertPage(form.path))
            continue;
        // A <layoutdefault> element would set default spacing and margins for the whole form.
        QVERIFY2(!form.layoutDefault, qPrintable(form.path));
        const FormObject &page = form.objects.first();
        // QMap keys come out sorted, so the page must set exactly these three and nothing else.
        QCOMPARE(QStringList(page.properties.keys()),
                 QStringList({"geometry", "styleSheet", "windowTitle"}));
        for (const FormObject &o : form.objects.mid(1)) {
            // Bound labels are lamps with a picture; other labels are captions with text.
            QStringList allowed;
            if (o.cls == QLatin1String("QGroupBox"))
                allowed = QStringList{"title"};
            else if (o.cls == QLatin1String("QCheckBox"))
                allowed = QStringList{"text", "toolTip"};
            else if (o.cls == QLatin1String("QLabel"))
                allowed = o.name.startsWith(QLatin1String("ZR_")) ? QStringList{"pixmap", "toolTip"}
                                                                  : QStringList{"text"};
            else if (!o.layout && o.name.startsWith(QLatin1String("ZR_")))
                allowed = QStringList{"toolTip"};
            // A crowded row must not squeeze a read-out below its widest text.
            else if (o.name.endsWith(QLatin1String("_Expression")))
                allowed = QStringList{"minimumSize"};
            // Page A sets its style sheet a second time on its synthesizer group.
            if (o.name == QLatin1String("GrMoreSyn"))
                allowed.append("styleSheet");
            // Every set property must be in the list allowed for this object.
            for (const QString &property : o.properties.keys())
                QVERIFY2(allowed.contains(property),
                         qPrintable(form.path + ": " + o.name + " sets " + property));
            if (o.name == QLatin1String("GrMoreSyn"))
                QCOMPARE(o.properties.value("styleSheet"), page.properties.value("styleSheet"));
            // Each lamp's picture must be the disabled bulb resource.
            if (o.cls == QLatin1String("QLabel") && o.name.startsWith(QLatin1String("ZR_")))
                QCOMPARE(o.properties.value("pixmap"), QStringLiteral(":/Bulb-disabled.png"));
        }
    }
}

// With every window's form in place, the binding finds 618 controls, 78 of them displays,
// and 103 read-outs.
void tst_formfiles::programTotals()
{
    // The twelve window forms whose presence makes the totals meaningful.
    const QStringList windows{"mainclass.ui", "docka.ui",    "dockb.ui",   "dockc.ui",
                              "dockd.ui",     "dockmain.ui", "grallss.ui", "grgenserv.ui",
                              "grscha.ui",    "grschb.ui",   "grschc.ui",  "grschd.ui"};
    QStringList present;
    for (const Form &form : qAsConst(forms))
        present.append(QFileInfo(form.path).fileName());
    // Skipped rather than failed while any of these windows has no form yet.
    for (const QString &window : windows)
        if (!present.contains(window))
            QSKIP(qPrintable(window + " is not there yet"));
    int bound = 0, displays = 0, readOuts = 0;
    for (const Form &form : qAsConst(forms)) {
        for (const FormObject &o : form.objects) {
            std::unique_ptr<part> p(parseFieldName(o.name));
            if (p) {
                ++bound;
                // Line edits and labels count as displays; class names are matched by contains,
                // not equality.
                if (o.cls.contains(QLatin1String("QLineEdit"))
                    || o.cls.contains(QLatin1String("QLabel")))
                    ++displays;
            } else if (o.name.contains(QLatin1String("_Expression"))) {
                // Unlike pageCounts, a read-out here only needs _Expression somewhere in its name.
                ++readOuts;
            }
        }
    }
    QCOMPARE(bound, 618);
    QCOMPARE(displays, 78);
    QCOMPARE(readOuts, 103);
}

// Runs the tests without a GUI application object, since the forms are read as XML and never
// built.
QTEST_GUILESS_MAIN(tst_formfiles)
#include "tst_formfiles.moc"
