#ifndef PAGES_GRSCHB_H
#define PAGES_GRSCHB_H

#include <memory>

#include <QWidget>

namespace Ui {
class GrSChB;
}

// A page window: nothing but its generated form. The main window finds and binds its
// controls by object name; the page itself has no behaviour.
class GrSChB : public QWidget
{
    Q_OBJECT

public:
    explicit GrSChB(QWidget *parent = nullptr);
    ~GrSChB() override;

private:
    std::unique_ptr<Ui::GrSChB> ui;
};

#endif
