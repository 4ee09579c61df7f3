#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include <QtTest>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QToolBar>
#include <QWindow>

#include "channelrules.h"
#include "chdrules.h"
#include "clockrules.h"
#include "boardwindow.h"
#include "mainclass.h"
#include "mapshow.h"
#include "part.h"
#include "programfont.h"
#include "programtestmain.h"
#include "ui_mainclass.h"

namespace {

const QString MapSuffix = QStringLiteral("_ZR7415v2");
constexpr int Registers = 291;

// Every text a read-out can show, from the read-out's key (its field name) and the width of
// the field it belongs to; empty for a read-out that no rule writes.
QStringList readOutTexts(const QString &key, uint width)
{
    QString base = key;
    base.chop(MapSuffix.size());
    const uint codes = 1u << qMin(width, 16u);
    QStringList texts;
    const auto forCodes = [&](const std::function<QString(uint)> &text) {
        for (uint code = 0; code < codes; ++code)
            texts << text(code);
    };
    // the second inputs: every band of channel D's LO, the TCXO at its extremes
    const uint floBands[] = {
        0, VhfBandAboveKhz + 1, UhfBandAboveKhz + 1, LBandAboveKhz + 1, SBandAboveKhz + 1, 8388607};
    const uint fxKhz[] = {0, 1, 65535};

    if (base == QLatin1String("TS_code")) {
        forCodes([](uint c) { return temperatureText(temperatureOfCode(c)); });
        return texts;
    }
    const QString channel = base.left(4); // "ChA_"
    const QString rest = base.mid(4);
    if (channel == QLatin1String("ChD_")) {
        using Text = QString (*)(uint);
        const QMap<QString, Text> plain{
            {"IFA_AGC_ADC_TC", powerOfTwoText},
            {"IFA_AGC_TC", powerOfTwoText},
            {"IFA_I_GC", chdIfGainText},
            {"IFA_Q_GC", chdIfGainText},
            {"IFA_I_GCst", plainCodeText},
            {"IFA_Q_GCst", plainCodeText},
            {"LNA_AGC_High", lnaAgcThresholdText},
            {"LNA_AGC_Low", lnaAgcThresholdText},
            {"LPF_CF", lpfCutoffText},
            {"MIX_AGC_High", mixAgcThresholdText},
            {"MIX_AGC_Low", mixAgcThresholdText},
            {"PLL_LF_C1", loopCapacitorText},
            {"PLL_LF_C2", loopCapacitorText},
            {"PLL_LF_R1", loopResistorText},
            {"QF_FM_shift", fmPhaseText},
            {"QF_UHF_shift", uhfPhaseText},
            {"QF_VHF_shift", vhfPhaseText},
            {"R_Div", rDividerText},
            {"RF_AGC_DivR", agcDividerText},
            {"SAS_LB_1", sasBoundText},
            {"SAS_LB_2", sasBoundText},
            {"SAS_LB_3", sasBoundText},
            {"SAS_SB", sasStepText},
            {"SAS_UB_1", sasBoundText},
            {"SAS_UB_2", sasBoundText},
            {"SAS_UB_3", sasBoundText},
        };
        if (const Text text = plain.value(rest)) {
            forCodes(text);
        } else if (rest.contains(QLatin1String("_AGC_HL"))
                   || rest.contains(QLatin1String("_AGC_LL"))) {
            forCodes([](uint c) { return agcLevelText(c, false); });
            forCodes([](uint c) { return agcLevelText(c, true); });
        } else if (rest == QLatin1String("QF_LS_shift")) {
            for (uint flo : floBands)
                for (uint scale = 0; scale < 4; ++scale)
                    forCodes([&](uint c) { return lsPhaseText(c, flo, scale); });
        } else if (rest == QLatin1String("LNA_AGC_PST") || rest == QLatin1String("TRF_RC_regs")) {
            const bool gain = rest == QLatin1String("LNA_AGC_PST");
            for (uint flo : floBands)
                forCodes(
                    [&](uint c) { return gain ? rfGainText(c, flo) : trackingBandText(c, flo); });
        }
        return texts;
    }
    if (rest == QLatin1String("LNA1_EN_st")) {
        forCodes(lnaStateText);
    } else if (rest == QLatin1String("AAD_WORK")) {
        forCodes(antennaText);
    } else if (rest == QLatin1String("IFA_I_Gain") || rest == QLatin1String("IFA_Q_Gain")) {
        forCodes([](uint c) { return ifaGainText(c, false); });
        forCodes([](uint c) { return ifaGainText(c, true); });
    } else if (rest == QLatin1String("LPF_I_BW_ref") || rest == QLatin1String("LPF_Q_BW_ref")) {
        forCodes(bandwidthText);
    } else if (rest == QLatin1String("QF_shift")) {
        forCodes(phaseText);
    } else {
        for (const ExpertField &field : expertFields) {
            if (rest != QLatin1String(field.base))
                continue;
            const QString second = expertSecondField(0, field.kind);
            if (second.isEmpty())
                forCodes([&](uint c) { return expertReadOutText(field.kind, c, 0); });
            else if (second.startsWith(QLatin1String("Fx")))
                for (uint fx : fxKhz)
                    forCodes([&](uint c) { return expertReadOutText(field.kind, c, fx); });
            else
                for (uint fullScale : {0u, 1u})
                    forCodes([&](uint c) { return expertReadOutText(field.kind, c, fullScale); });
        }
    }
    return texts;
}

QString widest(const QStringList &texts, const QFontMetrics &metrics)
{
    QString found;
    int most = -1;
    for (const QString &text : texts) {
        const int w = metrics.horizontalAdvance(text);
        if (w > most) {
            most = w;
            found = text;
        }
    }
    return found;
}

// What one window shows cut: each text that does not fit the space its widget gives it or that
// lies partly outside what the widget's parents let be seen, and each group box that reaches
// out of its parent. `longest` gives the text to measure a line edit with.
class FitCheck
{
public:
    FitCheck(QWidget *top, std::function<QString(QLineEdit *)> longest)
        : top(top), longest(std::move(longest))
    {}

    QStringList findings;
    int texts = 0;

    void run()
    {
        for (QWidget *w : top->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(top) || w->width() == 0 || w->height() == 0)
                continue; // hidden, or a caption the form keeps at width 0
            if (qobject_cast<QAbstractItemView *>(w->parentWidget()))
                continue;
            if (auto *group = qobject_cast<QGroupBox *>(w))
                checkGroup(group);
            else if (auto *label = qobject_cast<QLabel *>(w))
                checkLabel(label);
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                checkButton(button);
            else if (auto *edit = qobject_cast<QLineEdit *>(w))
                checkLineEdit(edit);
        }
    }

private:
    QString where(const QWidget *w) const
    {
        // a spin box's line edit is named by its spin box
        const QWidget *named = w;
        while (named->objectName().isEmpty()
               || named->objectName().startsWith(QLatin1String("qt_")))
            named = named->parentWidget();
        return top->objectName() + QLatin1Char('/') + named->objectName();
    }

    // The widget of a scroll area: what its viewport does not show is reachable by scrolling.
    static bool scrolled(const QWidget *w)
    {
        const QWidget *viewport = w->parentWidget();
        const auto *area =
            qobject_cast<const QScrollArea *>(viewport ? viewport->parentWidget() : nullptr);
        return area && area->widget() == w;
    }

    // The part of w (in w's coordinates) that its parents up to the window, or up to the
    // widget of a scroll area, leave visible.
    QRect visibleRect(const QWidget *w) const
    {
        const QPoint origin = w->mapTo(top, QPoint(0, 0));
        QRect seen(origin, w->size());
        if (scrolled(w))
            return seen.translated(-origin);
        for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget()) {
            seen &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
            if (scrolled(p))
                return seen.translated(-origin);
        }
        seen &= top->rect();
        return seen.translated(-origin);
    }

    static QString shown(QString text)
    {
        return text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    }

    void measure(const QWidget *w, const QString &text, const QRect &needed, int available)
    {
        ++texts;
        const int width = needed.width();
        if (width > available)
            findings << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                            .arg(where(w), shown(text))
                            .arg(width)
                            .arg(available);
        else if (!visibleRect(w).contains(needed))
            findings << QStringLiteral("%1 \"%2\": partly outside its parent")
                            .arg(where(w), shown(text));
    }

    void checkGroup(QGroupBox *group)
    {
        if (QWidget *parent = group->parentWidget();
            parent && !parent->rect().contains(group->geometry()))
            findings << QStringLiteral("%1: group reaches out of %2")
                            .arg(where(group), parent->objectName());
        if (group->title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.lineWidth = 1;
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        const int textWidth = group->fontMetrics().horizontalAdvance(group->title());
        ++texts;
        // the title box holds the text with its padding and must stay on the group
        if (label.width() < textWidth || !visibleRect(group).contains(label))
            findings << QStringLiteral("%1 \"%2\": title box %3 px at %4 on a group %5 px wide")
                            .arg(where(group), group->title())
                            .arg(label.width())
                            .arg(label.left())
                            .arg(group->width());
    }

    void checkLabel(QLabel *label)
    {
        if (label->text().isEmpty())
            return;
        const QRect contents = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                              -label->margin(), -label->margin());
        const QSize hint = label->sizeHint();
        const QSize frame = label->size() - label->contentsRect().size();
        const QSize textSize = hint - frame - QSize(2 * label->margin(), 2 * label->margin());
        const QRect needed =
            QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                textSize.boundedTo(QSize(INT_MAX, contents.height())), contents);
        measure(label, label->text(), needed, contents.width());
        if (contents.height() < label->fontMetrics().height() - 2)
            findings << QStringLiteral("%1 \"%2\": %3 px high")
                            .arg(where(label), label->text())
                            .arg(contents.height());
    }

    void checkButton(QAbstractButton *button)
    {
        if (button->text().isEmpty()
            || (!qobject_cast<QCheckBox *>(button) && !qobject_cast<QRadioButton *>(button)
                && !qobject_cast<QPushButton *>(button)))
            return;
        const QFontMetrics metrics = button->fontMetrics();
        const int textWidth = metrics.size(Qt::TextShowMnemonic, button->text()).width();
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QRect contents;
        int iconWidth = 0;
        if (qobject_cast<QPushButton *>(button)) {
            contents =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            if (!option.icon.isNull())
                iconWidth = option.iconSize.width() + 4;
        } else {
            const auto element = qobject_cast<QCheckBox *>(button) ? QStyle::SE_CheckBoxContents
                                                                   : QStyle::SE_RadioButtonContents;
            contents = button->style()->subElementRect(element, &option, button);
        }
        const bool push = qobject_cast<QPushButton *>(button) != nullptr;
        const QRect needed = QStyle::alignedRect(
            button->layoutDirection(), push ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter,
            QSize(textWidth + iconWidth, qMin(contents.height(), metrics.height())), contents);
        measure(button, button->text(), needed, contents.width());
    }

    void checkLineEdit(QLineEdit *edit)
    {
        const QString text = longest(edit);
        if (text.isEmpty())
            return;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth =
            edit->hasFrame()
                ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        option.features = QStyleOptionFrame::None;
        QRect line = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        line = line.marginsRemoved(edit->textMargins());
        constexpr int LineEditMargin = 2; // QLineEdit's own, on either side of the text
        line.adjust(LineEditMargin, 0, -LineEditMargin, 0);
        // the text and the cursor behind it, as the line edit reckons whether it must scroll
        const int needed = edit->fontMetrics().horizontalAdvance(text) + 1;
        measure(edit, text,
                QStyle::alignedRect(
                    edit->layoutDirection(), edit->alignment(),
                    QSize(needed, qMin(line.height(), edit->fontMetrics().height())), line),
                line.width());
    }

    QWidget *top;
    std::function<QString(QLineEdit *)> longest;
};

} // namespace

// Every window of the program as it opens, in the program's font: no caption, check box,
// button, group title or read-out is cut, and no group box reaches out of its parent. The
// read-outs are measured with the widest text their rule can write, the status displays
// with the widest value of their field.
class tst_windowfit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checkSeesCutTexts();
    void ownFontsStay();
    void afterStartupLoad();
    void afterChipRead();
    void readOutsShowTheirStart();
    void picturesForThePixelDensity();

private:
    QStringList findingsOfEveryWindow(const char *state);
    static QStringList scrollFindings(QWidget *top);
    static QStringList placeFindings(QWidget *top);
    QString longestText(QLineEdit *edit) const;

    std::unique_ptr<BoardWindow> bench;
    EmuBoard *board = nullptr;
    MessageBoxCloser *boxes = nullptr;
    TestWindow *window = nullptr;
    mapshow *map = nullptr;
    QMap<QLineEdit *, QString> readOutKeys;
    QMap<QLineEdit *, uint> statusWidths;
    mutable QHash<QString, QString> widestReadOutTexts; // kept across the tests
};

void tst_windowfit::initTestCase()
{
    qInfo("screen %d x %d, available %d x %d, %g dpi, device pixel ratio %g",
          QGuiApplication::primaryScreen()->geometry().width(),
          QGuiApplication::primaryScreen()->geometry().height(),
          QGuiApplication::primaryScreen()->availableGeometry().width(),
          QGuiApplication::primaryScreen()->availableGeometry().height(),
          QGuiApplication::primaryScreen()->logicalDotsPerInch(),
          QGuiApplication::primaryScreen()->devicePixelRatio());
    // measured in another font, the test would judge what no user sees
    QCOMPARE(QFontInfo(QApplication::font()).family(), QString::fromLatin1(ProgramFontFamily));
}

void tst_windowfit::init()
{
    bench = std::make_unique<BoardWindow>();
    QVERIFY(bench->isValid());
    QVERIFY(QFile::copy(QStringLiteral(ZR_SOURCE_DIR "/tools/default.hex"),
                        bench->filePath("default.hex")));
    boxes = &bench->boxes();
    board = &bench->addBoard();
    QVERIFY(bench->openWindow());
    window = bench->window();
    map = window->mapWindows().value(QStringLiteral("ZR7415v2"));
    QVERIFY(map);
    QCOMPARE(boxes->texts(), QStringList());

    for (auto it = window->outputs().cbegin(); it != window->outputs().cend(); ++it) {
        auto *edit = qobject_cast<QLineEdit *>(it.value()->widget);
        if (!edit)
            continue;
        if (edit->objectName().contains(QLatin1String("_Expression")))
            readOutKeys.insert(edit, it.key());
        else
            statusWidths.insert(edit, it.value()->width);
    }
    QVERIFY(readOutKeys.size() > 100);
}

void tst_windowfit::cleanup()
{
    window = nullptr;
    map = nullptr;
    readOutKeys.clear();
    statusWidths.clear();
    boxes = nullptr;
    board = nullptr;
    bench.reset();
}

QString tst_windowfit::longestText(QLineEdit *edit) const
{
    QStringList texts{edit->text()};
    if (readOutKeys.contains(edit)) {
        // worked out once per read-out and font: thousands of texts for some
        const QString key = readOutKeys.value(edit);
        const QString cacheKey = key + QLatin1Char('/') + edit->font().key();
        if (!widestReadOutTexts.contains(cacheKey)) {
            const part *record = map->fieldsByName().value(key);
            widestReadOutTexts.insert(
                cacheKey,
                record ? widest(readOutTexts(key, record->width), edit->fontMetrics()) : QString());
        }
        texts << widestReadOutTexts.value(cacheKey);
    } else if (statusWidths.contains(edit)) {
        texts << QStringLiteral("n/a")
              << QString::number((quint64(1) << statusWidths.value(edit)) - 1);
    }
    return widest(texts, edit->fontMetrics());
}

// A window's content that its scroll area does not show must be reachable by scrolling, at
// the content's own size; a scroll bar shows only where the window cannot be made large
// enough for the content on its screen, so a vertical bar brings no horizontal one where the
// window could be wider.
QStringList tst_windowfit::scrollFindings(QWidget *top)
{
    QStringList findings;
    for (const QScrollArea *scroll : top->findChildren<QScrollArea *>()) {
        const QWidget *content = scroll->widget();
        if (!content || !scroll->isVisibleTo(top) || !content->isVisibleTo(top))
            continue;
        const QSize shown = scroll->viewport()->size();
        const QSize needed = content->size() - shown;
        if (scroll->horizontalScrollBar()->maximum() < needed.width()
            || scroll->verticalScrollBar()->maximum() < needed.height())
            findings << QStringLiteral("%1/%2: %3 x %4 shown of %5 x %6, the rest out of reach")
                            .arg(top->objectName(), content->objectName())
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(content->width())
                            .arg(content->height());
        // the window's size for the whole content along each axis, with the bars it shows
        const QSize around = top->frameGeometry().size() - shown;
        const QRect area = top->screen()->availableGeometry();
        const QSize whole = content->minimumSize() + around;
        const auto needless = [&](const char *bar, int size, int room) {
            findings << QStringLiteral("%1/%2: %3 bar with room for %4 of %5 px")
                            .arg(top->objectName(), content->objectName(), QLatin1String(bar))
                            .arg(size)
                            .arg(room);
        };
        if (scroll->horizontalScrollBar()->isVisible() && whole.width() <= area.width())
            needless("horizontal", whole.width(), area.width());
        if (scroll->verticalScrollBar()->isVisible() && whole.height() <= area.height())
            needless("vertical", whole.height(), area.height());
        if (content->width() < content->minimumWidth()
            || content->height() < content->minimumHeight())
            findings << QStringLiteral("%1/%2: squashed to %3 x %4")
                            .arg(top->objectName(), content->objectName())
                            .arg(content->width())
                            .arg(content->height());
    }
    return findings;
}

// The whole window, its frame included, on the available area of its screen. On a scaled
// screen a window manager's frame is whole device pixels, each of its sides rounded up to a
// logical pixel: a window placed at the area's edge may seem to reach a pixel beyond it.
QStringList tst_windowfit::placeFindings(QWidget *top)
{
    const QRect area = top->screen()->availableGeometry();
    const QRect outer = top->frameGeometry();
    const int rounding = top->devicePixelRatioF() > 1 ? 1 : 0;
    if (outer.width() > area.width() || outer.height() > area.height())
        return {QStringLiteral("%1: %2 x %3, larger than the available %4 x %5")
                    .arg(top->objectName())
                    .arg(outer.width())
                    .arg(outer.height())
                    .arg(area.width())
                    .arg(area.height())};
    if (!area.adjusted(-rounding, -rounding, rounding, rounding).contains(outer))
        return {QStringLiteral("%1: %2 x %3 at %4,%5, partly off the available area")
                    .arg(top->objectName())
                    .arg(outer.width())
                    .arg(outer.height())
                    .arg(outer.x())
                    .arg(outer.y())};
    return {};
}

QStringList tst_windowfit::findingsOfEveryWindow(const char *state)
{
    // under a window manager (see CMakeLists.txt) a window is judged once it has its frame
    static const bool framed = qEnvironmentVariableIsSet("ZR_TEST_FRAMED");
    QStringList findings;
    int texts = 0;
    int offScreen = 0;
    int needlessBars = 0;
    for (QWidget *top : qAsConst(window->pages())) {
        top->show();
        if (!QTest::qWaitForWindowExposed(top))
            findings << top->objectName() + QStringLiteral(": not shown");
        if (framed
            && !QTest::qWaitFor([top] { return !top->windowHandle()->frameMargins().isNull(); }))
            findings << top->objectName() + QStringLiteral(": no frame");
        QCoreApplication::processEvents();
        // the window may still be fitted to its frame, or resized to the size it asked for
        // (what it finds if it does not settle is listed below)
        const bool settled = QTest::qWaitFor(
            [top] { return placeFindings(top).isEmpty() && scrollFindings(top).isEmpty(); }, 2000);
        Q_UNUSED(settled)
        const QRect area = top->screen()->availableGeometry();
        const QRect outer = top->frameGeometry();
        qInfo("%s: opens at %d x %d, framed %d x %d at %d,%d on %d x %d",
              qPrintable(top->objectName()), top->width(), top->height(), outer.width(),
              outer.height(), outer.x(), outer.y(), area.width(), area.height());
        const QStringList place = placeFindings(top);
        const QStringList scroll = scrollFindings(top);
        offScreen += place.isEmpty() ? 0 : 1;
        needlessBars += std::any_of(scroll.cbegin(), scroll.cend(), [](const QString &finding) {
            return finding.contains(QLatin1String(" bar with room"));
        });
        findings << place << scroll;
        FitCheck check(top, [this](QLineEdit *edit) { return longestText(edit); });
        check.run();
        findings << check.findings;
        texts += check.texts;
        top->hide();
    }
    // one line each: a failure message is cut at a length
    for (const QString &finding : qAsConst(findings))
        qInfo("%s", qPrintable(finding));
    qInfo("%s: %d of %d texts cut or outside their parents; %d windows off-screen, %d with "
          "needless scroll bars",
          state, int(findings.size()), texts, offScreen, needlessBars);
    if (texts < 800) // the check did not see the windows
        findings << QStringLiteral("only %1 texts measured").arg(texts);
    return findings;
}

// The check itself, on a small window: a cut caption, a group pushed out of its parent with
// the read-out it holds, and a read-out narrower than its widest text.
void tst_windowfit::checkSeesCutTexts()
{
    QWidget top;
    top.setObjectName("top");
    top.resize(200, 120);
    auto *caption = new QLabel("a caption wider than its label", &top);
    caption->setObjectName("caption");
    caption->setGeometry(0, 0, 40, 20);
    auto *fits = new QLabel("fits", &top);
    fits->setObjectName("fits");
    fits->setGeometry(0, 20, 100, 20);
    auto *column = new QWidget(&top);
    column->setObjectName("column");
    column->setGeometry(100, 40, 60, 60);
    auto *group = new QGroupBox(column);
    group->setObjectName("group");
    group->setGeometry(0, 0, 90, 60);
    auto *readOut = new QLineEdit(group);
    readOut->setObjectName("readOut");
    readOut->setGeometry(50, 20, 35, 20); // its text runs on past the column
    auto *narrow = new QLineEdit(&top);
    narrow->setObjectName("narrow");
    narrow->setGeometry(0, 60, 40, 20);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));

    FitCheck check(&top, [](QLineEdit *edit) {
        return edit->objectName() == "narrow" ? QStringLiteral("-123.45 dB")
                                              : QStringLiteral("1.0");
    });
    check.run();
    QCOMPARE(check.findings.size(), 4);
    QVERIFY(
        check.findings.at(0).startsWith("top/caption \"a caption wider than its label\": needs"));
    QCOMPARE(check.findings.at(1), QStringLiteral("top/group: group reaches out of column"));
    QCOMPARE(check.findings.at(2),
             QStringLiteral("top/readOut \"1.0\": partly outside its parent"));
    QVERIFY(check.findings.at(3).startsWith("top/narrow \"-123.45 dB\": needs"));
}

// The program's font is the default only: fonts that a form or a window sets stay.
void tst_windowfit::ownFontsStay()
{
    QCOMPARE(window->font().family(), QString::fromLatin1(ProgramFontFamily));
    QCOMPARE(window->font().pointSize(), ProgramFontPoints);
    QCOMPARE(window->ui().action_ICGUI->font().pointSize(), 10);
    const auto *table = map->findChild<QTableView *>("RegisterTable");
    QVERIFY(table);
    QCOMPARE(table->font().family(), QStringLiteral("Courier"));
}

void tst_windowfit::afterStartupLoad()
{
    // the main window with a title bar on a 1920 x 1080 screen
    constexpr int TitleBarHeight = 40;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    qInfo("main window: opens at %d x %d, at least %d x %d", window->width(), window->height(),
          least.width(), least.height());
    QVERIFY2(least.width() <= 1920 && least.height() + TitleBarHeight <= 1080,
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));

    const QStringList findings = findingsOfEveryWindow("after the start-up load");
    QVERIFY2(findings.isEmpty(), "cut texts, listed above");
}

void tst_windowfit::afterChipRead()
{
    std::mt19937 random(16);
    std::vector<uint8_t> chip(Registers);
    for (uint8_t &value : chip)
        value = uint8_t(random());
    chip[1] &= 0xF8; // not the wrong chip
    board->setRegs(0, chip);
    window->ui().action_ICGUI->trigger();
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList());
    QCOMPARE(map->registerImages().byte(RegisterImages::IcImage, 100), chip[100]);

    const QStringList findings = findingsOfEveryWindow("after a chip read");
    QVERIFY2(findings.isEmpty(), "cut texts, listed above");
}

void tst_windowfit::readOutsShowTheirStart()
{
    window->ui().action_ICGUI->trigger();
    QVERIFY(bench->waitIdle());
    QStringList unknown;
    for (auto it = readOutKeys.cbegin(); it != readOutKeys.cend(); ++it) {
        QLineEdit *edit = it.key();
        if (edit->text().isEmpty())
            continue;
        // a text the rules write but the fit check does not know would go unmeasured
        const part *record = map->fieldsByName().value(it.value());
        if (!record || readOutTexts(it.value(), record->width).isEmpty())
            unknown << edit->objectName() + QStringLiteral(" \"") + edit->text() + QLatin1Char('"');
        QVERIFY2(edit->cursorPosition() == 0, qPrintable(edit->objectName()));
    }
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1Char('\n'))));
}

// On a scaled screen the tool bars' pictures and the lamps are drawn from pictures of the
// screen's pixel density, not enlarged from those of an unscaled one.
void tst_windowfit::picturesForThePixelDensity()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const qreal ratio = window->devicePixelRatioF();
    if (ratio <= 1.0)
        QSKIP("an unscaled screen");
    int pictures = 0;
    for (const QToolBar *bar : window->findChildren<QToolBar *>()) {
        const QSize size = bar->iconSize();
        for (const QAction *action : bar->actions()) {
            if (action->icon().isNull())
                continue;
            const QPixmap shown = action->icon().pixmap(window->windowHandle(), size);
            QVERIFY2(shown.width() >= qFloor(size.width() * qMin(ratio, 2.0)),
                     qPrintable(QStringLiteral("%1: %2 px for %3 pt at %4")
                                    .arg(action->objectName())
                                    .arg(shown.width())
                                    .arg(size.width())
                                    .arg(ratio)));
            ++pictures;
        }
    }
    QCOMPARE(pictures, 6);
    int lamps = 0;
    for (const part *record : qAsConst(window->outputs())) {
        const auto *lamp = qobject_cast<const QLabel *>(record->widget);
        if (!lamp || record->width != 1)
            continue;
        const QPixmap picture = lamp->pixmap(Qt::ReturnByValue);
        QVERIFY2(picture.devicePixelRatio() >= qMin(ratio, 2.0), qPrintable(lamp->objectName()));
        ++lamps;
    }
    QVERIFY(lamps > 10);
}

// The application as the program makes it: what the fit means is what a user sees, on a
// scaled desktop too (the environment gives the DPI or scale; see CMakeLists.txt).
ZR_PROGRAM_TEST_MAIN(tst_windowfit)
#include "tst_windowfit.moc"
