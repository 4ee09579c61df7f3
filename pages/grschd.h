#ifndef PAGES_GRSCHD_H
#define PAGES_GRSCHD_H

#include <memory>

#include <QWidget>

namespace Ui {
class GrSChD;
}

// A page window: nothing but its generated form. The main window finds and binds its
// controls by object name; the page itself has no behaviour.
class GrSChD : public QWidget
{
    Q_OBJECT

public:
    explicit GrSChD(QWidget *parent = nullptr);
    ~GrSChD() override;

private:
    std::unique_ptr<Ui::GrSChD> ui;
};

#endif
