#ifndef APP_WHEELGUARD_H
#define APP_WHEELGUARD_H

class QApplication;

// Keeps the wheel from changing a value that the user only scrolls past: a spin box or combo
// box of any window takes the wheel only while it has the keyboard focus (clicked or tabbed
// into), and the wheel never gives it that focus; otherwise the wheel goes on to the widgets
// around it, so the window's scroll area scrolls, or nothing happens where nothing scrolls.
// Call once, on the GUI thread, before any window is polished.
void guardWheel(QApplication &app);

#endif
