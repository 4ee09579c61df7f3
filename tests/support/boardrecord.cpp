/*
 * Turns each exchange the board recorded into one line of uppercase two-digit hex request bytes,
 * then " /" and the reply length asked.
 */
#include "boardrecord.h"

#include "emuboard.h"

QStringList recorded(const EmuBoard &board)
{
    QStringList lines;
    for (const EmuExchange &e : board.exchanges()) {
        QStringList bytes;
        for (uint8_t b : e.request)
            bytes << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        lines << bytes.join(QLatin1Char(' ')) + QStringLiteral(" /")
                     + QString::number(e.replyAsked);
    }
    return lines;
}
