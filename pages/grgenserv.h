#ifndef PAGES_GRGENSERV_H
#define PAGES_GRGENSERV_H

#include <memory>

#include <QWidget>

namespace Ui {
class GrGenServ;
}

// A page window: nothing but its generated form. The main window finds and binds its
// controls by object name; the page itself has no behaviour.
class GrGenServ : public QWidget
{
    Q_OBJECT

public:
    explicit GrGenServ(QWidget *parent = nullptr);
    ~GrGenServ() override;

private:
    std::unique_ptr<Ui::GrGenServ> ui;
};

#endif
