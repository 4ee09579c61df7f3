#ifndef PAGES_DOCKMAIN_H
#define PAGES_DOCKMAIN_H

#include <memory>

#include <QWidget>

namespace Ui {
class dockMain;
}

// A page window: nothing but its generated form. The main window finds and binds its
// controls by object name; the page itself has no behaviour.
class dockMain : public QWidget
{
    Q_OBJECT

public:
    explicit dockMain(QWidget *parent = nullptr);
    ~dockMain() override;

private:
    std::unique_ptr<Ui::dockMain> ui;
};

#endif
