#ifndef PAGES_DOCKB_H
#define PAGES_DOCKB_H

#include <memory>

#include <QWidget>

namespace Ui {
class dockB;
}

// A page window: nothing but its generated form. The main window finds and binds its
// controls by object name; the page itself has no behaviour.
class dockB : public QWidget
{
    Q_OBJECT

public:
    explicit dockB(QWidget *parent = nullptr);
    ~dockB() override;

private:
    std::unique_ptr<Ui::dockB> ui;
};

#endif
