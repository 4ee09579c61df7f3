#ifndef PAGES_GRSCHC_H
#define PAGES_GRSCHC_H

#include <memory>

#include <QWidget>

namespace Ui {
class GrSChC;
}

// A page window: nothing but its generated form. The main window finds and binds its
// controls by object name; the page itself has no behaviour.
class GrSChC : public QWidget
{
    Q_OBJECT

public:
    explicit GrSChC(QWidget *parent = nullptr);
    ~GrSChC() override;

private:
    std::unique_ptr<Ui::GrSChC> ui;
};

#endif
