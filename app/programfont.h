#ifndef APP_PROGRAMFONT_H
#define APP_PROGRAMFONT_H

class QApplication;
class QFont;

extern const char *const ProgramFontFamily;
constexpr int ProgramFontPoints = 8;

// The forms were laid out for a compact dialog font of about 8 points; a Linux desktop's
// default is wider and larger and cuts captions. This is that font: `family` when the font
// database has it, else the platform's own general font, both at ProgramFontPoints.
QFont programFont(const char *family = ProgramFontFamily);
// Makes programFont() the application font. Call before any window exists: a widget whose
// form sets a font of its own keeps it. GUI thread.
void setProgramFont(QApplication &app);

#endif
