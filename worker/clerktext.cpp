/*
 * Supplies the result texts of the transfer jobs, each looked up by tr() in the "clerk" context
 * except the fixed "Incorrect chip" literal. The undocumented-flags text is marked once so it can
 * be given translated or raw. failure() and linkFailure() choose between a caller's text and
 * either interrupted() or the link's own status.
 */
#include "clerktext.h"

#include "usb_link.h"

namespace {

// QT_TRANSLATE_NOOP only records the text for the "clerk" context, so this pointer stays the
// source text that both undocumented-flags functions read.
const char *const UndocumentedFlags =
    QT_TRANSLATE_NOOP("clerk", "Недокументированная \nкомбинация флагов");

} // namespace

QString ClerkText::noMap()
{
    return tr("Отсутствует карта регистров");
}

QString ClerkText::incorrectChip()
{
    return QStringLiteral("Incorrect chip");
}

QString ClerkText::unexpectedCommand()
{
    return tr("Неожиданная команда");
}

QString ClerkText::interrupted()
{
    return tr("Interrupted");
}

QString ClerkText::interfaceError()
{
    return tr("Interface error 5 ");
}

QString ClerkText::fileMissing()
{
    return tr(".hex file is not available");
}

QString ClerkText::unknownMap()
{
    return tr("RegMap name is incorrect\nor not exist");
}

QString ClerkText::noMapName()
{
    return tr("Имя карты не задано");
}

QString ClerkText::writeBlockError()
{
    return tr("Write block error");
}

QString ClerkText::writeRegisterError()
{
    return tr("Write register error");
}

QString ClerkText::usbInterfaceError()
{
    return tr("WINUSB: USB interface error ");
}

QString ClerkText::undocumentedFlags()
{
    return tr(UndocumentedFlags);
}

QString ClerkText::undocumentedFlagsUntranslated()
{
    // The source text decoded as UTF-8, with no translator lookup.
    return QString::fromUtf8(UndocumentedFlags);
}

QString ClerkText::failure(const QString &text, const std::atomic<bool> &stop)
{
    // The stop flag is read when the text is built, so a stop set after the failure still turns it
    // into interrupted().
    return stop.load() ? interrupted() : text;
}

QString ClerkText::linkFailure(const usb_link &link)
{
    const QString status = link.statusText();
    return status.isEmpty() ? interfaceError() : status;
}
