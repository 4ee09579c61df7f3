#ifndef PAGES_DOCKD_H
#define PAGES_DOCKD_H

#include <memory>

#include <QWidget>

namespace Ui {
class dockD;
}

// A page window: nothing but its generated form. The main window finds and binds its
// controls by object name; the page itself has no behaviour.
class dockD : public QWidget
{
    Q_OBJECT

public:
    explicit dockD(QWidget *parent = nullptr);
    ~dockD() override;

private:
    std::unique_ptr<Ui::dockD> ui;
};

#endif
