#ifndef WORKER_CLERKTEXT_H
#define WORKER_CLERKTEXT_H

#include <atomic>

#include <QCoreApplication>
#include <QString>

class usb_link;

// The result texts of the transfer jobs (clerk::error_mess), in the translation context
// "clerk" of the jobs themselves; "Incorrect chip" alone is a fixed literal. Plain texts, safe
// on any thread once the translator is installed.
class ClerkText
{
    Q_DECLARE_TR_FUNCTIONS(clerk)

public:
    static QString noMap();
    static QString incorrectChip();
    static QString unexpectedCommand(); // also a job started without clerk::launch()
    static QString interrupted();
    static QString interfaceError();
    static QString fileMissing();
    static QString unknownMap();
    static QString noMapName();
    static QString writeBlockError();
    static QString writeRegisterError();
    static QString usbInterfaceError();
    // A "WriteStyle" the service window does not offer. A write of every register sends it
    // translated, a changes-only write as it stands.
    static QString undocumentedFlags();
    static QString undocumentedFlagsUntranslated();

    // A stop cancels the transfer in flight, which fails its operation: the result is then
    // interrupted() rather than the failure's own text.
    static QString failure(const QString &text, const std::atomic<bool> &stop);
    // A failed write of a list of changes or of a block: the link's status text, or
    // interfaceError() when it holds none.
    static QString linkFailure(const usb_link &link);
};

#endif
