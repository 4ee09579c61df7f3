#ifndef PAGES_DOCKC_H
#define PAGES_DOCKC_H

#include <memory>

#include <QWidget>

namespace Ui {
class dockC;
}

// A page window: nothing but its generated form. The main window finds and binds its
// controls by object name; the page itself has no behaviour.
class dockC : public QWidget
{
    Q_OBJECT

public:
    explicit dockC(QWidget *parent = nullptr);
    ~dockC() override;

private:
    std::unique_ptr<Ui::dockC> ui;
};

#endif
