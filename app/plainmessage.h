#ifndef APP_PLAINMESSAGE_H
#define APP_PLAINMESSAGE_H

class QString;

// A modal box without parent, title or icon, with the toolkit's default OK button. GUI thread.
void showPlainMessage(const QString &text);

#endif
