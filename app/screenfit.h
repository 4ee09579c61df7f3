#ifndef APP_SCREENFIT_H
#define APP_SCREENFIT_H

class QWidget;

// Lets a top-level window open no larger than the available area of its screen (the screen
// less its panels). The window's content goes into a frameless scroll area that shows scroll
// bars only for what does not fit; the content keeps at least the size it has when the window
// opens with room to spare, so no control is squashed and everything is reachable by
// scrolling. With room to spare the window opens at that size, as without the scroll area.
// The window is kept inside the area with its frame: under a window manager it is fitted again
// once the manager has framed it. A bar that scrolls along one axis widens the window along
// the other where there is room, so that it brings no second bar. A window that the program
// hides and shows again comes back where it was, the user's own moves included, as far as the
// area has room for it; Tab shows the control it lands on with its caption (FocusScrollArea).
//
// Call when the window's form is built, before its first show; the content moves into the
// scroll area as the window is first shown (polished and laid out), so a window never shown
// costs nothing and keeps the form's own tree. Object names, parents below the content and the
// form's layouts stay: a main window's central widget becomes the scroll area's widget; for
// other windows a widget named "content" takes the items of the form's top layout into a
// layout of the same kind and name, and the top layout holds the scroll area. GUI thread.
void fitToScreen(QWidget *window);

#endif
