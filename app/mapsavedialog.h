#ifndef APP_MAPSAVEDIALOG_H
#define APP_MAPSAVEDIALOG_H

#include <QFileDialog>

// The toolkit's own save dialog for map files, on every desktop. A typed name whose last part
// has no suffix gets ".hex" on that part before the dialog checks it, however many dots the
// folders before it have, so that the replace question is for the name that is written and
// "No" keeps the dialog open; a name with a suffix and a typed folder stay as they are.
// GUI thread only.
class MapSaveDialog : public QFileDialog
{
    Q_OBJECT

public:
    MapSaveDialog(QWidget *parent, const QString &caption, const QString &directory,
                  const QString &filter);

    void accept() override;
};

#endif
