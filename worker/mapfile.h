#ifndef WORKER_MAPFILE_H
#define WORKER_MAPFILE_H

#include <atomic>
#include <memory>

#include <QMap>
#include <QString>
#include <QVector>

class QFile;
class QFileDevice;
class QSaveFile;
class QTextStream;
class mapshow;

// Register map files ("*.hex"): a header line ";" and the map name, then one line per
// register, "Reg<decimal number>\t<two upper-case hex digits>" with an optional " //" and a
// comment. Readers are tolerant: every line is trimmed, a line beginning with ";" is a header,
// one beginning with "Reg" is a register line, everything else is skipped; nothing in the
// format is an error. Plain functions of text, no widget and no thread of their own.

// ";" and the map name with every "v2" deleted; no line end.
QString mapHeaderLine(const QString &mapName);
// "Reg5\t0A"; no line end, no comment.
QString mapRegisterLine(int number, uint value);
// The section line a commented full save puts before register `number`; empty for none.
QString mapSectionLine(int number);
// Map name of a header's text after its ";": "." reads as "v", and any text holding
// "ZR7415" names the map "ZR7415v2".
QString mapNameOfHeader(QString afterSemicolon);

struct MapLine
{
    enum Kind
    {
        Other,
        Header,
        Register
    };
    Kind kind = Other;
    QString mapName;       // Header: the map it names
    bool complete = false; // Register: a number and a value were found
    // Register: the first piece is a decimal number of 32 bits. A line without one names no
    // register and every reader skips it (read as 0 it would land in register 0).
    bool numbered = false;
    quint32 number = 0;     // Register: 0 when the piece is not a decimal number
    uchar value = 0;        // Register: low 8 bits of the hexadecimal piece, 0 when not a number
    bool numbersOk = false; // Register: both pieces parsed as numbers
};

// Takes one line of a map file apart; the line may still carry its line end. Works in the
// line's own buffer when it is handed over (std::move): a long line is never copied or split.
MapLine parseMapLine(QString line);

// The lines of a text stream, read in pieces of bounded size so that a line costs its own
// length: QTextStream::readLineInto keeps a second copy of a long line in its buffer.
// Lines end at "\n"; a "\r" before it is left to the trimming of parseMapLine.
class MapLineSource
{
public:
    explicit MapLineSource(QTextStream &in) : in(in) {}
    // False at the end of the stream; the last line needs no line end.
    bool next(QString *line);

private:
    QTextStream &in;
    QString chunk;
    int at = 0;
};

// What a file-to-GUI load found, before any image is touched.
struct GuiLoad
{
    enum Fault
    {
        None,
        UnknownMap,
        NoMapName,
        Interrupted
    };
    Fault fault = None;
    // Per map name of `maps`: register number -> value, later lines replacing earlier ones.
    // Only numbers below the map's regCount() are kept: a larger one names no register.
    QMap<QString, QMap<quint32, uchar>> tables;
    bool parseOk = true; // false once a register line held a piece that was no number
};

// Reads a whole map file for the GUI. With configCheck off every register line belongs to the
// first map; with it on, to the map the last header named, which must be one of `maps`. The
// stop flag is polled at every register line. Reads mapshow::regCount() only.
GuiLoad readGuiLoad(QTextStream &in, const QMap<QString, mapshow *> &maps, bool configCheck,
                    const std::atomic<bool> &stop);

// Puts a fault-free load into the images: for every map, each value into the GUI image and the
// file image, the file image 0 where the file names nothing.
void applyGuiLoad(const GuiLoad &load, const QMap<QString, mapshow *> &maps);

// The file-to-chip work list: register numbers and values in file order, a block marker
// (number -1, value 0) for every accepted header.
struct ChipWork
{
    bool unknownMap = false;  // a header named no map while configCheck was on; nothing listed
    bool interrupted = false; // the stop came while the file was read; nothing listed
    QVector<qint32> numbers;
    QVector<uchar> values;
    bool parseOk = true;
};

// Reads a whole map file for the chip. Register numbers above usb_link::HighestAddress are
// dropped. The stop flag is polled at every line.
ChipWork readChipWork(QTextStream &in, const QMap<QString, mapshow *> &maps, bool configCheck,
                      const std::atomic<bool> &stop);

// Writes a map file so that no failure loses what the file held. A replacing save goes to a
// temporary file that takes the old one's place only once all of it was written (QSaveFile);
// a merge appends to the file, first ending a last line that has no line end (it would
// swallow the new header), and cuts the file back to its old length when a write fails (or
// removes it again when the merge created it). Either way the file is synced before it counts
// as saved; a refused sync is a failed write.
// Lines are written as text in the locale's encoding, as a text stream would: "\n" becomes the
// platform's line end.
class MapFileWriter
{
public:
    MapFileWriter(const QString &path, bool merge);
    ~MapFileWriter(); // an unfinished save is dropped: the old file stays as it was
    MapFileWriter(const MapFileWriter &) = delete;
    MapFileWriter &operator=(const MapFileWriter &) = delete;

    // False when the file cannot be opened (or, for a merge, its end cannot be read).
    bool open();
    // Adds the line end. Nothing reaches the file before commit().
    void writeLine(const QString &line);
    // True only when everything written is in the file and the disk took it (synced).
    bool commit();

private:
    void dropWritten();

    QString path;
    bool merge;
    std::unique_ptr<QSaveFile> replacing;
    std::unique_ptr<QFile> appending;
    QFileDevice *device = nullptr;
    QString pending; // written at commit(), where every byte's arrival is checked
    qint64 oldSize = 0;
    bool created = false; // a merge that found no file: a failure leaves none behind
    bool committed = false;
};

#endif
