#ifndef APP_STARTUP_H
#define APP_STARTUP_H

class QApplication;

// What the program sets up around its application object; the tests that judge what a user
// sees call the same.
//
// Before the application object exists: the toolkit's own high-DPI scaling, with the screen's
// scale factor passed through unrounded (125 % and 150 % stay as they are), so that the forms'
// pixel sizes grow with the fonts a scaled desktop's DPI gives; pictures at the device pixel
// ratio. Environment settings of the toolkit (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, ...)
// still apply on top.
void prepareApplication();
// After: the program's style and font, and the wheel kept from values the user scrolls past
// (guardWheel). GUI thread, before any window exists.
void setUpApplication(QApplication &app);

#endif
