#ifndef APP_FOCUSSCROLLAREA_H
#define APP_FOCUSSCROLLAREA_H

#include <QScrollArea>

// A scroll area that brings the control which Tab or Shift+Tab lands on into view together
// with its caption: the label named after the control's field ("<field>LabelG") while it is
// shown, else the label that leads the control's row in the layout that holds it; a button
// carries its own text. With room to spare a margin around them shows as well; where control
// and caption do not fit together, the control shows whole with as much of its caption as
// fits. GUI thread.
class FocusScrollArea : public QScrollArea
{
public:
    explicit FocusScrollArea(QWidget *parent = nullptr) : QScrollArea(parent) {}

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void showWithCaption(const QWidget *control);
};

#endif
