/*
 * Tests the tables in readouttables.h, each of which maps a register code to the value a read-out
 * shows. Most of the tables hold doubles and are wrapped in a Table view. The views are kept in a
 * map by name, so that data-driven rows can pick a table by its name as a string. The tests check
 * lengths, sample entries both bit-exact and as formatted text, extremes, rising runs, how
 * literals are rounded, and the NoTableValue marker. They also check how tableEntry handles codes
 * past a table's end and the shape of several curves. The two float slope arrays are not in the
 * map, so they are checked directly.
 */
#include <algorithm>
#include <cmath>
#include <type_traits>

#include <QtTest>
#include <QMap>

#include "readouttables.h"

namespace {

// Non-owning view of a static double array. It lets tables of different lengths sit in one map.
struct Table
{
    // Null for a default-constructed Table, which is what table() returns for an unknown name.
    const double *data = nullptr;
    std::size_t size = 0;
    // No bounds check: callers must keep code below size, as entries() does before it indexes.
    double operator[](std::size_t code) const { return data[code]; }
};

// N is deduced from the array's type, so the recorded size always matches the declaration.
template <std::size_t N> Table view(const std::array<double, N> &table)
{
    return {table.data(), N};
}

// Built once on first use. Keys are the exact strings the data rows use. Only the double arrays
// can be wrapped, so chdQfSlopeS and chdQfSlopeL stay out.
const QMap<QString, Table> &doubleTables()
{
    static const QMap<QString, Table> tables = {
        {"ifaGainPercent", view(ifaGainPercent)},     {"ifaGainDb", view(ifaGainDb)},
        {"lpfBandwidthMhz", view(lpfBandwidthMhz)},   {"qfShiftDeg", view(qfShiftDeg)},
        {"chdAgcLevelMv", view(chdAgcLevelMv)},       {"chdIfaGainDb", view(chdIfaGainDb)},
        {"chdLnaAgcMv", view(chdLnaAgcMv)},           {"chdMixAgcMv", view(chdMixAgcMv)},
        {"chdLpfCutoffMhz", view(chdLpfCutoffMhz)},   {"chdQfFmShiftDeg", view(chdQfFmShiftDeg)},
        {"chdQfVhfShiftDeg", view(chdQfVhfShiftDeg)}, {"chdQfUhfShiftDeg", view(chdQfUhfShiftDeg)},
        {"chdLnaPstDbS", view(chdLnaPstDbS)},         {"chdLnaPstDbL", view(chdLnaPstDbL)},
        {"chdLnaPstDbUhf", view(chdLnaPstDbUhf)},     {"chdLnaPstDbVhf", view(chdLnaPstDbVhf)},
        {"chdLnaPstDbFm", view(chdLnaPstDbFm)},
    };
    return tables;
}

// An unknown name yields null data and size 0, which makes entries() fail on its null check and
// makes ranges() fail its comparisons.
Table table(const QString &name)
{
    return doubleTables().value(name);
}

// Steps between decimal entries, in units of the last place (0.1 dB at one decimal).
int stepUnits(double from, double to, int decimals)
{
    // lround absorbs binary error. For example, from 29.9 to 30.0 at one decimal the difference
    // times 10 is slightly above 1.0, and it becomes 1.
    return int(std::lround((to - from) * std::pow(10.0, decimals)));
}

// The phase read-out of the L/S band as the rule computes it, with the stored slope.
QString lsPhaseText(unsigned code, float slope)
{
    // The float slope is widened to double, so its single-precision value enters the sum. For code
    // 0 and 8.8f: -64 × 8.80000019 / 64 + 90 = 81.19999981, shown as "81.20". Code 64 gives 90 for
    // any slope.
    return QString::number((double(code) - 64) * slope / 64 + 90, 'f', 2);
}

} // namespace

// Compile-time checks of element types: the curves are doubles and the slopes are floats, which
// slopes() and lsPhaseText rely on.
static_assert(std::is_same_v<decltype(ifaGainPercent)::value_type, double>);
static_assert(std::is_same_v<decltype(chdQfSlopeS)::value_type, float>);
static_assert(std::is_same_v<decltype(chdQfSlopeL)::value_type, float>);
// Zero counts as a real value, so the marker must differ from 0.0. hasTableValue must be usable in
// constant expressions.
static_assert(!hasTableValue(NoTableValue) && hasTableValue(0.0));

class tst_readouttables : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void entries_data();
    void entries();
    void slopes();
    void lsPhaseTexts_data();
    void lsPhaseTexts();
    void agcLevelsWithoutValue();
    void noValueOnlyInAgcLevels();
    void entriesPastShortTables_data();
    void entriesPastShortTables();
    void ranges_data();
    void ranges();
    void monotone_data();
    void monotone();
    void roundedLiterals_data();
    void roundedLiterals();
    void ifaGainPercentBelow320();
    void ifaGainPercentSteps();
    void ifaGainDbShape();
    void chdIfaGainBlocks();
    void rfGainBands();
};

// Expected lengths, one row per table in doubleTables(). The loop adds the five LNA band tables of
// 16 entries each.
void tst_readouttables::sizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::newRow("ifaGainPercent") << "ifaGainPercent" << 1024;
    QTest::newRow("ifaGainDb") << "ifaGainDb" << 1024;
    QTest::newRow("lpfBandwidthMhz") << "lpfBandwidthMhz" << 128;
    QTest::newRow("qfShiftDeg") << "qfShiftDeg" << 64;
    QTest::newRow("chdAgcLevelMv") << "chdAgcLevelMv" << 256;
    QTest::newRow("chdIfaGainDb") << "chdIfaGainDb" << 512;
    QTest::newRow("chdLnaAgcMv") << "chdLnaAgcMv" << 56;
    QTest::newRow("chdMixAgcMv") << "chdMixAgcMv" << 56;
    QTest::newRow("chdLpfCutoffMhz") << "chdLpfCutoffMhz" << 256;
    QTest::newRow("chdQfFmShiftDeg") << "chdQfFmShiftDeg" << 64;
    QTest::newRow("chdQfVhfShiftDeg") << "chdQfVhfShiftDeg" << 64;
    QTest::newRow("chdQfUhfShiftDeg") << "chdQfUhfShiftDeg" << 64;
    for (const char *band : {"S", "L", "Uhf", "Vhf", "Fm"}) {
        const QString name = QStringLiteral("chdLnaPstDb") + band;
        QTest::newRow(qPrintable(name)) << name << 16;
    }
}

void tst_readouttables::sizes()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QVERIFY2(doubleTables().contains(name), qPrintable(name));
    QCOMPARE(int(table(name).size), size);
    // The slope arrays are not in the map, so their length of 4 is checked here, once per row.
    QCOMPARE(chdQfSlopeS.size(), std::size_t(4));
    QCOMPARE(chdQfSlopeL.size(), std::size_t(4));
}

// Each row gives the exact stored double, the decimals the read-out uses, and the text it should
// produce.
void tst_readouttables::entries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text"); // as the read-out formats it

    auto row = [](const char *name, int code, double value, int decimals, const char *text) {
        QTest::addRow("%s %d", name, code) << name << code << value << decimals << text;
    };
    // code x 0.09375 with halves up, then the points taken every 32 codes from 320
    row("ifaGainPercent", 0, 0.0, 1, "0.0");
    // 8 × 0.09375 = 0.75 and 24 × 0.09375 = 2.25 lie on halves, so they round up to 0.8 and 2.3.
    // Code 319 gives 29.90625, shown as 29.9.
    row("ifaGainPercent", 8, 0.8, 1, "0.8");
    row("ifaGainPercent", 24, 2.3, 1, "2.3");
    row("ifaGainPercent", 319, 29.9, 1, "29.9");
    // Entries at codes 320, 352, …, 992: 22 points, 32 codes apart.
    const double percentTaken[] = {30.0, 32.5, 35.0, 37.5, 40.1, 42.6, 45.1, 48.0,
                                   50.9, 53.8, 56.8, 59.7, 62.6, 65.5, 68.4, 71.4,
                                   74.6, 78.2, 81.8, 85.3, 88.9, 92.5};
    for (int i = 0; i < 22; ++i)
        row("ifaGainPercent", 320 + 32 * i, percentTaken[i], 1,
            qPrintable(QString::number(percentTaken[i], 'f', 1)));
    row("ifaGainPercent", 1023, 96.0, 1, "96.0");

    // Samples of a measured curve. They include both codes holding the minimum 1.2 (49 and 111)
    // and the one code holding the maximum 59.5 (975), matching ifaGainDbShape.
    const struct
    {
        int code;
        double value;
        const char *text;
    } dbTaken[] = {
        {0, 1.7, "1.7"},     {49, 1.2, "1.2"},     {64, 1.4, "1.4"},    {111, 1.2, "1.2"},
        {128, 1.8, "1.8"},   {192, 1.6, "1.6"},    {232, 2.2, "2.2"},   {255, 7.6, "7.6"},
        {256, 8.1, "8.1"},   {320, 15.5, "15.5"},  {384, 24.9, "24.9"}, {448, 32.6, "32.6"},
        {512, 37.9, "37.9"}, {576, 44.1, "44.1"},  {640, 46.2, "46.2"}, {704, 53.2, "53.2"},
        {768, 58.7, "58.7"}, {832, 59.0, "59.0"},  {896, 59.2, "59.2"}, {960, 59.2, "59.2"},
        {975, 59.5, "59.5"}, {1023, 59.2, "59.2"},
    };
    for (const auto &t : dbTaken)
        row("ifaGainDb", t.code, t.value, 1, t.text);

    row("chdIfaGainDb", 0, -6.34, 2, "-6.34");
    // 'f' formatting pads to the given decimals, so -1.5 reads "-1.50".
    row("chdIfaGainDb", 26, -1.5, 2, "-1.50");
    row("chdIfaGainDb", 31, -0.87, 2, "-0.87");
    // First and last entry of blocks 1 to 15. The row's code is 32 × b + 31 × end. For b = 1 that
    // gives 32 and 63.
    const double blockEnds[][2] = {
        {-1.34, 4.14},  {3.53, 9.01},   {8.46, 13.96},  {13.51, 19.0},  {18.49, 23.99},
        {23.39, 28.89}, {28.37, 33.87}, {33.41, 38.91}, {38.4, 43.89},  {43.29, 48.79},
        {48.27, 53.77}, {53.32, 58.82}, {58.31, 63.82}, {63.21, 68.73}, {68.2, 73.74},
    };
    for (int b = 1; b <= 15; ++b) {
        for (int end = 0; end < 2; ++end) {
            const double v = blockEnds[b - 1][end];
            row("chdIfaGainDb", 32 * b + 31 * end, v, 2, qPrintable(QString::number(v, 'f', 2)));
        }
    }

    row("chdAgcLevelMv", 0, 0.0, 0, "0");
    row("chdAgcLevelMv", 1, 5.0, 0, "5");
    // Code 226 is the last one with a level. From 227 on, the table stores -1, which hasTableValue
    // reports as no value.
    row("chdAgcLevelMv", 226, 601.0, 0, "601");
    row("chdAgcLevelMv", 227, -1.0, 0, "-1");
    row("chdAgcLevelMv", 255, -1.0, 0, "-1");

    // Code 32 reads 90 in every phase table.
    for (const char *name :
         {"qfShiftDeg", "chdQfFmShiftDeg", "chdQfVhfShiftDeg", "chdQfUhfShiftDeg"})
        row(name, 32, 90.0, 2, "90.00");
    row("qfShiftDeg", 0, 74.1, 1, "74.1");
    row("qfShiftDeg", 63, 104.9, 1, "104.9");
    row("chdQfFmShiftDeg", 1, 76.73, 2, "76.73");
    row("chdQfFmShiftDeg", 63, 106.2, 2, "106.20");
    row("chdQfVhfShiftDeg", 0, 76.0, 2, "76.00");
    row("chdQfVhfShiftDeg", 63, 101.8, 2, "101.80");
    row("chdQfUhfShiftDeg", 0, 74.3, 2, "74.30");
    row("chdQfUhfShiftDeg", 37, 92.9, 2, "92.90");
    row("chdQfUhfShiftDeg", 63, 105.7, 2, "105.70");

    row("lpfBandwidthMhz", 0, 8.9, 1, "8.9");
    row("lpfBandwidthMhz", 99, 31.6, 1, "31.6");
    row("lpfBandwidthMhz", 127, 37.1, 1, "37.1");
    row("chdLnaAgcMv", 0, 43.86, 2, "43.86");
    row("chdLnaAgcMv", 12, 131.2, 2, "131.20");
    row("chdLnaAgcMv", 55, 306.0, 2, "306.00");
    row("chdMixAgcMv", 2, 21.0, 1, "21.0");
    row("chdMixAgcMv", 39, 129.0, 1, "129.0");
    row("chdMixAgcMv", 55, 301.0, 1, "301.0");
    // The cutoff table stores three decimals while the read-out shows one, so 2.641 reads "2.6"
    // and 10.795 reads "10.8". That is why it is not in roundedLiterals.
    row("chdLpfCutoffMhz", 0, 2.59, 1, "2.6");
    row("chdLpfCutoffMhz", 1, 2.641, 1, "2.6");
    row("chdLpfCutoffMhz", 128, 7.928, 1, "7.9");
    row("chdLpfCutoffMhz", 255, 10.795, 1, "10.8");

    row("chdLnaPstDbVhf", 15, 28.8, 2, "28.80");
    row("chdLnaPstDbUhf", 0, -16.5, 2, "-16.50");
    row("chdLnaPstDbS", 0, -11.3, 2, "-11.30");
    row("chdLnaPstDbS", 9, 10.0, 2, "10.00");
    row("chdLnaPstDbL", 6, 0.0, 2, "0.00");
    row("chdLnaPstDbL", 15, 21.0, 2, "21.00");
    row("chdLnaPstDbFm", 0, -15.8, 2, "-15.80");
    row("chdLnaPstDbFm", 15, 22.7, 2, "22.70");
}

void tst_readouttables::entries()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    const Table t = table(name);
    QVERIFY2(t.data, qPrintable(name));
    // Bounds are checked before indexing, because Table's operator[] does not check them.
    QVERIFY(code >= 0 && std::size_t(code) < t.size);
    // exactly the double nearest the decimal, not merely close to it
    QVERIFY2(t[code] == value, qPrintable(QStringLiteral("%1[%2] holds %3, not %4")
                                              .arg(name)
                                              .arg(code)
                                              .arg(t[code], 0, 'g', 17)
                                              .arg(value, 0, 'g', 17)));
    // The same formatting the rows' text column stands for.
    QCOMPARE(QString::number(t[code], 'f', decimals), text);
}

void tst_readouttables::slopes()
{
    // Compared as floats, so each literal must carry the f suffix to match the stored
    // single-precision value.
    const float s[] = {8.8f, 12.6f, 16.3f, 20.1f};
    const float l[] = {5.9f, 8.1f, 9.8f, 11.6f};
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(chdQfSlopeS[i] == s[i], qPrintable(QString::number(i)));
        QVERIFY2(chdQfSlopeL[i] == l[i], qPrintable(QString::number(i)));
    }
    // held in single precision, not as the nearest double
    QVERIFY(double(chdQfSlopeS[0]) != 8.8);
    // 8.8f widened to double and shown to 9 significant digits reveals its single-precision value.
    QCOMPARE(QString::number(double(chdQfSlopeS[0]), 'g', 9), QStringLiteral("8.80000019"));
}

void tst_readouttables::lsPhaseTexts_data()
{
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<bool>("sBand");
    QTest::addColumn<unsigned>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("S, scale 0, code 0") << 0u << true << 0u << "81.20";
    QTest::newRow("L, scale 3, code 127") << 127u << false << 3u << "101.42";
    QTest::newRow("S, scale 3, code 127") << 127u << true << 3u << "109.79";
    QTest::newRow("L, scale 0, code 0") << 0u << false << 0u << "84.10";
    // At code 64 the factor (code − 64) is zero, so every slope gives 90.00.
    for (unsigned scale = 0; scale < 4; ++scale) {
        QTest::addRow("S, scale %u, code 64", scale) << 64u << true << scale << "90.00";
        QTest::addRow("L, scale %u, code 64", scale) << 64u << false << scale << "90.00";
    }
}

void tst_readouttables::lsPhaseTexts()
{
    QFETCH(unsigned, code);
    QFETCH(bool, sBand);
    QFETCH(unsigned, scale);
    QFETCH(QString, text);
    // The band picks the array and scale indexes it, from 0 to 3.
    QCOMPARE(lsPhaseText(code, sBand ? chdQfSlopeS[scale] : chdQfSlopeL[scale]), text);
}

void tst_readouttables::agcLevelsWithoutValue()
{
    for (unsigned code = 0; code < chdAgcLevelMv.size(); ++code) {
        // Codes 0 to 226 hold a level. Every code from 227 to 255 holds the marker.
        const bool expected = code <= 226;
        QVERIFY2(hasTableValue(chdAgcLevelMv[code]) == expected,
                 qPrintable(QStringLiteral("code %1 holds %2").arg(code).arg(chdAgcLevelMv[code])));
    }
}

// Outside chdAgcLevelMv every code of every table must hold a value, so the marker never appears
// as data elsewhere.
void tst_readouttables::noValueOnlyInAgcLevels()
{
    const QMap<QString, Table> &tables = doubleTables();
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        if (it.key() == QLatin1String("chdAgcLevelMv"))
            continue;
        for (std::size_t code = 0; code < it->size; ++code)
            QVERIFY2(
                hasTableValue((*it)[code]),
                qPrintable(QStringLiteral("%1[%2] reads as no value").arg(it.key()).arg(code)));
    }
}

// Codes 56 and 63 lie past the 56 entries of the LNA and mixer tables, 256 past chdAgcLevelMv and
// 1024 past ifaGainDb. Those codes must give no entry at all.
void tst_readouttables::entriesPastShortTables_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<bool>("present");
    QTest::addColumn<double>("value");
    QTest::newRow("lna 55") << "chdLnaAgcMv" << 55u << true << 306.0;
    QTest::newRow("lna 56") << "chdLnaAgcMv" << 56u << false << 0.0;
    QTest::newRow("lna 63") << "chdLnaAgcMv" << 63u << false << 0.0;
    QTest::newRow("mix 55") << "chdMixAgcMv" << 55u << true << 301.0;
    QTest::newRow("mix 56") << "chdMixAgcMv" << 56u << false << 0.0;
    QTest::newRow("mix 63") << "chdMixAgcMv" << 63u << false << 0.0;
    // Code 255 is inside the table, so tableEntry returns the stored marker as a value. Only the
    // index decides whether an entry is present.
    QTest::newRow("agc 255") << "chdAgcLevelMv" << 255u << true << NoTableValue;
    QTest::newRow("agc 256") << "chdAgcLevelMv" << 256u << false << 0.0;
    QTest::newRow("gain 1023") << "ifaGainDb" << 1023u << true << 59.2;
    QTest::newRow("gain 1024") << "ifaGainDb" << 1024u << false << 0.0;
}

void tst_readouttables::entriesPastShortTables()
{
    QFETCH(QString, name);
    QFETCH(unsigned, code);
    QFETCH(bool, present);
    QFETCH(double, value);
    std::optional<double> entry;
    if (name == QLatin1String("chdLnaAgcMv"))
        entry = tableEntry(chdLnaAgcMv, code);
    else if (name == QLatin1String("chdMixAgcMv"))
        entry = tableEntry(chdMixAgcMv, code);
    else if (name == QLatin1String("chdAgcLevelMv"))
        entry = tableEntry(chdAgcLevelMv, code);
    else
        entry = tableEntry(ifaGainDb, code);
    QCOMPARE(entry.has_value(), present);
    if (present)
        QVERIFY(*entry == value);
    // tableEntry also works on the float slope arrays. Index 4 is past their 4 entries, while
    // index 3 returns the stored slope.
    QVERIFY(!tableEntry(chdQfSlopeS, 4).has_value());
    QVERIFY(*tableEntry(chdQfSlopeL, 3) == 11.6f);
}

// Extremes over the entries that hold a value. For chdAgcLevelMv the -1 markers are skipped, so
// the low is 0.
void tst_readouttables::ranges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("ifaGainPercent") << "ifaGainPercent" << 0.0 << 96.0;
    QTest::newRow("ifaGainDb") << "ifaGainDb" << 1.2 << 59.5;
    QTest::newRow("lpfBandwidthMhz") << "lpfBandwidthMhz" << 8.9 << 37.1;
    QTest::newRow("qfShiftDeg") << "qfShiftDeg" << 74.1 << 104.9;
    QTest::newRow("chdAgcLevelMv") << "chdAgcLevelMv" << 0.0 << 601.0;
    QTest::newRow("chdIfaGainDb") << "chdIfaGainDb" << -6.34 << 73.74;
    QTest::newRow("chdLnaAgcMv") << "chdLnaAgcMv" << 43.86 << 306.0;
    QTest::newRow("chdMixAgcMv") << "chdMixAgcMv" << 21.0 << 301.0;
    QTest::newRow("chdLpfCutoffMhz") << "chdLpfCutoffMhz" << 2.59 << 10.795;
    QTest::newRow("chdQfFmShiftDeg") << "chdQfFmShiftDeg" << 76.3 << 106.2;
    QTest::newRow("chdQfVhfShiftDeg") << "chdQfVhfShiftDeg" << 76.0 << 101.8;
    QTest::newRow("chdQfUhfShiftDeg") << "chdQfUhfShiftDeg" << 74.3 << 105.7;
}

void tst_readouttables::ranges()
{
    QFETCH(QString, name);
    QFETCH(double, low);
    QFETCH(double, high);
    const Table t = table(name);
    // Each is seeded with the other bound, so lowest can equal low, and highest can equal high,
    // only through real entries. An empty table fails both checks.
    double lowest = high, highest = low;
    for (std::size_t code = 0; code < t.size; ++code) {
        // Only chdAgcLevelMv holds markers, and without this skip its -1 would become the minimum.
        if (!hasTableValue(t[code]))
            continue;
        lowest = std::min(lowest, t[code]);
        highest = std::max(highest, t[code]);
    }
    QVERIFY2(lowest == low, qPrintable(QString::number(lowest, 'g', 17)));
    QVERIFY2(highest == high, qPrintable(QString::number(highest, 'g', 17)));
}

// Rising runs from first to last inclusive. ifaGainPercent and chdMixAgcMv may repeat a value.
// chdAgcLevelMv is checked only up to 226, chdIfaGainDb only in its first block because it drops
// at each block start, and the LNA tables only to 14 because entries 14 and 15 are equal.
void tst_readouttables::monotone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("strict");
    QTest::newRow("ifaGainPercent") << "ifaGainPercent" << 0 << 1023 << false;
    QTest::newRow("lpfBandwidthMhz") << "lpfBandwidthMhz" << 0 << 127 << true;
    QTest::newRow("qfShiftDeg") << "qfShiftDeg" << 0 << 63 << true;
    QTest::newRow("chdAgcLevelMv with a level") << "chdAgcLevelMv" << 0 << 226 << true;
    QTest::newRow("chdLnaAgcMv") << "chdLnaAgcMv" << 0 << 55 << true;
    QTest::newRow("chdMixAgcMv") << "chdMixAgcMv" << 0 << 55 << false;
    QTest::newRow("chdLpfCutoffMhz") << "chdLpfCutoffMhz" << 0 << 255 << true;
    QTest::newRow("chdQfFmShiftDeg") << "chdQfFmShiftDeg" << 0 << 63 << true;
    QTest::newRow("chdQfVhfShiftDeg") << "chdQfVhfShiftDeg" << 0 << 63 << true;
    QTest::newRow("chdQfUhfShiftDeg") << "chdQfUhfShiftDeg" << 0 << 63 << true;
    QTest::newRow("chdIfaGainDb block 0") << "chdIfaGainDb" << 0 << 31 << true;
    for (const char *band : {"S", "L", "Uhf", "Vhf", "Fm"}) {
        const QString name = QStringLiteral("chdLnaPstDb") + band;
        QTest::newRow(qPrintable(name + " below 15")) << name << 0 << 14 << true;
    }
}

void tst_readouttables::monotone()
{
    QFETCH(QString, name);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, strict);
    const Table t = table(name);
    // Each code is compared with the one before it, so the first code is only a starting point.
    for (int code = first + 1; code <= last; ++code) {
        const bool rises = strict ? t[code] > t[code - 1] : t[code] >= t[code - 1];
        QVERIFY2(rises, qPrintable(QStringLiteral("%1 falls at code %2: %3 after %4")
                                       .arg(name)
                                       .arg(code)
                                       .arg(t[code])
                                       .arg(t[code - 1])));
    }
}

void tst_readouttables::roundedLiterals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("decimals");
    // the derived curves hold no digit beyond what their read-outs show
    QTest::newRow("ifaGainPercent") << "ifaGainPercent" << 1;
    QTest::newRow("ifaGainDb") << "ifaGainDb" << 1;
    QTest::newRow("chdIfaGainDb") << "chdIfaGainDb" << 2;
    QTest::newRow("chdAgcLevelMv") << "chdAgcLevelMv" << 0;
}

// Passes only when each stored double is exactly the nearest double to a decimal with that many
// places. 29.9 passes at one decimal; 29.90625 would not.
void tst_readouttables::roundedLiterals()
{
    QFETCH(QString, name);
    QFETCH(int, decimals);
    const Table t = table(name);
    for (std::size_t code = 0; code < t.size; ++code) {
        const QString text = QString::number(t[code], 'f', decimals);
        QVERIFY2(text.toDouble() == t[code],
                 qPrintable(QStringLiteral("%1[%2] = %3 is not the literal %4")
                                .arg(name)
                                .arg(code)
                                .arg(t[code], 0, 'g', 17)
                                .arg(text)));
    }
}

void tst_readouttables::ifaGainPercentBelow320()
{
    // code x 0.09375 = code x 15/16 tenths; halves up, worked in integers
    for (int code = 0; code < 320; ++code) {
        // Halves rounded up in integers. Code 8 gives (120 + 8) / 16 = 8, that is 0.8. Code 319
        // gives 4793 / 16 = 299, that is 29.9.
        const int tenths = (code * 15 + 8) / 16;
        // Splits tenths into whole and decimal digit, so 0 becomes "0.0" and 299 becomes "29.9".
        const QString expected = QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
        QVERIFY2(QString::number(ifaGainPercent[code], 'f', 1) == expected
                     && ifaGainPercent[code] == expected.toDouble(),
                 qPrintable(QStringLiteral("code %1: %2, not %3")
                                .arg(code)
                                .arg(ifaGainPercent[code])
                                .arg(expected)));
    }
}

void tst_readouttables::ifaGainPercentSteps()
{
    // Neighbours may stay level or rise by at most 0.2, so the table never falls.
    for (int code = 1; code < 1024; ++code) {
        const int step = stepUnits(ifaGainPercent[code - 1], ifaGainPercent[code], 1);
        QVERIFY2(step >= 0 && step <= 2,
                 qPrintable(QStringLiteral("code %1 steps by %2 tenths").arg(code).arg(step)));
    }
}

void tst_readouttables::ifaGainDbShape()
{
    // These iterators give only the extreme values. The loop then gathers every code that holds
    // them.
    const auto [low, high] = std::minmax_element(ifaGainDb.begin(), ifaGainDb.end());
    QList<int> lowest, highest;
    bool falls = false;
    for (int code = 0; code < 1024; ++code) {
        const double v = ifaGainDb[code];
        if (v == *low)
            lowest << code;
        if (v == *high)
            highest << code;
        // A flat stretch between 1.2 and 2.0 up to code 231.
        if (code <= 231)
            QVERIFY2(v >= 1.2 && v <= 2.0, qPrintable(QString::number(code)));
        // A plateau between 58.9 and 59.5 from code 800.
        if (code >= 800)
            QVERIFY2(v >= 58.9 && v <= 59.5, qPrintable(QString::number(code)));
        if (code > 0) {
            // No jump between neighbours exceeds 0.5.
            const int step = stepUnits(ifaGainDb[code - 1], v, 1);
            QVERIFY2(std::abs(step) <= 5,
                     qPrintable(QStringLiteral("code %1 jumps by %2 tenths").arg(code).arg(step)));
            // Records any fall. The curve must contain at least one.
            falls = falls || step < 0;
        }
    }
    QVERIFY(*low == 1.2 && *high == 59.5);
    QCOMPARE(lowest, (QList<int>{49, 111}));
    QCOMPARE(highest, (QList<int>{975}));
    QVERIFY2(falls, "a measured curve, not monotone");
    // The rise lies between the two stretches.
    QVERIFY(ifaGainDb[231] < ifaGainDb[232] && ifaGainDb[232] < ifaGainDb[800]);
}

void tst_readouttables::chdIfaGainBlocks()
{
    // Blocks of 32 codes. Each block from 1 on starts 0.4 to 0.7 below the end of the previous
    // one. Block 1: -0.87 at 31, then -1.34 at 32, a fall of 0.47.
    for (int block = 1; block < 16; ++block) {
        const int first = 32 * block, last = first + 31;
        const QString where = QStringLiteral("block %1").arg(block);
        const double fall = chdIfaGainDb[first - 1] - chdIfaGainDb[first];
        QVERIFY2(fall > 0.4 && fall < 0.7,
                 qPrintable(where + QStringLiteral(" falls by %1").arg(fall)));
        // Block 1 gives (4.14 + 1.34) / 31 ≈ 0.1768, within the allowed band.
        const double step = (chdIfaGainDb[last] - chdIfaGainDb[first]) / 31;
        QVERIFY2(step > 0.17 && step < 0.18, qPrintable(where));
        int smallest = 1000, largest = -1000;
        for (int code = first; code <= last; ++code) {
            const double line = chdIfaGainDb[first] + step * (code - first);
            // Each entry must lie within half a hundredth of the straight line, plus a margin for
            // binary error.
            QVERIFY2(std::abs(chdIfaGainDb[code] - line) <= 0.005 + 1e-9,
                     qPrintable(where + QStringLiteral(", code %1 off the line").arg(code)));
            if (code > first) {
                const int units = stepUnits(chdIfaGainDb[code - 1], chdIfaGainDb[code], 2);
                smallest = std::min(smallest, units);
                largest = std::max(largest, units);
            }
        }
        // Steps between neighbours may differ by at most one hundredth. With 0.1768 that means
        // steps of 17 or 18.
        QVERIFY2(largest - smallest <= 1, qPrintable(where + " rises unevenly"));
    }
    QVERIFY(chdIfaGainDb[31] > chdIfaGainDb[32]);
}

void tst_readouttables::rfGainBands()
{
    const Table bands[] = {view(chdLnaPstDbS), view(chdLnaPstDbL), view(chdLnaPstDbUhf),
                           view(chdLnaPstDbVhf), view(chdLnaPstDbFm)};
    // Seeded at 0. Both expected extremes lie beyond zero, so the seeds cannot decide the result.
    double lowest = 0, highest = 0;
    for (const Table &t : bands) {
        // The last two entries are equal in every band, which is why monotone stops at 14.
        QVERIFY(t[14] == t[15]);
        lowest = std::min(lowest, *std::min_element(t.data, t.data + t.size));
        highest = std::max(highest, *std::max_element(t.data, t.data + t.size));
    }
    // The overall minimum must sit at code 0 of the UHF table and the maximum at code 15 of the
    // VHF table.
    QVERIFY(lowest == chdLnaPstDbUhf[0] && lowest == -16.5);
    QVERIFY(highest == chdLnaPstDbVhf[15] && highest == 28.8);
}

QTEST_MAIN(tst_readouttables)
#include "tst_readouttables.moc"
